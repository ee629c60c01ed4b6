// Windows sized against the screen, as a window manager frames them on an X server (the server
// and the child process: support/server_x11.h). Offscreen no window has a frame.

#include "app/sottosistemi.h"
#include "event_setup/frmModificaManifestazione.h"
#include "shell/frmMain.h"
#include "shell/manifestazione.h"
#include "support/ambiente.h"
#include "support/costruttore.h"
#include "support/server_x11.h"

#include <QScreen>

namespace {

// Where the child leaves the screen it took (for a person to look at); unset, nothing is saved.
constexpr char VariabileSchermata[] = "TARVO_SCHERMATA_X11";

} // namespace

// Runs on the X server the parent started.
class TestFinestreSuX11 : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        RegistraSottosistemi();
    }

    // "Modifica Manifestazione" over the main window maximized, its tests named longer than the
    // screen is wide: the window takes the screen's width and its frame stands inside the free
    // area. A maximized window has no side borders, so its frame is not the editor's.
    void modificaManifestazioneSuPrincipaleIngrandita()
    {
        AmbienteTest env;
        const qint32 man = fixture::manifestazione({{"Nom", "Coppa d'Oro delle Dolomiti Storiche"}});
        for (int p = 1; p <= 12; ++p)
            fixture::prova(man, {{"Tip", "PA"}, {"Tem", "00:02:00"},
                                 {"Loc", "Romano d'Ezzelino, Bassano del Grappa e Cima Grappa per la Strada Cadorna"},
                                 {"Nom", QStringLiteral("PA%1 Tornanti del Monte Grappa da Romano d'Ezzelino a Cima "
                                                        "Grappa per la Strada Cadorna e Ritorno da Semonzo").arg(p)}});
        ImpostaManifestazioneCorrente(man);
        frmMain principale;
        principale.showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(&principale));
        QTRY_VERIFY(principale.windowState() & Qt::WindowMaximized);
        frmModificaManifestazione f(&principale);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        const QRect libero = f.screen()->availableGeometry();
        QVERIFY2(f.sizeHint().width() > libero.width(), "the names must ask for more than the screen");
        // The window manager has framed it.
        QTRY_VERIFY(f.frameGeometry() != f.geometry());
        QTRY_VERIFY2(libero.contains(f.frameGeometry()),
                     qPrintable(QStringLiteral("frame %1x%2 at %3,%4 on %5x%6")
                                    .arg(f.frameGeometry().width()).arg(f.frameGeometry().height())
                                    .arg(f.frameGeometry().x()).arg(f.frameGeometry().y())
                                    .arg(libero.width()).arg(libero.height())));
        QCOMPARE(f.frameGeometry().width(), libero.width());
        if (const QByteArray dove = qgetenv(VariabileSchermata); !dove.isEmpty())
            f.screen()->grabWindow(0).save(QString::fromLocal8Bit(dove));
    }
};

// Starts an X server of each size with the window manager, then the checks above on it.
class TestFinestreX11 : public QObject {
    Q_OBJECT

private slots:
    void suSchermo_data()
    {
        QTest::addColumn<QString>("dimensioni");
        for (const char *d : {"1366x768", "1280x720"}) QTest::newRow(d) << QString::fromLatin1(d);
    }
    void suSchermo()
    {
        QFETCH(QString, dimensioni);
        if (ServerX11::mancaXvfb())
            QSKIP("Xvfb is not installed (package xvfb, in scripts/setup.sh): no window manager "
                  "frames the windows");
        ServerX11 x11;
        const QString errore = x11.avvia(dimensioni);
        QVERIFY2(errore.isEmpty(), qPrintable(errore));
        QByteArray uscita;
        const bool superato = x11.eseguiFiglio(uscita);
        if (!superato) qWarning().noquote() << uscita;
        QVERIFY(superato);
    }
};

int main(int argc, char *argv[]) { return MainTestX11<TestFinestreSuX11, TestFinestreX11>(argc, argv); }

#include "tst_finestre_x11.moc"
