#pragma once
// Every test function runs in an AmbienteTest: its own temporary data folder (TARVO_DIR) and,
// apart from it, its own program folder (where the updater and the update folder are looked
// for), an emptied settings store, a message recorder, the real clock, no current event. With
// apriDatabase() the data folder gets a current database, as a start of the program would leave
// it.

#include "shell/aiuti.h"
#include "support/registro_messaggi.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

class AmbienteTest {
public:
    explicit AmbienteTest(bool apriDatabase = true);
    ~AmbienteTest();
    AmbienteTest(const AmbienteTest &) = delete;
    AmbienteTest &operator=(const AmbienteTest &) = delete;

    QString cartella() const { return dir_.path(); }
    QString percorso(const QString &nome) const { return dir_.filePath(nome); }
    QString programma(const QString &nome) const { return programma_.filePath(nome); }
    void apriDatabase();
    void chiudiDatabase();

    RegistroMessaggi messaggi;

private:
    QTemporaryDir dir_;
    QTemporaryDir programma_;
};

// A setting a test starts from: saved, or the test program ends (a fixture that failed).
void ImpostaPerProva(const QString &sezione, const QString &chiave, const QVariant &valore);

// A fixture file's bytes, read or written whole; a failure ends the test program.
QByteArray LeggiFile(const QString &percorso);
void ScriviFile(const QString &percorso, const QByteArray &dati);

// Called once per test program before any settings are touched: QSettings caches where the
// store lives, so the whole process must point at a private folder from the start.
void PreparaProcessoTest();

// QTEST_MAIN with the process prepared as above, the program's locale, its wheel and paste rules.
#define TARVO_TEST_MAIN(Classe) TARVO_TEST_MAIN_CON_FIGLIO(Classe, nullptr, [](int, char **) { return 0; })

// The same, for a test that starts processes of its own from its program: a run whose first
// argument is argomento is such a process, figlio(argc, argv) and nothing else.
#define TARVO_TEST_MAIN_CON_FIGLIO(Classe, argomento, figlio)                                      \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        const char *const daFiglio = argomento;                                                    \
        if (daFiglio && argc >= 2 && qstrcmp(argv[1], daFiglio) == 0) return figlio(argc, argv);  \
        PreparaProcessoTest();                                                                     \
        QApplication app(argc, argv);                                                              \
        InstallaRegolaRotella();                                                                   \
        InstallaRegolaIncolla();                                                                   \
        QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));                            \
        Classe test;                                                                               \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
