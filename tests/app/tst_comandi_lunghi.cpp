// The commands whose builds and commits take seconds on a slow disk (the classifications, the
// score cards, the tests done) run them on a thread of their own. Each is driven as the user
// drives it (the menu entry, the window's button) over a synthetic event, once on a fast disk and
// once with every sync of the data folder slower: the second run's longest pause of the main
// thread stays under a tenth of a second (the heartbeat), and what it shows and writes is what
// the fast disk gave. A disk that refuses the write is told in the words the same build gives on
// the main thread, and leaves the tables as they were.

#include "../reports/excel/lettore_xlsx.h"
#include "../reports/registro_report.h"
#include "../shell/modali.h"
#include "app/sottosistemi.h"
#include "event_setup/prove_svolte.h"
#include "evento_sintetico.h"
#include "reports/excel/esporta_excel.h"
#include "reports/schede.h"
#include "scoring/classifiche.h"
#include "shell/aiuti.h"
#include "shell/database.h"
#include "shell/db.h"
#include "shell/frmMain.h"
#include "shell/manifestazione.h"
#include "support/ambiente.h"
#include "support/battito.h"
#include "support/guasti_disco.h"

#include <QProgressBar>
#include <QSqlRecord>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QPushButton>
#include <QTreeView>
#include <QTreeWidget>

#include <chrono>
#include <optional>

using namespace std::chrono_literals;

namespace {

// The main thread's bound, the heartbeat's.
constexpr qint64 PausaMassimaMs = 100;

void creaEvento(AmbienteTest &env)
{
    Banco banco;
    banco.equipaggi = 40;
    banco.prove = 12;
    CreaEventoSintetico(banco);
    ImpostaManifestazioneCorrente(banco.idMan);
    env.chiudiDatabase();
}

// Each sync of the data folder's files a good deal slower: a commit then takes about a second.
RegolaGuasto discoLento(const AmbienteTest &env)
{
    return RegolaGuasto{ChiamataDisco::Sincronizzazione, env.cartella(), 0, 0, 0, 300ms};
}

// A disk that fills at the first write to the data folder: the build's write is refused.
RegolaGuasto discoPieno(const AmbienteTest &env)
{
    return RegolaGuasto{ChiamataDisco::Scrittura, env.cartella(), ENOSPC};
}

// A table's rows as text, in their order; the first columns up to daColonna (a key a new build
// numbers anew) left out.
QStringList righe(const QString &sql, int daColonna = 0)
{
    QStringList out;
    QSqlQuery q = db::esegui(sql);
    while (q.next()) {
        QStringList campi;
        for (int i = daColonna; i < q.record().count(); ++i) campi << q.value(i).toString();
        out << campi.join(QLatin1Char('|'));
    }
    return out;
}

// Every page's texts with their places: what the preview shows.
QStringList pagine(const QList<report::DocumentoReport> &documenti)
{
    QStringList out;
    for (const report::DocumentoReport &d : documenti) {
        out << d.didascalia;
        for (const report::Pagina &p : d.pagine) {
            out << QStringLiteral("--");
            for (const report::TestoPosizionato &t : p.testi)
                out << QStringLiteral("%1@%2,%3").arg(t.testo).arg(t.rettangolo.x()).arg(t.rettangolo.y());
        }
    }
    return out;
}

// Every cell of a workbook: what the spreadsheet program shows.
QStringList celle(const QString &file)
{
    const LettoreXlsx x(file);
    if (!x.valido()) return {QStringLiteral("<non valido>")};
    QStringList out;
    for (int r : x.righe())
        for (char c = 'A'; c <= 'Z'; ++c) {
            const QString cella = QLatin1Char(c) + QString::number(r);
            if (x.esiste(cella)) out << cella + QLatin1Char('=') + x.valore(cella).toString();
        }
    return out;
}

QStringList boxes(const RegistroMessaggi &messaggi)
{
    QStringList out;
    for (const Box &b : messaggi.boxes) out << QStringLiteral("%1|%2|%3").arg(int(b.icona)).arg(b.titolo, b.testo);
    return out;
}

// The program's main window over the event, as a start leaves it.
class Principale {
public:
    Principale()
    {
        if (!finestra.carica()) qFatal("the main window did not start");
        finestra.show();
        if (!QTest::qWaitForWindowExposed(&finestra)) qFatal("the main window is not shown");
    }
    frmMain finestra;
};

// What a command showed: the pages of its preview, the cells of its workbook, its boxes; and the
// main thread's longest pause while it ran.
struct Esito {
    QStringList mostrato;
    QStringList scatole;
    qint64 pausa = -1;
    // The calls the fault slowed or failed: it did reach the command's work.
    int colpite = 0;
};

// Runs azione (a click, a menu entry) on the disk guasto makes (none: as it is), the heartbeat
// armed: the pause and the calls the fault met go into e.
template <typename Azione>
void misura(const std::optional<RegolaGuasto> &guasto, Esito &e, Azione azione)
{
    std::optional<GuastoDisco> disco;
    if (guasto) disco.emplace(*guasto);
    Battito battito;
    battito.arma();
    azione();
    e.pausa = battito.disarma();
    e.colpite = disco ? disco->colpite() : 0;
}

} // namespace

