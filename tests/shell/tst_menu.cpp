/*
 * Checks the main window's menu from its printed tree down to the windows, commands and guards its
 * entries reach. Tests register fake windows or commands in a shared registry and, where a menu
 * entry is to be triggered, build frmMain afterwards and trigger the entry by object name. The
 * fakes write what they were opened with into an Aperture, while refusals are read from the
 * messages recorded in the test environment. The guards are also run directly, without frmMain,
 * from a table that turns each guard into one row per missing thing plus one where it opens. The
 * current event is global state, set through ImpostaManifestazioneCorrente, and cleanup empties
 * the registry between tests.
 */
#include "modali.h"
#include "shell/comandi.h"
#include "shell/db.h"
#include "shell/finestre.h"
#include "shell/frmMain.h"
#include "shell/guardie.h"
#include "shell/manifestazione.h"
#include "shell/menu_principale.h"
#include "support/ambiente.h"
#include "support/costruttore.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>

namespace {

// The menu as "caption|name" lines, two blanks more per level, "-" for a separator.
void descrivi(const QList<QAction *> &azioni, const QString &rientro, QStringList &righe)
{
    // Lines come out in menu order, a parent before its children, because each submenu is walked
    // right after its own line is added.
    for (QAction *a : azioni) {
        // Separators are taken first: they are written as a bare "-", without the "|name" part.
        if (a->isSeparator()) {
            righe << rientro + "-";
            continue;
        }
        // text() returns the caption as it was set, mnemonic marks included, so an "&" added to a
        // caption would show up as a difference from the expected tree.
        righe << rientro + a->text() + "|" + a->objectName();
        // Each level adds two blanks to its parent's indent: "Classifiche" has none, "Di Giornata"
        // two and "Tutti i Veicoli" under it four.
        if (a->menu()) descrivi(a->menu()->actions(), rientro + "  ", righe);
    }
}

// The raw string starts right after the parenthesis and ends right after the last name, so
// splitting it at line breaks gives neither an empty first line nor an empty last one. Captions,
// names, indents and separators are compared exactly, so any change to the menu has to be made
// here too. It holds accented letters and must be decoded as UTF-8.
const char *alberoAtteso = R"(Manifestazioni|mnuManifestazioni
  Crea Nuova|mnuNuovaManifestazione
  Modifica Esistente|mnuModificaManifestazione
  Elimina|mnuEliminaManifestazione
  -
  Cambia|mnuCambiaManifestazione
Iscrizioni|mnuIscrizioni
  Tabella Iscrizioni|mnuTabellaIscrizioni
  Modulo Iscrizioni|mnuModuloIscrizioni
  -
  Tabella Iscrizioni Rapida|mnuTabellaIscrizioniRapida
  Modulo Iscrizioni Rapido|mnuModuloIscrizionirapido
Quote/Prezzi|mnuQuotePrezzi
  Prezzi|mnuPrezzi
  Quote|mnuQuote
Prove Svolte|mnuProveSvolte
Immissione Rilevamenti|mnuImmissioneRilevamenti
  Manuale|mnuImmManuale
  -
  Ricezione ON LINE da TAG|mnuRXONLINE
  Ricezione OFF LINE da TAG|mnuRXOFFLINE
  -
  Gestione Penalità Aggiuntive|mnuPenalitaAggiuntive
Controlli Orari|mnuControlliOrari
  Gestione Orari di Partenza|mnuOrariDiPartenza
  Crea una Ripartenza|mnuCreaRipartenza
Classifiche|mnuClassifiche
  Assoluta|mnuClasAssoluta
  -
  Veicoli ASI|mnuClasASI
  Veicoli NON ASI|mnuClasNONASI
  -
  Di Raggruppamento|mnuClasRaggruppamento
  Per Squadre|mnuClasSquadre
  -
  Di Prova|mnuClasProva
  Di Giornata|mnuClasGiornata
    Tutti i Veicoli|mnuClasGioTutti
    Di Raggruppamento|mnuClasGioGru
    Per Squadre|mnuClasGioSqu
    Veicoli ASI|mnuClasGioASI
    Veicoli NON ASI|mnuClasGioNoASI
  -
  Femminile|mnuClasFemminile
Classifiche Excel|ClassificheExcel
  Assoluta|mnuClasAssolutaExcel
  -
  Veicoli ASI|mnuClasASIExcel
  Veicoli NON ASI|mnuClasNONASIExcel
  -
  Di Raggruppamento|mnuClasRaggruppamentoExcel
  Per Squadre|mnuClasSquadreExcel
  -
  Di Prova|mnuClasProvaExcel
  Di Giornata|mnuClasGiornataExcel
    Tutti i Veicoli|mnuClasGioTuttiExcel
    Di Raggruppamento|mnuClasGioGruExcel
    Per Squadre|mnuClasGioSquExcel
    Veicoli ASI|mnuClasGioASIExcel
    Veicoli NON ASI|mnuClasGioNoASIExcel
  -
  Femminile|mnuClasFemminileExcel
Verifiche|mnuVerifiche
  Tutti i Veicoli|mnuVerificheTutti
  Solo Veicoli ASI|mnuVerificheASI
  Solo Veicoli NON ASI|mnuVerificheNONASI
Stampe Varie|mnuStampe
  Lista di Partenza|mnuStampaListaDiPartenza
  Lista di Partenza in Excel|mnuStampaListaDiPartenzaExcel
  -
  Lista di Partenza Con Orari|mnuStampaListaDiPartenzaConOrari
  Lista di Partenza Con Orari in Excel|mnuStampaListaDiPartenzaConOrariinExcel
  -
  Schede Individuali|mnuSchede
  -
  Prospetto Tempi|mnuStampaProspettoTempi
  Prospetto Tempi in Excel|mnuStampaProspettoTempiExcel
  -
  Prospetto Tempi Compresso|mnuStampaProspettoTempiCompresso
  Prospetto Tempi Compresso in Excel|mnuStampaProspettoTempiCompressoExcel
  -
  Lista Penalità Aggiuntive|mnuStampaPenalitàAggiuntive
  Lista Penalità Aggiuntive in Excel|mnuStampaPenalitàAggiuntiveExcel
  -
  Prospetto Penalità con Coefficienti|mnuStampaCoefficienti
  Prospetto Penalità con Coefficienti in Excel|mnuStampaCoefficientiExcel
Esporta/Importa|mnuEspImp
  Esportazione Dati|mnuEsporta
  Importazione Dati|mnuImporta
  -
  Importazione Prove|mnuImportazioneProve
  -
  Importazione Iscrizioni da Excel|mnuImportazioneIscrizionidaExcel
Utilità|mnuUtility
  Invia SMS Schede Individuali agli Equipaggi|mnuInviaSMS
  -
  Riorganizzazione Archivi|mnuRiorganizzaArchivi
  -
  Pubblicazione Manifestazione|mnuPubblicazioneManifestazione
  -
  Aggiornamento sofwtare via Internet|mnuUpdateTarvo
Info|mnuInformazioni
Esci|mnuEsci)";

