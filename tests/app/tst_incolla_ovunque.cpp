// The paste and drop rule in boxes that have no length limit: a line end a copied cell ends with
// is dropped, a tab or a line end inside refuses the text whole with a message, and so does a
// text the box's validator would not take. Through the real windows, by every way of pasting.

#include "event_setup/DialogoNuovaManifestazione.h"
#include "event_setup/frmModificaManifestazione.h"
#include "event_setup/frmNuovaManifestazione.h"
#include "event_setup/frmNuovaManifestazione2.h"
#include "event_setup/frmNuovaManifestazione2Bis.h"
#include "shell/db.h"
#include "shell/manifestazione.h"
#include "support/ambiente.h"
#include "support/costruttore.h"
#include "support/incolla.h"
#include "timing/frmRicezioneONLINE.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <memory>

namespace {

// A window as the user has it on the screen, and the box pasted into.
struct Finestra {
    std::unique_ptr<QWidget> w;
    QLineEdit *casella = nullptr;
};

Finestra apri(const QString &nome, const QString &casella)
{
    Finestra f;
    if (nome == QLatin1String("frmModificaManifestazione")) {
        f.w = std::make_unique<frmModificaManifestazione>();
    } else if (nome == QLatin1String("frmRicezioneONLINE")) {
        f.w = std::make_unique<frmRicezioneONLINE>();
    } else {
        auto d = std::make_unique<DialogoNuovaManifestazione>();
        d->show();
        if (nome == QLatin1String("procedura passo 2bis")) {
            QTest::keyClicks(d->passo1()->txtNom, "Coppa");
            d->passo1()->cmdAvanti->click();
            auto *p2 = d->passo2();
            QTest::keyClicks(p2->txtNom, "Anteguerra");
            QTest::keyClicks(p2->txtFat, "1");
            QTest::keyClicks(p2->txtDaAnn, "1900");
            QTest::keyClicks(p2->txtAAnn, "1945");
            p2->cmdAgg->click();
            p2->cmdAvanti->click();
        }
        f.w = std::move(d);
    }
    f.w->show();
    QApplication::setActiveWindow(f.w.get());
    if (!QTest::qWaitForWindowActive(f.w.get())) return {};
    for (QLineEdit *e : f.w->findChildren<QLineEdit *>(casella))
        if (e->isVisible()) f.casella = e;
    return f;
}

} // namespace

class TestIncollaOvunque : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ImpostaDurataMessaggio(10); }

    // Pasted and dropped into "Località" and "Club Organizzatore" of the event, a team's name in
    // the new event's teams, the crew number of the online reception: the box keeps the text
    // without its line end, or refuses it whole and says why.
    void senzaLimite_data()
    {
        QTest::addColumn<QString>("finestra");
        QTest::addColumn<QString>("casella");
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QString>("atteso"); // the box's text after it
        QTest::addColumn<QString>("titolo"); // the refusal's title, empty when taken
        QTest::addColumn<QString>("modo");
        const struct {
            const char *finestra, *casella, *testo, *atteso, *titolo;
        } righe[] = {
            {"frmModificaManifestazione", "txtLoc", "Monza\n", "Monza", ""},
            {"frmModificaManifestazione", "txtLoc", "Monza\r\nLesmo", "Luogo", "Testo su Più Righe"},
            {"frmModificaManifestazione", "txtClu", "Club\tOrganizzatore", "Club", "Testo su Più Celle"},
            {"procedura passo 1", "txtLoc", "Monza\r\n", "", ""},
            {"procedura passo 1", "txtClu", "Club\tOrganizzatore", "", "Testo su Più Celle"},
            {"procedura passo 2bis", "txtNom", "Scuderia Rossa\n", "", ""},
            {"frmRicezioneONLINE", "txtNum", "2\n", "", ""},
            {"frmRicezioneONLINE", "txtNum", "2a", "", "Testo Non Valido"},
        };
        QStringList modi = ModiIncolla();
        modi << QStringLiteral("drop");
        for (const auto &r : righe)
            for (const QString &modo : modi) {
                if (modo != QLatin1String("drop") && !IncollaPossibile(modo)) continue;
                QString atteso = QString::fromUtf8(r.atteso);
                QString testo = QString::fromUtf8(r.testo);
                const bool preso = !*r.titolo;
                // Taken, the box holds the text less its line end; refused, what it held, which
                // the middle button and a drop empty first.
                if (preso) atteso = testo.trimmed();
                else if (modo == QLatin1String("middle button") || modo == QLatin1String("drop")) atteso.clear();
                QTest::addRow("%s %s %s, %s", r.finestra, r.casella, qPrintable(testo.simplified()), qPrintable(modo))
                    << QString::fromLatin1(r.finestra) << QString::fromLatin1(r.casella) << testo << atteso
                    << QString::fromUtf8(r.titolo) << modo;
            }
    }
    void senzaLimite()
    {
        QFETCH(QString, finestra);
        QFETCH(QString, casella);
        QFETCH(QString, testo);
        QFETCH(QString, atteso);
        QFETCH(QString, titolo);
        QFETCH(QString, modo);
        AmbienteTest env;
        const qint32 man = fixture::manifestazione({{"Loc", "Luogo"}, {"Clu", "Club"}});
        ImpostaManifestazioneCorrente(man);
        Finestra f = apri(finestra, casella);
        QVERIFY(f.casella);
        QVERIFY(f.casella->maxLength() >= 32767);
        f.casella->setFocus();
        QVERIFY(QTest::qWaitFor([&f] { return f.casella->hasFocus(); }));
        if (modo == QLatin1String("drop")) {
            const RispostaTrascinamento r = Trascina(f.casella, testo);
            QCOMPARE(r.rilascio, titolo.isEmpty());
            // A drag refused is told beside the pointer while it is over the box.
            if (!titolo.isEmpty()) QVERIFY(!r.movimento);
        } else {
            Incolla(f.casella, testo, modo);
            QCOMPARE(env.messaggi.boxes.isEmpty(), titolo.isEmpty());
            if (!titolo.isEmpty()) QCOMPARE(env.messaggi.ultimo().titolo, titolo);
        }
        QCOMPARE(f.casella->text(), atteso);
        if (finestra != QLatin1String("frmModificaManifestazione")) return;
        // Stored as the box shows it.
        static_cast<frmModificaManifestazione *>(f.w.get())->cmdSalva->click();
        QCOMPARE(db::valore(QStringLiteral("SELECT [%1] FROM Manifestazioni WHERE IDMan=?").arg(casella.mid(3)), {man})
                     .toString(),
                 atteso);
    }
};

TARVO_TEST_MAIN(TestIncollaOvunque)
#include "tst_incolla_ovunque.moc"
