/*
 * Runs the classification menu commands by name and checks what each one leaves behind.
 * ComandiClassifiche supplies the commands, and EsitiComandi takes the place of the preview, the
 * workbook output and the group windows, so that an outcome becomes one comparable text. A test
 * creates AmbienteTest first, then EsitiComandi, then any event data, queues the answers where a
 * day is asked, and only then calls the command. The prompts and message boxes are read back from
 * env.messaggi, while the last test reads the texts of the laid-out pages themselves.
 */
#include "registro_report.h"
#include "reports/comandi_classifiche.h"
#include "reports/uscita_classifiche_report.h"
#include "shell/db.h"
#include "shell/finestre.h"
#include "shell/manifestazione.h"
#include "shell/tempi.h"
#include "support/ambiente.h"
#include "support/costruttore.h"

#include <QGuiApplication>

namespace {

// The name is matched exactly, case included. An unknown name gives a default-constructed command,
// so callers pass only names that comandi_data has checked against the list.
ComandoMenu comando(const QString &nome)
{
    for (const auto &c : ComandiClassifiche())
        if (c.first == nome) return c.second;
    return {};
}

// What a command ended in, as one text: the preview shown, the workbook asked for, or the group
// window opened; each followed by whether the hourglass was showing at that moment.
class EsitiComandi {
public:
    // All the callbacks capture this and append to esiti, so the object has to stay where it is
    // and outlive every command that runs meanwhile. Creating it after AmbienteTest means it is
    // destroyed first, while the environment still exists.
    EsitiComandi()
    {
        ImpostaPresentatoreReport([this](const report::DocumentoReport &d) {
            documenti << d;
            esiti << QStringLiteral("stampa:%1:%2").arg(d.nomeLayout, d.didascalia) + clessidra();
        });
        InstallaUscitaClassifiche([this](const QString &chiave, const QString &titolo, const QString &extra) {
            esiti << QStringLiteral("esporta:%1:%2:%3").arg(chiave, titolo, extra) + clessidra();
        });
        // Each closure copies its own nome pointer, which points to a string literal, so the two
        // windows share this code and still report under different names.
        for (const char *nome : {"frmClassificaDiGruppo", "frmClassificaDiGruppoExcel"})
            RegistraFinestra(QLatin1String(nome), [this, nome](QWidget *, const QVariantMap &parametri) {
                esiti << QStringLiteral("finestra:%1:%2").arg(QLatin1String(nome),
                                                              parametri.value("DataClassifica").toString())
                             + clessidra();
            });
    }
    ~EsitiComandi()
    {
        // The callbacks are process-wide and hold a pointer to this object. They must be replaced
        // here, or a command run by a later test would write into a destroyed list.
        ImpostaPresentatoreReport({});
        InstallaUscitaClassifiche();
        DimenticaFinestre();
    }
    // A copy would not receive anything, because the installed callbacks keep pointing at the
    // original, and its destructor would remove them too early.
    EsitiComandi(const EsitiComandi &) = delete;
    EsitiComandi &operator=(const EsitiComandi &) = delete;

    QStringList esiti;
    QList<report::DocumentoReport> documenti;

private:
    // overrideCursor returns null when no override is set. The check runs inside the callbacks, so
    // it tells the pointer's state during the command and not after it.
    static QString clessidra() { return QGuiApplication::overrideCursor() ? " (clessidra)" : ""; }
};

// An event of two days with a team and two crews, whose missing times exclude nobody.
qint32 evento()
{
    // The event is made current before any command runs, since the commands take no event
    // argument. The second stage falls on 05/06/2024, the day the daily commands are asked for.
    const qint32 idMan = fixture::manifestazione();
    ImpostaManifestazioneCorrente(idMan);
    fixture::prova(idMan);
    fixture::prova(idMan, {{"Dat", "05/06/2024"}});
    const qint32 squ = fixture::squadra(idMan, "Rossa");
    fixture::equipaggio(idMan, {{"Omo", "A1"}, {"IDSqu_FK", squ}, {"Ses", "F"}, {"SesNav", "F"}});
    fixture::equipaggio(idMan, {{"IDSqu_FK", squ}});
    return idMan;
}

const QString Giorno = QStringLiteral("Data Classifica Giornaliera");

} // namespace

