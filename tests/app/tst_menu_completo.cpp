#include "app/sottosistemi.h"
#include "evento_pronto.h"
#include "shell/aiuti.h"
#include "shell/database.h"
#include "shell/frmMain.h"
#include "shell/menu_principale.h"
#include "support/ambiente.h"

#include <QDialog>
#include <QTimer>

namespace {

// Every question answered Yes (a window asking whether to leave may then close), input boxes
// cancelled, every box kept.
class RispostaSempreSi final : public BackendMessaggi {
public:
    QList<Box> boxes;
    Risposta mostra(const Box &box) override
    {
        boxes << box;
        return box.pulsanti == Pulsanti::SiNo || box.pulsanti == Pulsanti::SiNoAnnulla
                   ? Risposta::Si
                   : Risposta::OK;
    }
    std::optional<QString> chiedi(const RichiestaInput &) override { return std::nullopt; }
};

} // namespace

// Every enabled entry of the menu, run on a ready event with all its modal windows closed as
// they appear: none may crash, hang, or leave the database closed.
class TestMenuCompleto : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegistraSottosistemi(); }

    void ogniVoce_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<bool>("apreFinestra");
        // Entries that end the run, delete the event or reach the network are left out.
        const QStringList escluse{"mnuEsci", "mnuEliminaManifestazione", "mnuUpdateTarvo"};
        for (const VoceMenu &v : VociMenu()) {
            if (v.azione == Azione::Sottomenu || v.azione == Azione::Separatore) continue;
            if (escluse.contains(v.nome) || !VoceDisponibile(v)) continue;
            QTest::newRow(qPrintable(v.nome))
                << v.nome << (v.azione == Azione::Guardia || v.azione == Azione::Finestra);
        }
    }
    void ogniVoce()
    {
        QFETCH(QString, nome);
        QFETCH(bool, apreFinestra);
        AmbienteTest env;
        RispostaSempreSi risposte;
        ImpostaBackendMessaggi(&risposte);
        ImpostaDurataMessaggio(10);
        const ScelteSenzaFinestre scelte(env.cartella());
        EventoPronto();

        frmMain finestra;
        finestra.show();
        QStringList ostinate;
        QTimer chiudi;
        QWidget *ultima = nullptr;
        int tentativi = 0;
        int viste = 0;
        connect(&chiudi, &QTimer::timeout, this, [&] {
            QWidget *w = QApplication::activeModalWidget();
            if (!w) return;
            if (w != ultima) ++viste;
            tentativi = w == ultima ? tentativi + 1 : 0;
            ultima = w;
            auto *d = qobject_cast<QDialog *>(w);
            if (tentativi > 100 && d) {
                // It refused every close for seconds: end it past its own checks, and say so.
                ostinate << w->objectName();
                d->QDialog::done(QDialog::Rejected);
            } else if (d) {
                d->reject();
            } else {
                w->close();
            }
        });
        chiudi.start(20);
        finestra.eseguiVoce(nome);
        chiudi.stop();

        QVERIFY2(ostinate.isEmpty(), qPrintable(ostinate.join(',')));
        // A guard that refused on this ready event would pass unseen otherwise.
        if (apreFinestra) QVERIFY(viste > 0);
        QVERIFY(Conn().isOpen());
        for (const Box &b : risposte.boxes)
            QVERIFY2(!b.testo.startsWith(QLatin1String("Errore")), qPrintable(b.titolo + ": " + b.testo));
    }
};

TARVO_TEST_MAIN(TestMenuCompleto)
#include "tst_menu_completo.moc"