// findChild searches all levels below the window, so entries inside submenus are found as well. It
// gives null for a name nobody carries, so callers pass names that stand in the tree above.
QAction *voce(frmMain &f, const QString &nome) { return f.findChild<QAction *>(nome); }

// What the fake windows were opened with, in order.
struct Aperture {
    // The three lists run in parallel: index i in each belongs to the same opening.
    QStringList finestre;
    QList<QVariantMap> parametri;
    // Kept only to compare addresses with the expected owner; the pointers own nothing.
    QList<QWidget *> genitori;
};

// Registers a recording fake for each name. The callbacks hold a reference to the Aperture, so it
// must live as long as anything can still open these windows; the tests keep it as a local and
// cleanup drops the callbacks after it is gone.
void registraFinte(Aperture &a, const QStringList &nomi)
{
    for (const QString &n : nomi)
        RegistraFinestra(n, [&a, n](QWidget *genitore, const QVariantMap &p) {
            a.finestre << n;
            a.parametri << p;
            a.genitori << genitore;
        });
}

// The reasons a refusal must give, compared word for word. This first one serves both when no
// event is set and when the current event's row has been deleted.
const QString nessunaManifestazione = "Nessuna Manifestazione Attiva";
const QString nessunaProva = "Nessuna Prova Inserita per la Manifestazione Corrente";
const QString nessunaSvolta = "Nessuna Prova Svolta per la Manifestazione Corrente";
const QString nessunPrezzo = "Nessun Prezzo di Iscrizione Inserito";
const QString nessunEquipaggio = "Nessun Equipaggio Iscritto alla Manifestazione Corrente";

} // namespace