class TestComandiClassifiche : public QObject {
    Q_OBJECT
private slots:
    void comandi_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("prompt"); // the day prompt's title; empty: no prompt
        QTest::addColumn<QString>("esito");
        const QString squ = QStringLiteral("Data Classifica Giornaliera Per Squadre");
        // Each row pairs a command with the prompt it may open and the exact text EsitiComandi
        // records. An "esporta" entry ends in a colon because its third part, extra, is empty.
        const struct { const char *nome; QString prompt; const char *esito; } righe[] = {
            {"mnuClasAssoluta", "", "stampa:rptClass:CLASSIFICA ASSOLUTA"},
            {"mnuClasAssolutaExcel", "", "esporta:Classifica:CLASSIFICA ASSOLUTA:"},
            {"mnuClasASI", "", "stampa:rptClass:CLASSIFICA ASI"},
            {"mnuClasASIExcel", "", "esporta:Classifica:CLASSIFICA ASI:"},
            {"mnuClasNONASI", "", "stampa:rptClass:CLASSIFICA NON ASI"},
            {"mnuClasNONASIExcel", "", "esporta:Classifica:CLASSIFICA NON ASI:"},
            {"mnuClasFemminile", "", "stampa:rptClass:CLASSIFICA ASSOLUTA FEMMINILE"},
            {"mnuClasFemminileExcel", "", "esporta:Classifica:CLASSIFICA ASSOLUTA FEMMINILE:"},
            {"mnuClasSquadre", "", "stampa:rptClassSqu:Classifica Assoluta Per Squadre"},
            {"mnuClasSquadreExcel", "", "esporta:PerSquadre:Classifica per Squadre:"},
            {"mnuStampaCoefficienti", "", "stampa:rptCoeff:Prospetto Penalità e Coefficienti"},
            {"mnuStampaCoefficientiExcel", "", "esporta:ProspettoPenCoeff:Prospetto Penalità e Coefficienti:"},
            {"mnuClasGioTutti", Giorno, "stampa:rptClass:CLASSIFICA ASSOLUTA DEL 5/6/2024"},
            {"mnuClasGioTuttiExcel", Giorno, "esporta:Classifica:CLASSIFICA ASSOLUTA DEL 5/6/2024:"},
            {"mnuClasGioGru", Giorno, "finestra:frmClassificaDiGruppo:5/6/2024"},
            {"mnuClasGioGruExcel", Giorno, "finestra:frmClassificaDiGruppoExcel:5/6/2024"},
            {"mnuClasGioSqu", squ, "stampa:rptClassSqu:Classifica Assoluta Per Squadre del 5/6/2024"},
            {"mnuClasGioSquExcel", squ, "esporta:PerSquadre:Classifica per Squadre del 5/6/2024:"},
            {"mnuClasGioASI", Giorno, "stampa:rptClass:CLASSIFICA ASI DEL 5/6/2024"},
            {"mnuClasGioASIExcel", Giorno, "esporta:Classifica:CLASSIFICA ASI DEL 5/6/2024:"},
            {"mnuClasGioNoASI", Giorno, "stampa:rptClass:CLASSIFICA NON ASI DEL 5/6/2024"},
            {"mnuClasGioNoASIExcel", Giorno, "esporta:Classifica:CLASSIFICA NON ASI DEL 5/6/2024:"},
        };
        QStringList nomi;
        for (const auto &r : righe) {
            QTest::newRow(r.nome) << QString(r.nome) << r.prompt << QString(r.esito);
            nomi << r.nome;
        }
        // The list holds these entries and nothing else, each once.
        QStringList offerti;
        for (const auto &c : ComandiClassifiche()) offerti << c.first;
        // The lists are compared in order as well, so moving, adding or removing a command
        // requires the same change in the table above.
        QCOMPARE(offerti, nomi);
    }
    void comandi()
    {
        QFETCH(QString, nome);
        QFETCH(QString, prompt);
        QFETCH(QString, esito);
        AmbienteTest env;
        EsitiComandi esiti;
        evento();
        // The answer is queued for every row, even those that must not ask. The spaces around it
        // have to be gone from the expected titles, which read "DEL 5/6/2024".
        env.messaggi.digita(" 5/6/2024 ");

        comando(nome)(nullptr);
        // Built and shown, with the normal pointer over the preview, the workbook and the group
        // window, and no hourglass left behind.
        QCOMPARE(esiti.esiti, QStringList{esito});
        QVERIFY(env.messaggi.boxes.isEmpty());
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        if (prompt.isEmpty()) {
            QVERIFY(env.messaggi.richieste.isEmpty());
        } else {
            // Exactly one prompt, which proposes 01/06/2024. The typed day differs from it, so a
            // title with 5/6/2024 shows that the answer was used and not the proposal.
            QCOMPARE(env.messaggi.richieste.size(), 1);
            QCOMPARE(env.messaggi.richieste.at(0).titolo, prompt);
            QCOMPARE(env.messaggi.richieste.at(0).prompt, "Inserire la Data nel Formato gg/mm/aaaa");
            QCOMPARE(env.messaggi.richieste.at(0).predefinito, "01/06/2024");
        }
    }

    void giornoChiesto_data()
    {
        QTest::addColumn<bool>("manifestazione");
        QTest::addColumn<QStringList>("risposte"); // "<annulla>" cancels the box
        QTest::addColumn<int>("richieste");
        QTest::addColumn<int>("dateNonValide");
        QTest::addColumn<QString>("giorno"); // empty: no classification
        QTest::newRow("nessuna manifestazione") << false << QStringList{"5/6/2024"} << 0 << 0 << "";
        QTest::newRow("annullata") << true << QStringList{"<annulla>"} << 1 << 0 << "";
        // The impossible date costs one message and a second prompt. The empty answer then ends
        // the command with no further message: two prompts, one box, no classification.
        QTest::newRow("31 febbraio, poi vuota")
            << true << QStringList{"31/02/2024", ""} << 2 << 1 << "";
        // Three refused answers give three messages, and the fourth prompt accepts the date, hence
        // 4 and 3.
        QTest::newRow("non nel formato, poi valida")
            << true << QStringList{"5-6-2024", "2024/06/05", "5/6", "05/06/2024"} << 4 << 3 << "05/06/2024";
        // What the Italian regional settings read as a date is passed on as typed.
        QTest::newRow("anno di due cifre") << true << QStringList{"5/3/10"} << 1 << 0 << "5/3/10";
        // A two-digit year is read in 1930-2029 before the day is built: 29/02/00 is in 2000.
        QTest::newRow("29 febbraio, anno 00") << true << QStringList{"29/02/00"} << 1 << 0 << "29/02/00";
        QTest::newRow("29 febbraio, anno 0 senza zeri") << true << QStringList{"29/2/00"} << 1 << 0 << "29/2/00";
        QTest::newRow("mese per nome") << true << QStringList{"5 giugno 2024"} << 1 << 0 << "5 giugno 2024";
    }
    void giornoChiesto()
    {
        QFETCH(bool, manifestazione);
        QFETCH(QStringList, risposte);
        QFETCH(int, richieste);
        QFETCH(int, dateNonValide);
        QFETCH(QString, giorno);
        AmbienteTest env;
        EsitiComandi esiti;
        if (manifestazione) evento();
        // Answers are queued before the command starts, because it asks for them while it runs.
        // They are used up in the order given here.
        for (const QString &r : risposte) {
            if (r == "<annulla>") env.messaggi.annullaInput();
            else env.messaggi.digita(r);
        }

        comando("mnuClasGioTutti")(nullptr);
        QCOMPARE(env.messaggi.richieste.size(), richieste);
        // After a refused date the prompt proposes the same default again, not the text that was
        // refused.
        for (const RichiestaInput &r : env.messaggi.richieste) QCOMPARE(r.predefinito, "01/06/2024");
        // Without an event the command stops at a single message before asking anything, so the
        // queued answer stays unused. Otherwise there is one box per refused date.
        QCOMPARE(env.messaggi.boxes.size(), manifestazione ? dateNonValide : 1);
        for (const Box &b : env.messaggi.boxes) {
            QCOMPARE(b.icona, Icona::Esclamazione);
            if (manifestazione) {
                QCOMPARE(b.titolo, "Attenzione");
                QCOMPARE(b.testo, "Data NON Valida");
            } else {
                QCOMPARE(b.titolo, "Impossibile Generare la Classsifica");
                QCOMPARE(b.testo, "Nessuna Manifestazione Attiva");
            }
        }
        if (giorno.isEmpty()) QVERIFY(esiti.esiti.isEmpty());
        else QCOMPARE(esiti.esiti, QStringList{"stampa:rptClass:CLASSIFICA ASSOLUTA DEL " + giorno});
    }

    // The classification as the user sees it: excluded crews last as "ESC.", named in every
    // page's foot, the pages numbered.
    void assolutaSuDuePagineConEsclusi()
    {
        AmbienteTest env;
        EsitiComandi esiti;
        // With AutoEsc set to 1, the crews without times are excluded, unlike those of evento,
        // which stay classified.
        const qint32 idMan = fixture::manifestazione({{"AutoEsc", 1}, {"Nom", "Coppa Primavera"}});
        ImpostaManifestazioneCorrente(idMan);
        const qint32 p = fixture::prova(idMan);
        {
            db::Transazione t;
            for (int n = 1; n <= 40; ++n) {
                const qint32 e = fixture::equipaggio(idMan, {{"Num", n}, {"Ann", 1950}});
                // Adding n * 100 hundredths makes crew n arrive n seconds later than 10:01:00:00,
                // and it is given n penalties. Crews 12 and 31 get no times and so end up
                // excluded.
                if (n != 12 && n != 31)
                    fixture::tempi(e, p, "10:00:00:00", CentesimiInOrario(OrarioInCentesimi("10:01:00:00") + n * 100));
            }
            t.commit();
        }

        comando("mnuClasAssoluta")(nullptr);
        QCOMPARE(esiti.documenti.size(), 1);
        const report::DocumentoReport &doc = esiti.documenti.at(0);
        QCOMPARE(doc.pagine.size(), 2);
        QStringList pen, num;
        for (const report::Pagina &pagina : doc.pagine) {
            pen << pagina.testiDi("txtPenCla");
            num << pagina.testiDi("txtNum");
            QCOMPARE(pagina.testiDi("lblPagina"), QStringList{QStringLiteral("Pagina %1 di 2").arg(pagina.numero)});
            QCOMPARE(pagina.testiDi("lblEsc"),
                     QStringList{"Esclusi : N. 12 Rilevamenti Mancanti - N. 31 Rilevamenti Mancanti"});
        }
        QCOMPARE(num.size(), 40);
        // The 38 classified crews fill positions 0 to 37, so 39 and 40 stand at 36 and 37, and the
        // two excluded crews follow in number order.
        QCOMPARE(num.mid(36), (QStringList{"39", "40", "12", "31"}));
        QCOMPARE(pen.mid(36), (QStringList{"39", "40", "ESC.", "ESC."}));
        QCOMPARE(doc.pagine.at(0).trova("lblTitolo")->testo, "Coppa Primavera");
        QCOMPARE(doc.pagine.at(0).trova("lblTipoClas")->testo, "CLASSIFICA ASSOLUTA");
    }
};

TARVO_TEST_MAIN(TestComandiClassifiche)
#include "tst_comandi_classifiche.moc"
