#pragma once
// An X server (Xvfb) of a given size with a window manager (openbox) on it, for the checks that
// only a real display shows: what the screen holds while a window draws, the frame a window
// manager puts round a window. Offscreen every window is drawn the moment it is shown and has
// no frame. The check itself runs in a child process of the same test program on it
// (QT_QPA_PLATFORM=xcb), whatever platform the test run was given.

#include "support/ambiente.h"

#include <QApplication>
#include <QByteArray>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// The argument that makes the test program the child on the server.
constexpr char ArgomentoFiglioX11[] = "--su-x11";

class ServerX11 {
public:
    ServerX11() = default;
    ~ServerX11();
    ServerX11(const ServerX11 &) = delete;
    ServerX11 &operator=(const ServerX11 &) = delete;

    // Starts both on a free display; dimensioni as "1280x720". An empty text when they run,
    // otherwise what failed. Xvfb missing is said by mancaXvfb(), for the test to skip.
    QString avvia(const QString &dimensioni);
    static bool mancaXvfb();

    // Runs this test program again as the child on the server; true when its checks passed,
    // what it wrote in uscita.
    bool eseguiFiglio(QByteArray &uscita);

private:
    QProcess server_;
    QProcess gestore_;
    QString display_;
    QTemporaryDir cartella_;
};

// The test program's arguments without ArgomentoFiglioX11; true when it was there.
bool TogliArgomentoFiglio(int argc, char *argv[], QList<char *> &restanti);

// The main of such a test program: the child runs the checks of SuServer, the parent those of
// Avvio, which start the server and the child.
template <typename SuServer, typename Avvio> int MainTestX11(int argc, char *argv[])
{
    PreparaProcessoTest();
    QList<char *> argomenti;
    const bool figlio = TogliArgomentoFiglio(argc, argv, argomenti);
    int n = int(argomenti.size());
    argomenti << nullptr;
    QApplication app(n, argomenti.data());
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    if (figlio) {
        SuServer test;
        return QTest::qExec(&test, n, argomenti.data());
    }
    Avvio test;
    return QTest::qExec(&test, n, argomenti.data());
}