// Qt Test runs the private slots as tests, except that cleanup is called after each test or data
// row and guardie_data only supplies the rows of guardie.
class TestMenu : public QObject {
    Q_OBJECT
private slots:
    // The registry outlives a single test, so without this a window registered by one test would
    // keep entries enabled in the next, and its callback would refer to an Aperture already
    // destroyed.
    void cleanup()
    {
        DimenticaFinestre();
        DimenticaComandi();
    }

    // Every entry is there, in order, with its caption and name; nothing that is not built
    // pretends to work.
    void albero()
    {
        // Declared before the window, here and in the other tests, so that it is destroyed after
        // it.
        AmbienteTest env;
        frmMain finestra;
        QStringList righe;
        descrivi(finestra.menuBar()->actions(), "", righe);
        QCOMPARE(righe, QString::fromUtf8(alberoAtteso).split('\n'));
        // This test registers nothing, so these five entries must be enabled without any
        // registration made by a test.
        for (const char *attiva : {"mnuEliminaManifestazione", "mnuCambiaManifestazione",
                                   "mnuInformazioni", "mnuUpdateTarvo", "mnuEsci"})
            QVERIFY2(voce(finestra, attiva)->isEnabled(), attiva);
        // A sample of entries that stay disabled while their window or command is not registered.
        for (const char *spenta : {"mnuNuovaManifestazione", "mnuTabellaIscrizioni", "mnuProveSvolte",
                                   "mnuClasAssoluta", "mnuClasRaggruppamentoExcel"})
            QVERIFY2(!voce(finestra, spenta)->isEnabled(), spenta);
    }

    // A registered window or command enables its entry, and the entry reaches it with the main
    // window as owner.
    void registrazioneAbilita()
    {
        AmbienteTest env;
        Aperture a;
        // Windows are registered under their own name, not the entry's: mnuClasRaggruppamentoExcel
        // opens frmClassificaDiGruppoExcel, and mnuTabellaIscrizioni reaches frmIscrizioni through
        // a guard.
        registraFinte(a, {"frmNuovaManifestazione", "frmClassificaDiGruppoExcel", "frmIscrizioni"});
        QList<QWidget *> eseguiti;
        // A command, unlike a window, is registered under the name of its menu entry.
        RegistraComando("mnuClasAssoluta", [&](QWidget *g) { eseguiti << g; });
        frmMain finestra;
        for (const char *n : {"mnuNuovaManifestazione", "mnuClasRaggruppamentoExcel",
                              "mnuTabellaIscrizioni", "mnuClasAssoluta"})
            QVERIFY2(voce(finestra, n)->isEnabled(), n);
        // Registration counts for the exact name only: frmIscrizioni does not enable the form's
        // entry, nor does the command mnuClasAssoluta enable its Excel counterpart.
        QVERIFY(!voce(finestra, "mnuModuloIscrizioni")->isEnabled());
        QVERIFY(!voce(finestra, "mnuClasAssolutaExcel")->isEnabled());

        voce(finestra, "mnuClasAssoluta")->trigger();
        voce(finestra, "mnuNuovaManifestazione")->trigger();
        voce(finestra, "mnuClasRaggruppamentoExcel")->trigger();
        // The command and the windows record into separate lists, so a command that also opened a
        // window, or an entry that ran twice, would show up here.
        QCOMPARE(eseguiti, QList<QWidget *>{&finestra});
        QCOMPARE(a.finestre, (QStringList{"frmNuovaManifestazione", "frmClassificaDiGruppoExcel"}));
        QCOMPARE(a.genitori, (QList<QWidget *>{&finestra, &finestra}));
        // Index 1 is the Excel ranking, the second window opened; it must receive no parameters.
        QVERIFY(a.parametri[1].isEmpty());
        QVERIFY(env.messaggi.boxes.isEmpty());

        // A guard's entry runs its guard.
        voce(finestra, "mnuTabellaIscrizioni")->trigger();
        // The entry is enabled because its window is registered, yet triggering it with no event
        // set yet must bring the guard's refusal instead of the window.
        QCOMPARE(env.messaggi.ultimo().titolo, "Impossibile Accedere Alle Iscrizioni");
        ImpostaManifestazioneCorrente(fixture::manifestazione());
        voce(finestra, "mnuTabellaIscrizioni")->trigger();
        // The same entry on the same main window now opens, so the guard looks at the current
        // event when triggered, not when the menu is built.
        QCOMPARE(a.finestre.last(), "frmIscrizioni");
    }

