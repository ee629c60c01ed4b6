/*
 * Checks the menu table against what the subsystems register. After a single registration for the
 * whole run, one test looks up each registered command among the command entries of VociMenu(),
 * and the other takes a list of entry names, finds each in the same table and asks
 * VoceDisponibile() about it.
 */
#include "app/sottosistemi.h"
#include "shell/comandi.h"
#include "shell/finestre.h"
#include "shell/guardie.h"
#include "shell/menu_principale.h"
#include "support/ambiente.h"

#include <QSet>

// A window or command registered under a name the menu does not use leaves its entry disabled
// without a word: every registration must reach a menu entry, and the entries built so far must
// be reachable.
class TestSottosistemi : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this once, before the first test function and not again for each data row, so
    // both tests see the same registrations.
    void initTestCase() { RegistraSottosistemi(); }

    void ogniComandoHaLaSuaVoce()
    {
        QSet<QString> comandi;
        // Only entries whose action is Comando count: a command whose name appears solely on
        // another kind of entry still fails below.
        for (const VoceMenu &v : VociMenu())
            if (v.azione == Azione::Comando) comandi << v.nome;
        // The check goes one way: a menu command that nobody registered passes here. QVERIFY2
        // returns at the first missing name, so later ones show up only on the next run.
        for (const QString &nome : ComandiRegistrati())
            QVERIFY2(comandi.contains(nome), qPrintable(nome));
    }

    void vociDisponibili_data()
    {
        QTest::addColumn<QString>("nome");
        // One entry a line, so subsystems add theirs without touching the others.
        static const char *const disponibili[] = {
            "mnuClasAssoluta",
            "mnuClasAssolutaExcel",
            "mnuClasProva",
            "mnuClasProvaExcel",
            "mnuClasRaggruppamento",
            "mnuClasRaggruppamentoExcel",
            "mnuClasSquadre",
            "mnuCreaRipartenza",
            "mnuEsporta",
            "mnuImmManuale",
            "mnuImporta",
            "mnuImportazioneIscrizionidaExcel",
            "mnuImportazioneProve",
            "mnuInviaSMS",
            "mnuModificaManifestazione",
            "mnuModuloIscrizioni",
            "mnuModuloIscrizionirapido",
            "mnuNuovaManifestazione",
            "mnuOrariDiPartenza",
            "mnuPenalitaAggiuntive",
            "mnuPrezzi",
            "mnuProveSvolte",
            "mnuPubblicazioneManifestazione",
            "mnuQuote",
            "mnuRXOFFLINE",
            "mnuRXONLINE",
            "mnuRiorganizzaArchivi",
            "mnuSchede",
            "mnuStampaCoefficienti",
            "mnuStampaCoefficientiExcel",
            "mnuStampaListaDiPartenza",
            "mnuStampaListaDiPartenzaConOrari",
            "mnuStampaListaDiPartenzaConOrariinExcel",
            "mnuStampaListaDiPartenzaExcel",
            "mnuStampaPenalitàAggiuntive",
            "mnuStampaPenalitàAggiuntiveExcel",
            "mnuStampaProspettoTempi",
            "mnuStampaProspettoTempiCompresso",
            "mnuStampaProspettoTempiCompressoExcel",
            "mnuStampaProspettoTempiExcel",
            "mnuTabellaIscrizioni",
            "mnuTabellaIscrizioniRapida",
            "mnuVerificheASI",
            "mnuVerificheNONASI",
            "mnuVerificheTutti",
        };
        // The names hold UTF-8: the "à" of "mnuStampaPenalitàAggiuntive" is two bytes, which read
        // as Latin-1 would give two characters and match no entry.
        for (const char *n : disponibili)
            QTest::newRow(n) << QString::fromUtf8(n);
    }
    void vociDisponibili()
    {
        QFETCH(QString, nome);
        const auto &voci = VociMenu();
        const auto it = std::find_if(voci.cbegin(), voci.cend(),
                                     [&](const VoceMenu &v) { return v.nome == nome; });
        // QVERIFY2 leaves the function on failure, so the end iterator is never dereferenced
        // below.
        QVERIFY2(it != voci.cend(), "not in the menu");
        QVERIFY(VoceDisponibile(*it));
    }
};

TARVO_TEST_MAIN(TestSottosistemi)
#include "tst_sottosistemi.moc"
