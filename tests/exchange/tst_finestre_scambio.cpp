#include "../shell/modali.h"
#include "archivi_prova.h"
#include "evento_sintetico.h"
#include "exchange/copia_esportata.h"
#include "exchange/frmImportazione.h"
#include "exchange/frmRiorganizzazioneArchivi.h"
#include "exchange/registra_finestre.h"
#include "exchange/scelta_file.h"
#include "platform/cartelle_utente.h"
#include "shell/comandi.h"
#include "shell/database.h"
#include "shell/db.h"
#include "shell/finestre.h"
#include "shell/manifestazione.h"
#include "support/battito.h"
#include "support/costruttore.h"
#include "support/guasti_disco.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSqlDriver>
#include <QTreeWidget>
#include <atomic>
#include <sqlite3.h>
#include <thread>

namespace {

// The file dialogs answer from a list of paths, then with a cancel; what they proposed is kept.
QStringList proposti;
void sceglie(const QStringList &percorsi)
{
    static QStringList coda;
    coda = percorsi;
    proposti.clear();
    ImpostaSceltaFile([](QWidget *, DialogoFile, const QString &, const QString &proposto) {
        proposti << proposto;
        return coda.isEmpty() ? QString() : coda.takeFirst();
    });
}

int conta(const QString &sql, const QVariantList &valori = {}) { return fixture::conta(sql, valori); }

// Whether a transaction is open on the main connection now.
bool inTransazione()
{
    if (!Conn().isOpen()) return false;
    return sqlite3_get_autocommit(*static_cast<sqlite3 *const *>(Conn().driver()->handle().constData())) == 0;
}

QStringList testi(const RegistroMessaggi &m)
{
    QStringList t;
    for (const Box &b : m.boxes) t << b.titolo + QStringLiteral(": ") + b.testo;
    return t;
}

template <class T> T *figlio(QWidget *w, const char *nome)
{
    return w->findChild<T *>(QLatin1String(nome));
}

void premi(QWidget *w, const char *nome) { figlio<QPushButton>(w, nome)->click(); }

// Waits for the window's working copy to be listed.
QTreeWidget *elenco(QWidget *w, const char *nome = "lstMan")
{
    auto *lista = figlio<QTreeWidget>(w, nome);
    if (!QTest::qWaitFor([lista] { return lista->topLevelItemCount() > 0; }, 2000))
        qWarning("%s stayed empty", nome);
    return lista;
}

} // namespace