    // Every guard of the table refuses with its own title and the reason of the first missing
    // thing, and opens its window when the event is ready.
    void guardie_data()
    {
        QTest::addColumn<QString>("guardia");
        QTest::addColumn<QString>("finestra");
        QTest::addColumn<QString>("situazione");
        QTest::addColumn<QString>("titolo");
        QTest::addColumn<QString>("testo"); // empty: the window opens

        // controlli holds a letter for each thing the guard needs: E the event, T a test, D a test
        // done, P a price, C a crew. titoloSenza and titoloRimossa replace titolo when no event is
        // set and when its row is gone; null means the usual title.
        struct Atteso {
            const char *guardia, *finestra, *controlli, *titolo, *titoloSenza, *titoloRimossa;
        };
        const char *iscr = "Impossibile Accedere Alle Iscrizioni";
        const char *tempi = "Impossibile Accedere All'Immissione Tempi";
        const char *verif = "Impossibile Accedere Alle Verifiche";
        const char *clas = "Impossibile Accedere Alla Classfica di Prova";
        const char *prosp = "Impossibile Accedere Al Prospetto Tempi";
        const char *quote = "Impossibile Accedere alle Quote di Iscrizione";
        const char *offline = "Impossibile Accedere Alla Ricezione OFFLINE";
        const char *rxTempi = "Impossibile Accedere Alla Ricezione Tempi";
        const Atteso tabella[] = {
            {"ApriModificaManifestazione", "frmModificaManifestazione", "E", "Impossibile Modificare", nullptr, nullptr},
            {"ApriIscrizioni", "frmIscrizioni", "E", iscr, nullptr, nullptr},
            {"ApriIscrizioniRapido", "frmIscrizioniRapido", "E", iscr, nullptr, nullptr},
            {"ApriModuloIscrizioni", "frmModuloIscrizioni", "E", iscr, nullptr, nullptr},
            {"ApriModuloIscrizioniRapido", "frmModuloIscrizioniRapido", "E", iscr, nullptr, nullptr},
            {"ApriTempiManuale", "frmTempiManuale", "ETC", tempi, nullptr, nullptr},
            {"ApriPenalitaAggiuntive", "frmPenalitaAggiuntive", "ETC", tempi, nullptr, nullptr},
            {"ApriOrariDiPartenza", "frmGestioneOrariDiPartenza", "ETC",
             "Impossibile Accedere Alla Gestione Degli Orari di Partenza", nullptr, nullptr},
            {"ApriRipartenza", "frmRipartenza", "ETC", "Impossibile Creare Una Ripartenza", nullptr, nullptr},
            {"ApriVerificheTutti", "frmVerifiche", "E", verif, nullptr, nullptr},
            {"ApriVerificheASI", "frmVerifiche", "E", verif, nullptr, nullptr},
            {"ApriVerificheNONASI", "frmVerifiche", "E", verif, nullptr, nullptr},
            {"ApriRicezioneOFFLINE", "frmRicezioneOFFLINE", "ETC", offline, rxTempi, rxTempi},
            {"ApriSchede", "frmSchede", "E", "Impossibile Accedere Alla Stampa Schede", nullptr, nullptr},
            {"ApriPrezzi", "frmPrezzi", "E", "Impossibile Accedere ai Prezzi di Iscrizione", nullptr, nullptr},
            {"ApriIncassi", "frmIncassi", "EPC", quote, quote, "Impossibile Accedere agli Incassi"},
            {"ApriSelezionaRXONLINE", "frmSelezionaRXONLINE", "ETC",
             "Impossibile Accedere Alla Ricezione ONLINE", nullptr, nullptr},
            {"ApriClassificaDiProvaExcel", "frmClassificaDiProvaExcel", "ETC", clas, nullptr, nullptr},
            {"ApriClassificaDiProva", "frmClassificaDiProva", "ETC", clas, nullptr, nullptr},
            {"ApriInvioSMS", "frmInvioSMS", "EDC", "Impossibile Accedere All'Invio degli SMS", nullptr, nullptr},
            {"ApriProspettoTempiCompresso", "frmProspettoTempiCompresso", "ETC", prosp, nullptr, nullptr},
            {"ApriProspettoTempiCompressoExcel", "frmProspettoTempiCompressoExcel", "ETC", prosp, nullptr, nullptr},
            {"ApriProspettoTempi", "frmProspettoTempi", "ETC", prosp, nullptr, nullptr},
            {"ApriProspettoTempiExcel", "frmProspettoTempiExcel", "ETC", prosp, nullptr, nullptr},
        };
        // A guard added to or removed from Guardie() without the same change in this table fails
        // here, so none goes untested unnoticed.
        QCOMPARE(Guardie().size(), std::size(tabella));
        // The number of rows follows from the letters: "E" gives three (no event, event row gone,
        // ready), while "EPC" gives five, with no prices and no crews added.
        for (const Atteso &g : tabella) {
            const QString controlli = QString::fromLatin1(g.controlli);
            // The guard's name is part of the row's name, which keeps apart the three guards that
            // open the same frmVerifiche.
            auto riga = [&](const char *situazione, const QString &titolo, const QString &testo) {
                QTest::addRow("%s %s", g.guardia, situazione)
                    << QString(g.guardia) << QString(g.finestra) << QString(situazione) << titolo
                    << testo;
            };
            riga("no event", QString::fromUtf8(g.titoloSenza ? g.titoloSenza : g.titolo),
                 nessunaManifestazione);
            // Kept apart from "no event" because the title can differ: ApriIncassi speaks of the
            // fees when no event is set, but of the takings when the row is gone.
            riga("event row gone", QString::fromUtf8(g.titoloRimossa ? g.titoloRimossa : g.titolo),
                 nessunaManifestazione);
            const QString titolo = QString::fromUtf8(g.titolo);
            if (controlli.contains('T')) riga("no tests", titolo, nessunaProva);
            if (controlli.contains('D')) riga("no test done", titolo, nessunaSvolta);
            if (controlli.contains('P')) riga("no prices", titolo, nessunPrezzo);
            if (controlli.contains('C')) riga("no crews", titolo, nessunEquipaggio);
            // An empty text is the mark by which guardie() knows that the window must open.
            riga("ready", QString(), QString());
        }
    }
    void guardie()
    {
        QFETCH(QString, guardia);
        QFETCH(QString, finestra);
        QFETCH(QString, situazione);
        QFETCH(QString, titolo);
        QFETCH(QString, testo);
        AmbienteTest env;
        Aperture a;
        // Only this guard's own window is registered, so a.finestre shows whether that one was
        // opened.
        registraFinte(a, {finestra});

        // Everything any guard needs, less what the situation takes away.
        if (situazione != "no event") {
            const qint32 id = fixture::manifestazione();
            ImpostaManifestazioneCorrente(id);
            // For "no test done" the test exists but has Svo 0, so a guard that merely looked for
            // a test row would wrongly open.
            if (situazione != "no tests")
                fixture::prova(id, {{"Svo", situazione == "no test done" ? 0 : 1}});
            if (situazione != "no prices")
                fixture::inserisci("Prezzi", {{"IDMan_FK", id}, {"Des", "Iscrizione"}, {"Pre", 50}});
            if (situazione != "no crews") fixture::equipaggio(id);
            // Another event that has everything must not count.
            const qint32 altra = fixture::manifestazione();
            // These rows come after the current event was chosen and do not become current. A
            // check that forgot to filter by event would find them and open the window in the "no
            // tests", "no prices" and "no crews" rows.
            fixture::prova(altra);
            fixture::equipaggio(altra);
            fixture::inserisci("Prezzi", {{"IDMan_FK", altra}, {"Des", "Altra"}, {"Pre", 1}});
            // Only the event's row is deleted; the current id still points to it, so the guard has
            // to look in the database and not just at whether an id is set.
            if (situazione == "event row gone")
                db::esegui("DELETE FROM Manifestazioni WHERE IDMan=?", {id});
        }
        // Remembered to verify that a guard leaves the current event as it was, whether it opens
        // or refuses, even when the event's row is gone.
        const qint32 corrente = IDManCorrente;

        // A plain widget is enough as owner: guards can be run without the main window.
        QWidget genitore;
        const bool aperta = EseguiGuardia(guardia, &genitore);
        QCOMPARE(IDManCorrente, corrente);
        if (testo.isEmpty()) {
            QVERIFY(aperta);
            QVERIFY(env.messaggi.boxes.isEmpty());
            QCOMPARE(a.finestre, QStringList{finestra});
            QCOMPARE(a.genitori, QList<QWidget *>{&genitore});
        } else {
            QVERIFY(!aperta);
            QVERIFY(a.finestre.isEmpty());
            // Exactly one message: with no event set several things are missing at once, and the
            // guard must stop at the first.
            QCOMPARE(env.messaggi.boxes.size(), 1);
            QCOMPARE(env.messaggi.ultimo().icona, Icona::Esclamazione);
            QCOMPARE(env.messaggi.ultimo().pulsanti, Pulsanti::OK);
            QCOMPARE(env.messaggi.ultimo().titolo, titolo);
            QCOMPARE(env.messaggi.ultimo().testo, testo);
        }
    }

