#include "publishing/pubblicazione.h"
#include "reports/schede.h"
#include "shell/manifestazione.h"
#include "support/ambiente.h"
#include "support/costruttore.h"

#include <atomic>
#include <dlfcn.h>
#include <new>
#include <sqlite3.h>
#include <stdexcept>

namespace {

enum Guasto { Nessuno, MemoriaEsaurita, ErroreInterno };

// What the write of the score-card table meets at its first insert.
std::atomic<int> guasto = Nessuno;

} // namespace

// A test seam at SQLite's interface: the program's libraries are linked into this executable, so
// their statements step through here. While a failure is set, the insert into Schede throws it
// instead of running, as memory running out or a fault of the program would in the middle of the
// write; every other statement runs as it is.
extern "C" int sqlite3_step(sqlite3_stmt *istruzione)
{
    using Passo = int (*)(sqlite3_stmt *);
    static const auto reale = reinterpret_cast<Passo>(dlsym(RTLD_NEXT, "sqlite3_step"));
    const int g = guasto.load();
    if (g != Nessuno && QByteArray(sqlite3_sql(istruzione)).startsWith("INSERT INTO Schede")) {
        if (g == MemoriaEsaurita) throw std::bad_alloc();
        throw std::logic_error("indice fuori dai limiti");
    }
    return reale(istruzione);
}

class TestGuastoSchede : public QObject {
    Q_OBJECT
private slots:
    void cleanup()
    {
        guasto = Nessuno;
        ImpostaCostruzioneSchede({});
    }

    // The table of score cards is written in the background after the site is in place; a failure
    // there that is neither the database's nor a check's is told in the program's own words, the
    // library's in brackets, like any such failure.
    void guastoNonDelDatabase_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("testo");
        QTest::newRow("memory") << int(MemoriaEsaurita)
                                << "Errore : 0 --> Memoria Insufficiente: Chiudere Altri Programmi e "
                                   "Quindi Riprovare (std::bad_alloc)";
        QTest::newRow("program fault") << int(ErroreInterno)
                                       << "Errore : 0 --> Errore Interno del Programma: Riprovare, e Se "
                                          "si Ripete Riavviare Tarvo (indice fuori dai limiti)";
    }
    void guastoNonDelDatabase()
    {
        QFETCH(int, tipo);
        QFETCH(QString, testo);
        AmbienteTest env;
        const qint32 idMan = fixture::manifestazione();
        ImpostaManifestazioneCorrente(idMan);
        const qint32 pa1 = fixture::prova(idMan, {{"Nom", "PA1"}});
        fixture::tempi(fixture::equipaggio(idMan, {{"Cog", "Rossi"}}), pa1, "10:00:00:00", "10:01:02:00");
        ImpostaCostruzioneSchede([](LetturaCondivisa &lettura) { return CostruisciSchede(lettura, {}); });

        guasto = tipo;
        Pubblicazione run(env.cartella(), {});
        QVERIFY(run.esegui());
        AttendiPubblicazioniInCorso();
        QCOMPARE(env.messaggi.boxes.size(), 0);
        run.concludi();
        QCOMPARE(env.messaggi.boxes.size(), 1);
        QCOMPARE(env.messaggi.ultimo().icona, Icona::Esclamazione);
        QCOMPARE(env.messaggi.ultimo().titolo, QStringLiteral("Attenzione"));
        QCOMPARE(env.messaggi.ultimo().testo, testo);
    }
};

TARVO_TEST_MAIN(TestGuastoSchede)
#include "tst_guasto_schede.moc"