class TestFinestreScambio : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegistraFinestreScambio(); }
    void cleanup() { ImpostaSceltaFile({}); }

    // The export keeps its fixed name, asks before replacing a copy, and says where it wrote.
    // Its dialog starts in the user's documents folder, then where the user last chose.
    void esportazione()
    {
        AmbienteTest env;
        fixture::manifestazione({{"Nom", "Esportata"}});
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("TARVO.TXT"));
        sceglie({dir.filePath(QStringLiteral("copia.db")), file});
        EseguiComando(QStringLiteral("mnuEsporta"), nullptr);
        QCOMPARE(testi(env.messaggi),
                 (QStringList{QStringLiteral("Impossibile Esportare: Non E' Consentito Cambiare il "
                                             "Nome del File"),
                              QStringLiteral("Esportazione OK: Esportazione Effettuata in ") +
                                  QDir::toNativeSeparators(file)}));
        QCOMPARE(proposti, (QStringList{QDir(CartellaDocumentiTarvo()).filePath("tarvo.txt"),
                                        dir.filePath("tarvo.txt")}));
        // The import of a copy looks for it where the last one went.
        sceglie({});
        EseguiComando(QStringLiteral("mnuImporta"), nullptr);
        QCOMPARE(proposti, QStringList{dir.filePath("tarvo.txt")});
        QVERIFY(Conn().isOpen());
        QCOMPARE(CopiaEsportata(file).manifestazioni().value(0).nome, QStringLiteral("Esportata"));

        // No keeps the old copy; Yes replaces it.
        fixture::manifestazione({{"Nom", "Seconda"}});
        env.messaggi.svuota();
        sceglie({file});
        EseguiComando(QStringLiteral("mnuEsporta"), nullptr);
        QCOMPARE(env.messaggi.ultimo().titolo, QStringLiteral("Sovrascrittura File"));
        QCOMPARE(env.messaggi.ultimo().predefinita, Risposta::No);
        QCOMPARE(CopiaEsportata(file).manifestazioni().size(), 1);
        env.messaggi.rispondi(Risposta::Si);
        sceglie({file});
        EseguiComando(QStringLiteral("mnuEsporta"), nullptr);
        QCOMPARE(CopiaEsportata(file).manifestazioni().size(), 2);

        // A copy that cannot be written is said so, and the database is open again.
        env.messaggi.svuota();
        sceglie({dir.filePath(QStringLiteral("manca/tarvo.txt"))});
        EseguiComando(QStringLiteral("mnuEsporta"), nullptr);
        QCOMPARE(env.messaggi.ultimo().titolo, QStringLiteral("Impossibile Esportare"));
        QVERIFY(Conn().isOpen());
        QCOMPARE(conta(QStringLiteral("SELECT count(*) FROM Manifestazioni")), 2);

        // A cancelled dialog ends the command.
        env.messaggi.svuota();
        sceglie({});
        EseguiComando(QStringLiteral("mnuEsporta"), nullptr);
        QVERIFY(env.messaggi.boxes.isEmpty());
    }

    // The import's file choice: the fixed name again and again, a missing file ends it.
    void sceltaCopia()
    {
        AmbienteTest env;
        QTemporaryDir dir;
        sceglie({dir.filePath(QStringLiteral("tarvo.csv")), dir.filePath(QStringLiteral("tarvo.txt"))});
        EseguiComando(QStringLiteral("mnuImporta"), nullptr);
        QCOMPARE(testi(env.messaggi),
                 (QStringList{QStringLiteral("Impossibile Importare: Selezionare un File Esportato "
                                             "da Tarvo (tarvo.txt)"),
                              QStringLiteral("Impossibile Importare: Il File da Importare Non "
                                             "\u00E8 Stato Trovato")}));

        // Tests go into the current event: none, no dialog.
        env.messaggi.svuota();
        EseguiComando(QStringLiteral("mnuImportazioneProve"), nullptr);
        QCOMPARE(testi(env.messaggi), QStringList{QStringLiteral("Impossibile Generare la "
                                                                 "Classsifica: Nessuna "
                                                                 "Manifestazione Attiva")});
    }

    // Nothing ticked is refused; "Seleziona Tutte" and "Importa" bring every event over, the
    // working copy goes and the window closes.
    void importazioneDati()
    {
        AmbienteTest env;
        QTemporaryDir dir;
        CreaManifestazioneSorgente();
        const QString file = EsportaIn(dir.path());
        RicominciaArchivio(env);
        sceglie({file});
        QStringList righe;
        bool rimastaAperta = false;
        QuandoAppare(QStringLiteral("frmImportazione"), [&](QWidget *w) {
            QTreeWidget *lista = elenco(w);
            for (int i = 0; i < lista->topLevelItemCount(); ++i)
                righe << lista->topLevelItem(i)->text(0) + QLatin1Char('/') +
                             lista->topLevelItem(i)->text(1);
            premi(w, "cmdImporta");
            rimastaAperta = w->isVisible() && lista->isVisible();
            premi(w, "cmdTutte");
            premi(w, "cmdImporta");
        });
        EseguiComando(QStringLiteral("mnuImporta"), nullptr);
        QCOMPARE(righe, (QStringList{QStringLiteral("Altra/01/06/2024 - 02/06/2024"),
                                     QStringLiteral("Coppa Sorgente/01/06/2024 - 02/06/2024")}));
        QVERIFY(rimastaAperta);
        QCOMPARE(testi(env.messaggi),
                 (QStringList{QStringLiteral("Impossibile Importare: Nessuna Manifestazione "
                                             "Selezionata Da Importare"),
                              QStringLiteral("Importazione: Importazione Effettuata")}));
        QCOMPARE(conta(QStringLiteral("SELECT count(*) FROM Manifestazioni")), 3);
        QCOMPARE(conta(QStringLiteral("SELECT count(*) FROM Equipaggi")), 7);
        QVERIFY(!QFile::exists(FileCopiaLavoro()));
        QVERIFY(QFile::exists(file));
        QVERIFY(!QSqlDatabase::contains(QLatin1String(NomeConnImportazione)));
    }

    // The bench's event imported on a disk whose every sync is 1 s slower: "Importa" runs in a
    // thread of its own, the main thread never pauses beyond the heartbeat's bound from the click
    // to the run's end while the window's progress lines follow the run, and the event comes over
    // as the copy holds it.
    void importazioneInUnThread()
    {
        using namespace std::chrono_literals;
        AmbienteTest env;
        QTemporaryDir dir;
        Banco banco;
        banco.equipaggi = 200;
        banco.prove = 40;
        CreaManifestazioneSintetica(banco);
        IscriviEquipaggiSintetici(banco);
        RegistraTempiSintetici(banco);
        const QStringList attesa = DescriviManifestazione(banco.idMan);
        const QString nome = db::valore(QStringLiteral("SELECT Nom FROM Manifestazioni WHERE IDMan=?"), {banco.idMan}).toString();
        const QString file = EsportaIn(dir.path());
        RicominciaArchivio(env);
        sceglie({file});
        Battito battito;
        qint64 pausa = -1;
        QStringList viste;
        QTimer sonda;
        sonda.setInterval(5);
        QObject::connect(&sonda, &QTimer::timeout, [&] {
            if (QWidget *w = FinestraVisibile(QStringLiteral("frmImportazione")))
                for (const QLabel *riga : figlio<QWidget>(w, "frmImp")->findChildren<QLabel *>())
                    if (!riga->objectName().isEmpty() && !riga->text().isEmpty() && !viste.contains(riga->text()))
                        viste << riga->text();
        });
        sonda.start();
        // Once the copy's events are listed (its preparation is seconds under the sanitizers).
        QTimer clic;
        clic.setInterval(5);
        QObject::connect(&clic, &QTimer::timeout, [&] {
            QWidget *w = FinestraVisibile(QStringLiteral("frmImportazione"));
            if (!w || figlio<QTreeWidget>(w, "lstMan")->topLevelItemCount() == 0) return;
            clic.stop();
            premi(w, "cmdTutte");
            battito.arma();
            premi(w, "cmdImporta");
            pausa = battito.disarma();
        });
        clic.start();
        const GuastoDisco lenta({ChiamataDisco::Sincronizzazione, env.cartella(), 0, 0, 0, 1s});
        EseguiComando(QStringLiteral("mnuImporta"), nullptr);
        sonda.stop();
        QVERIFY2(pausa >= 0 && pausa < 100, qPrintable(QString::number(pausa)));
        QVERIFY2(!viste.isEmpty(), "no progress line drawn during the run");
        QCOMPARE(testi(env.messaggi), QStringList{QStringLiteral("Importazione: Importazione Effettuata")});
        const qint32 importata = db::valore(QStringLiteral("SELECT max(IDMan) FROM Manifestazioni WHERE Nom=?"), {nome}).toInt();
        QCOMPARE(DescriviManifestazione(importata), attesa);
        QVERIFY(!inTransazione());
        QVERIFY(!QSqlDatabase::contains(QLatin1String(NomeConnImportazione)));
    }

    // What could not be imported is told with the outcome, as a warning.
    void importazioneConScarti()
    {
        AmbienteTest env;
        QTemporaryDir dir;
        const QString file = QDir(dir.path()).filePath(QStringLiteral("tarvo.txt"));
        CreaArchivio(file, ArchivioChiaviTestuali());
        sceglie({file});
        QuandoAppare(QStringLiteral("frmImportazione"), [&](QWidget *w) {
            elenco(w);
            premi(w, "cmdTutte");
            premi(w, "cmdImporta");
        });
        EseguiComando(QStringLiteral("mnuImporta"), nullptr);
        QCOMPARE(env.messaggi.boxes.size(), 1);
        QCOMPARE(env.messaggi.ultimo().icona, Icona::Esclamazione);
        QCOMPARE(testi(env.messaggi).constLast(),
                 QStringLiteral("Importazione: Importazione Effettuata\r\n\r\n1 Manifestazioni Non "
                                "Importate: Chiave Non Leggibile nell'Archivio Esportato\r\n2 "
                                "Rilevamenti Non Importati: Chiave della Prova o dell'Equipaggio Non "
                                "Leggibile nell'Archivio Esportato"));
        QCOMPARE(conta(QStringLiteral("SELECT count(*) FROM Rilevamenti")), 3);
        QVERIFY(QDir(env.cartella()).entryList({QStringLiteral("temp.mdb*")}).isEmpty());
    }

    // "Annulla" writes nothing and leaves the working copy; a copy that is no event database is
    // refused and the window closes.
    void annullaERifiuto()
    {
        AmbienteTest env;
        QTemporaryDir dir;
        fixture::manifestazione();
        const QString file = EsportaIn(dir.path());
        sceglie({file});
        QuandoAppare(QStringLiteral("frmImportazione"), [](QWidget *w) {
            elenco(w);
            premi(w, "cmdAnnulla");
        });
        EseguiComando(QStringLiteral("mnuImporta"), nullptr);
        QVERIFY(QFile::exists(FileCopiaLavoro()));
        QCOMPARE(conta(QStringLiteral("SELECT count(*) FROM Manifestazioni")), 1);
        QVERIFY(!QSqlDatabase::contains(QLatin1String(NomeConnImportazione)));

        const QString finto = dir.filePath(QStringLiteral("altro/tarvo.txt"));
        QDir().mkpath(QFileInfo(finto).path());
        QFile f(finto);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("non sono un archivio");
        f.close();
        sceglie({finto});
        ApriFinestraRegistrata(QStringLiteral("frmImportazione"), nullptr,
                               {{QStringLiteral("FileImportazione"), finto}});
        QCOMPARE(env.messaggi.ultimo().titolo, QStringLiteral("Impossibile Importare"));
        QVERIFY(env.messaggi.ultimo().testo.startsWith(
            QStringLiteral("Il File Selezionato Non \u00E8 un Archivio Esportato da Tarvo")));
    }

    // While a run is under way only the program closes the window.
    void chiusuraRifiutata()
    {
        AmbienteTest env;
        frmImportazione f;
        f.ImportazioneInCorso = true;
        f.show();
        f.reject();
        QVERIFY(f.isVisible());
        f.ImportazioneInCorso = false;
        f.reject();
        QVERIFY(!f.isVisible());
    }

    // The newest event's tests are listed at once; the ticked ones come into the current event.
    void importazioneProve()
    {
        AmbienteTest env;
        QTemporaryDir dir;
        const qint32 vecchia = fixture::manifestazione({{"Nom", "Vecchia"}});
        fixture::prova(vecchia, {{"Nom", "V1"}});
        const qint32 nuova = fixture::manifestazione({{"Nom", "Nuova"}});
        fixture::prova(nuova, {{"Nom", "N1"}, {"Tip", "PM"}});
        fixture::prova(nuova, {{"Nom", "N2"}, {"ConA", 1}});
        fixture::equipaggio(nuova, {{"Num", 7}});
        const QString file = EsportaIn(dir.path());
        RicominciaArchivio(env);
        const qint32 corrente = fixture::manifestazione({{"Nom", "Corrente"}});
        fixture::equipaggio(corrente, {{"Num", 7}});
        ImpostaManifestazioneCorrente(corrente);

        sceglie({file});
        QStringList prove;
        QuandoAppare(QStringLiteral("frmImportazioneProve"), [&](QWidget *w) {
            QTreeWidget *lista = elenco(w, "lstPro");
            for (int i = 0; i < lista->topLevelItemCount(); ++i) {
                QStringList colonne;
                for (int c = 0; c < 5; ++c) colonne << lista->topLevelItem(i)->text(c);
                prove << colonne.join(QLatin1Char('|'));
            }
            lista->topLevelItem(1)->setCheckState(0, Qt::Checked);
            premi(w, "cmdImporta");
        });
        EseguiComando(QStringLiteral("mnuImportazioneProve"), nullptr);
        QCOMPARE(prove, (QStringList{QStringLiteral("N1|PM|01/06/2024|00:01:00|NO"),
                                     QStringLiteral("N2|PA|01/06/2024|00:01:00|SI")}));
        QCOMPARE(env.messaggi.ultimo().testo, QStringLiteral("Importazione Effettuata"));
        QCOMPARE(conta(QStringLiteral("SELECT count(*) FROM Prove p INNER JOIN Rilevamenti r ON "
                                      "r.IDPro_FK=p.IDPro WHERE p.IDMan_FK=? AND p.Nom='N2' AND "
                                      "p.Svo=1 AND p.ConA=0"),
                       {corrente}),
                 1);
        QVERIFY(!QFile::exists(FileCopiaLavoro()));
    }

    // The reorganisation asks first, with how many records it deletes; on Yes it runs, tells and
    // closes.
    void riorganizzazione()
    {
        AmbienteTest env;
        const qint32 idMan = fixture::manifestazione();
        const qint32 idPro = fixture::prova(idMan);
        const qint32 idEqu = fixture::equipaggio(idMan);
        fixture::inserisci(QStringLiteral("Rilevamenti"), {{"IDPro_FK", idPro}, {"IDEqu_FK", idEqu}});
        EseguiComando(QStringLiteral("mnuRiorganizzaArchivi"), nullptr);
        // Yes deletes: the question says how many records go, and is No unless answered.
        QCOMPARE(testi(env.messaggi),
                 QStringList{QStringLiteral("Riorganizzazione Archivi: La Riorganizzazione Pu\u00F2 "
                                            "Impiegare Diverso Tempo.\r\nRilevamenti che Verranno Cancellati "
                                            "(Doppi o di Prove di Altre Manifestazioni) : 1\r\n"
                                            "Confermare l'Operazione ?")});
        QCOMPARE(env.messaggi.ultimo().predefinita, Risposta::No);
        QCOMPARE(conta(QStringLiteral("SELECT count(*) FROM Rilevamenti")), 2);

        env.messaggi.svuota();
        env.messaggi.rispondi(Risposta::Si);
        EseguiComando(QStringLiteral("mnuRiorganizzaArchivi"), nullptr);
        QCOMPARE(env.messaggi.ultimo().titolo, QStringLiteral("Riorganizzazione OK"));
        QCOMPARE(env.messaggi.ultimo().testo,
                 QStringLiteral("Riorganizzazione Effettuata Corretttamente."));
        QCOMPARE(conta(QStringLiteral("SELECT count(*) FROM Rilevamenti")), 1);

        // The window names the event, the crew, the test and the record it last looked at.
        db::esegui(QStringLiteral("UPDATE Rilevamenti SET TPar='10:00:00:00', TArr='10:01:00:00'"));
        db::esegui(QStringLiteral("UPDATE Equipaggi SET Cog='Rossi', Nom='Mario'"));
        // Its progress is painted while the run writes.
        frmRiorganizzazioneArchivi finestra;
        struct Dipinti : QObject {
            int n = 0;
            bool eventFilter(QObject *o, QEvent *e) override
            {
                n += e->type() == QEvent::Paint && !static_cast<QLabel *>(o)->text().isEmpty();
                return false;
            }
        } dipinti;
        figlio<QLabel>(&finestra, "lblMan")->installEventFilter(&dipinti);
        finestra.exec();
        QVERIFY(dipinti.n >= 1);
        QCOMPARE(figlio<QLabel>(&finestra, "lblMan")->text(), QStringLiteral("Coppa Test"));
        QCOMPARE(figlio<QLabel>(&finestra, "lblEqu")->text(), QStringLiteral("1-Rossi Mario"));
        QCOMPARE(figlio<QLabel>(&finestra, "lblPro")->text(), QStringLiteral("P1"));
        QCOMPARE(figlio<QLabel>(&finestra, "lblRil")->text(), QStringLiteral("10:00:00:00 -> 10:01:00:00"));
    }

    // Calls posted from another thread while the reorganisation runs, its window kept off the
    // screen (as a window manager may keep it), run before its transaction or after it, never
    // inside: the window is waited for once, before anything is open. Each call notes whether a
    // transaction was open on the main connection when it ran.
    void riorganizzazioneSenzaChiamateDentro()
    {
        AmbienteTest env;
        // A name longer than the window is wide is cut with an ellipsis, whole on pointing.
        const QString nome = QStringLiteral("Coppa delle Dolomiti ").repeated(12);
        const qint32 idMan = fixture::manifestazione({{"Nom", nome}});
        const qint32 idPro = fixture::prova(idMan);
        for (int i = 0; i < 20; ++i)
            fixture::inserisci(QStringLiteral("Rilevamenti"), {{"IDPro_FK", idPro}, {"IDEqu_FK", fixture::equipaggio(idMan)}});
        constexpr int Chiamate = 101;
        int eseguite = 0, dentro = 0;
        std::atomic<bool> avviata = false;
        frmRiorganizzazioneArchivi finestra;
        finestra.setAttribute(Qt::WA_DontShowOnScreen);
        QTimer::singleShot(0, &finestra, [&] { avviata = true; });
        std::thread mittente([&] {
            while (!avviata) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            // Spread over more than the window's waits and the run.
            for (int i = 0; i < Chiamate; ++i) {
                QMetaObject::invokeMethod(qApp, [&] {
                    ++eseguite;
                    dentro += inTransazione();
                }, Qt::QueuedConnection);
                std::this_thread::sleep_for(std::chrono::milliseconds(25));
            }
        });
        finestra.exec();
        mittente.join();
        QTRY_COMPARE(eseguite, Chiamate);
        QCOMPARE(dentro, 0);
        QCOMPARE(env.messaggi.ultimo().titolo, QStringLiteral("Riorganizzazione OK"));
        auto *lblMan = figlio<QLabel>(&finestra, "lblMan");
        QVERIFY2(lblMan->text().endsWith(QChar(0x2026)), qPrintable(lblMan->text()));
        QCOMPARE(lblMan->toolTip(), nome);
    }
};

TARVO_TEST_MAIN(TestFinestreScambio)
#include "tst_finestre_scambio.moc"