    // The checks window takes its mode from the guard that opened it, every time.
    void modoVerifiche()
    {
        AmbienteTest env;
        ImpostaManifestazioneCorrente(fixture::manifestazione());
        Aperture a;
        registraFinte(a, {"frmVerifiche"});
        frmMain finestra;
        // All three guards open the same window, one after the other. A mode left over from an
        // earlier opening would show as a second 1 in the strings compared below.
        for (const char *n : {"mnuVerificheASI", "mnuVerificheTutti", "mnuVerificheNONASI"})
            voce(finestra, n)->trigger();
        QCOMPARE(a.parametri.size(), 3);
        // Writes the three flags as digits in the order Tutti, ASI, NONASI. A parameter that is
        // absent reads as false, hence as 0. The first entry triggered is the ASI one, which gives
        // "010".
        auto modo = [](const QVariantMap &p) {
            return QString("%1%2%3")
                .arg(p["VerificheModoTutti"].toBool())
                .arg(p["VerificheModoASI"].toBool())
                .arg(p["VerificheModoNONASI"].toBool());
        };
        QCOMPARE(modo(a.parametri[0]), "010");
        QCOMPARE(modo(a.parametri[1]), "100");
        QCOMPARE(modo(a.parametri[2]), "001");
    }

    // This window has no row in the guards' table, so its refusal without an event and its opening
    // with one are both checked here, through the menu entry.
    void proveSvolte()
    {
        AmbienteTest env;
        Aperture a;
        registraFinte(a, {"frmProveSvolte"});
        frmMain finestra;
        voce(finestra, "mnuProveSvolte")->trigger();
        QCOMPARE(env.messaggi.ultimo().titolo, "Impossibile Gestire le Prove");
        QCOMPARE(env.messaggi.ultimo().testo, nessunaManifestazione);
        QVERIFY(a.finestre.isEmpty());
        ImpostaManifestazioneCorrente(fixture::manifestazione());
        voce(finestra, "mnuProveSvolte")->trigger();
        QCOMPARE(a.finestre, QStringList{"frmProveSvolte"});
    }