class TestComandiLunghi : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        RegistraSottosistemi();
        ImpostaDurataMessaggio(1);
    }

    void classifica_data()
    {
        QTest::addColumn<QString>("voce");
        QTest::newRow("preview") << QStringLiteral("mnuClasAssoluta");
        QTest::newRow("workbook") << QStringLiteral("mnuClasAssolutaExcel");
    }
    void classifica()
    {
        QFETCH(QString, voce);
        AmbienteTest env;
        creaEvento(env);
        QTemporaryDir cartellaFogli;
        ImpostaCartellaEsportazioni(cartellaFogli.path());
        QStringList aperti;
        ImpostaApritoreFile([&aperti](const QString &f) {
            aperti << f;
            return true;
        });
        RegistroReport anteprima;
        Principale principale;
        const QString tabella = QStringLiteral("SELECT IDCla, * FROM Classifica ORDER BY Pos");
        const auto esegui = [&](std::optional<RegolaGuasto> guasto) {
            anteprima.documenti.clear();
            aperti.clear();
            env.messaggi.boxes.clear();
            Esito e;
            misura(guasto, e, [&] { principale.finestra.eseguiVoce(voce); });
            e.mostrato = pagine(anteprima.documenti);
            for (const QString &f : std::as_const(aperti)) e.mostrato << celle(f);
            e.scatole = boxes(env.messaggi);
            return e;
        };

        const Esito veloce = esegui(std::nullopt);
        QVERIFY(!veloce.mostrato.isEmpty());
        const QStringList scritta = righe(tabella, 2);
        QCOMPARE(scritta.size(), 40);

        const Esito lento = esegui(discoLento(env));
        QVERIFY(lento.colpite > 0);
        QVERIFY2(lento.pausa < PausaMassimaMs, qPrintable(QString::number(lento.pausa)));
        QCOMPARE(lento.mostrato, veloce.mostrato);
        QCOMPARE(lento.scatole, veloce.scatole);
        QCOMPARE(righe(tabella, 2), scritta);

        // A full disk: told as the build tells it on the main thread, nothing shown, the table
        // as it was.
        db::esegui(QStringLiteral("UPDATE Classifica SET Pen=Pen+1"));
        const QStringList primaDelGuasto = righe(tabella, 2);
        const Esito pieno = esegui(discoPieno(env));
        QVERIFY(pieno.mostrato.isEmpty());
        QCOMPARE(righe(tabella, 2), primaDelGuasto);
        env.messaggi.boxes.clear();
        {
            const GuastoDisco disco(discoPieno(env));
            QVERIFY(!GeneraClassifica(0, 0, QString(), false, false, voce.endsWith("Excel"), false));
        }
        QVERIFY(anteprima.documenti.isEmpty() && aperti.isEmpty());
        QCOMPARE(pieno.scatole, boxes(env.messaggi));
        QVERIFY(pieno.scatole.constLast().contains(QStringLiteral("full")));
        ImpostaApritoreFile({});
        ImpostaCartellaEsportazioni({});
    }

    // The windows that build a classification: the group's (after its day) and the test's.
    void finestraClassifica_data()
    {
        QTest::addColumn<QString>("voce");
        QTest::addColumn<QString>("finestra");
        QTest::addColumn<QString>("elenco");
        QTest::addColumn<int>("scelte"); // the list's first rows clicked
        QTest::newRow("group") << "mnuClasGioGru" << "frmClassificaDiGruppo" << "lstRag" << 1;
        QTest::newRow("test") << "mnuClasProva" << "frmClassificaDiProva" << "lstPro" << 3;
    }
    void finestraClassifica()
    {
        QFETCH(QString, voce);
        QFETCH(QString, finestra);
        QFETCH(QString, elenco);
        QFETCH(int, scelte);
        AmbienteTest env;
        creaEvento(env);
        RegistroReport anteprima;
        Principale principale;
        const auto esegui = [&](std::optional<RegolaGuasto> guasto) {
            anteprima.documenti.clear();
            env.messaggi.boxes.clear();
            env.messaggi.digita(QStringLiteral("01/06/2024"));
            Esito e;
            QuandoAppare(finestra, [&](QWidget *w) {
                auto *lista = w->findChild<QAbstractItemView *>(elenco);
                auto *albero = qobject_cast<QTreeView *>(lista);
                const int colonna = albero && albero->isColumnHidden(0) ? 1 : 0;
                for (int r = 0; r < scelte; ++r) {
                    const QModelIndex riga = lista->model()->index(r, colonna);
                    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, lista->visualRect(riga).center());
                }
                misura(guasto, e, [&] { QTest::mouseClick(w->findChild<QPushButton *>("cmdStampa"), Qt::LeftButton); });
                QVERIFY(w->close());
            });
            principale.finestra.eseguiVoce(voce);
            e.mostrato = pagine(anteprima.documenti);
            e.scatole = boxes(env.messaggi);
            return e;
        };
        const Esito veloce = esegui(std::nullopt);
        QCOMPARE(anteprima.documenti.size(), 1);
        const Esito lento = esegui(discoLento(env));
        QVERIFY(lento.colpite > 0);
        QVERIFY2(lento.pausa < PausaMassimaMs, qPrintable(QString::number(lento.pausa)));
        QCOMPARE(lento.mostrato, veloce.mostrato);
        QCOMPARE(lento.scatole, veloce.scatole);
    }

    // The score cards: the three runs, the pages and the table written after them.
    void schede()
    {
        AmbienteTest env;
        creaEvento(env);
        RegistroReport anteprima;
        Principale principale;
        const QString tabella = QStringLiteral("SELECT IDSch, * FROM Schede ORDER BY IDSch");
        const auto esegui = [&](std::optional<RegolaGuasto> guasto) {
            anteprima.documenti.clear();
            env.messaggi.boxes.clear();
            Esito e;
            int dipinti = 0, righeScritte = 0;
            QuandoAppare("frmSchede", [&](QWidget *w) {
                auto *pBar = w->findChild<QProgressBar *>("pBar");
                struct Conta : QObject {
                    QProgressBar *barra = nullptr;
                    int *dipinti = nullptr, *massimo = nullptr;
                    bool eventFilter(QObject *, QEvent *ev) override
                    {
                        if (ev->type() == QEvent::Paint && barra->value() > 0) {
                            ++*dipinti;
                            *massimo = barra->maximum();
                        }
                        return false;
                    }
                } conta;
                conta.barra = pBar;
                conta.dipinti = &dipinti;
                conta.massimo = &righeScritte;
                pBar->installEventFilter(&conta);
                misura(guasto, e, [&] { QTest::mouseClick(w->findChild<QPushButton *>("cmdStampa"), Qt::LeftButton); });
                pBar->removeEventFilter(&conta);
                // The choices are back once the print is over, and the window closes.
                QVERIFY(w->findChild<QPushButton *>("cmdStampa")->isVisible());
                QVERIFY(w->close());
            });
            principale.finestra.eseguiVoce(QStringLiteral("mnuSchede"));
            e.mostrato = pagine(anteprima.documenti);
            e.scatole = boxes(env.messaggi);
            if (guasto && guasto->ritardo > 0ms) {
                // The bar follows the rows while they are written, at its pace, not row by row.
                e.mostrato << QStringLiteral("barra:%1").arg(righeScritte);
                if (dipinti < 1 || dipinti >= righeScritte)
                    e.mostrato << QStringLiteral("barra dipinta %1 volte").arg(dipinti);
            }
            return e;
        };

        const Esito veloce = esegui(std::nullopt);
        QVERIFY(!veloce.mostrato.isEmpty());
        const QStringList scritta = righe(tabella, 2);
        QVERIFY(!scritta.isEmpty());

        const Esito lento = esegui(discoLento(env));
        QVERIFY(lento.colpite > 0);
        QVERIFY2(lento.pausa < PausaMassimaMs, qPrintable(QString::number(lento.pausa)));
        QCOMPARE(lento.mostrato, veloce.mostrato + QStringList{QStringLiteral("barra:%1").arg(scritta.size())});
        QCOMPARE(lento.scatole, veloce.scatole);
        QCOMPARE(righe(tabella, 2), scritta);

        const Esito pieno = esegui(discoPieno(env));
        QVERIFY(pieno.mostrato.isEmpty());
        env.messaggi.boxes.clear();
        {
            const GuastoDisco disco(discoPieno(env));
            QVERIFY(!CostruisciSchede(OpzioniSchede{}));
        }
        QCOMPARE(pieno.scatole, boxes(env.messaggi));
        QVERIFY(!pieno.scatole.isEmpty());
    }

    // The tests done, ticked by clicks and saved with "OK - Salva".
    void proveSvolte()
    {
        AmbienteTest env;
        creaEvento(env);
        Principale principale;
        const QString tabella = QStringLiteral("SELECT IDPro, Svo FROM Prove WHERE IDMan_FK=%1 ORDER BY IDPro");
        // Clicks every other box; the states the user left are the truth.
        const auto esegui = [&](std::optional<RegolaGuasto> guasto, QStringList &lasciate) {
            env.messaggi.boxes.clear();
            lasciate.clear();
            Esito e;
            bool chiusa = false;
            QuandoAppare("frmProveSvolte", [&](QWidget *w) {
                auto *elenco = w->findChild<QTreeWidget *>("lstProve");
                for (int r = 0; r < elenco->topLevelItemCount(); r += 2) {
                    QTreeWidgetItem *riga = elenco->topLevelItem(r);
                    elenco->scrollToItem(riga);
                    QStyleOptionViewItem opzione;
                    opzione.initFrom(elenco->viewport());
                    opzione.rect = elenco->visualItemRect(riga);
                    opzione.features = QStyleOptionViewItem::HasCheckIndicator;
                    const QRect casella =
                        elenco->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opzione, elenco);
                    QTest::mouseClick(elenco->viewport(), Qt::LeftButton, {}, casella.center());
                }
                for (int r = 0; r < elenco->topLevelItemCount(); ++r) {
                    const QTreeWidgetItem *riga = elenco->topLevelItem(r);
                    lasciate << riga->text(2) + QLatin1Char('|') + QString::number(riga->checkState(0) == Qt::Checked);
                }
                misura(guasto, e, [&] { QTest::mouseClick(w->findChild<QPushButton *>("cmdOK"), Qt::LeftButton); });
                chiusa = !w->isVisible();
                if (!chiusa) w->close();
            });
            principale.finestra.eseguiVoce(QStringLiteral("mnuProveSvolte"));
            e.scatole = boxes(env.messaggi);
            e.mostrato << (chiusa ? QStringLiteral("chiusa") : QStringLiteral("aperta"));
            return e;
        };
        const QString sql = tabella.arg(IDManCorrente);
        const QStringList prima = righe(sql);

        QStringList lasciate;
        const Esito lento = esegui(discoLento(env), lasciate);
        QVERIFY(lento.colpite > 0);
        QVERIFY2(lento.pausa < PausaMassimaMs, qPrintable(QString::number(lento.pausa)));
        QCOMPARE(lento.mostrato, QStringList{"chiusa"});
        QVERIFY(lento.scatole.isEmpty());
        QVERIFY(lasciate != prima);
        QCOMPARE(righe(sql), lasciate);

        // Refused: told as the save tells it on the main thread, the window still open, every
        // flag as it was.
        const QStringList salvate = righe(sql);
        const Esito pieno = esegui(discoPieno(env), lasciate);
        QCOMPARE(pieno.mostrato, QStringList{"aperta"});
        QCOMPARE(righe(sql), salvate);
        QCOMPARE(pieno.scatole.size(), 1);
        QList<ProvaSvolta> prove;
        for (const QString &l : std::as_const(lasciate)) prove.append({l.section('|', 0, 0).toInt(), {}, {}, l.endsWith("|1")});
        QString atteso;
        {
            const GuastoDisco disco(discoPieno(env));
            try {
                SalvaProveSvolte(prove);
            } catch (const db::Errore &errore) {
                atteso = QStringLiteral("%1|Prove Svolte|%2").arg(int(Icona::Critico)).arg(TestoErrore(errore.numero(), errore.descrizione()));
            }
        }
        QCOMPARE(pieno.scatole.constFirst(), atteso);
    }
};

TARVO_TEST_MAIN(TestComandiLunghi)
#include "tst_comandi_lunghi.moc"