    // A window that changed the event is followed by the panel once it closes.
    void pannelloDopoLaFinestra()
    {
        AmbienteTest env;
        const qint32 id = fixture::manifestazione({{"Nom", "Prima"}});
        ImpostaManifestazioneCorrente(id);
        // The fake window does its work in the callback: it renames the event and adds a crew, as
        // a user would before closing it. The id is captured by copy.
        RegistraFinestra("frmModificaManifestazione", [id](QWidget *, const QVariantMap &) {
            db::esegui("UPDATE Manifestazioni SET Nom='Rinominata' WHERE IDMan=?", {id});
            fixture::equipaggio(id, {{"Omo", "X"}});
        });
        frmMain finestra;
        // The panel is loaded before the window opens, while the event is still called "Prima", so
        // the texts below can only come from a reload after the window returned.
        QVERIFY(finestra.carica());
        voce(finestra, "mnuModificaManifestazione")->trigger();
        QCOMPARE(finestra.findChild<QLabel *>("lblMani")->text(), "Rinominata");
        // The crew was added with Omo set to "X", which is why it counts both in the total and
        // among the ASI ones.
        QCOMPARE(finestra.findChild<QLabel *>("lblEquipaggi")->text(),
                 "Equipaggi Iscritti :   1   di cui ASI :   1");
    }

    // A database failure inside a command is told to the user, not thrown through the window.
    void erroreDelDatabase()
    {
        AmbienteTest env;
        // The table does not exist, so the query fails while the command is running.
        RegistraComando("mnuEsporta", [](QWidget *) { db::esegui("SELECT * FROM TabellaCheNonCe"); });
        frmMain finestra;
        // Qt does not support exceptions leaving a slot through signal delivery, so the failure
        // has to be caught before trigger() returns.
        voce(finestra, "mnuEsporta")->trigger();
        QCOMPARE(env.messaggi.boxes.size(), 1);
        // Only the prefix is compared; the rest of the text is left free.
        QVERIFY(env.messaggi.ultimo().testo.startsWith("Errore : "));
    }
};

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// after it, or the class's meta-object code would be missing at link time.
TARVO_TEST_MAIN(TestMenu)
#include "tst_menu.moc"
