/*
 * Brings up Xvfb and then openbox on the display it chose, and runs the test program again as a
 * child on that display. avvia must have succeeded before eseguiFiglio, which relies on the
 * display_ it sets. The child is told apart by one extra argument, which TogliArgomentoFiglio
 * takes out before the test library sees the rest.
 */
#include "support/server_x11.h"

#include <QCoreApplication>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

ServerX11::~ServerX11()
{
    // The window manager is stopped first, being a client of the server. Each gets five seconds to
    // end by itself before it is killed.
    for (QProcess *p : {&gestore_, &server_}) {
        if (p->state() == QProcess::NotRunning) continue;
        p->terminate();
        if (!p->waitForFinished(5000)) p->kill();
        p->waitForFinished();
    }
}

bool ServerX11::mancaXvfb() { return QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty(); }

QString ServerX11::avvia(const QString &dimensioni)
{
    // -displayfd: the server takes a free display and writes its number on standard output.
    server_.start(QStandardPaths::findExecutable(QStringLiteral("Xvfb")),
                  {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                   QStringLiteral("0"), dimensioni + QStringLiteral("x24"), QStringLiteral("-nolisten"),
                   QStringLiteral("tcp")});
    if (!server_.waitForStarted()) return QStringLiteral("Xvfb does not start");
    // Waits until a whole line is there, since the number could arrive in pieces; 30 seconds
    // without output, or the server's end, stops the wait.
    while (!server_.canReadLine() && server_.waitForReadyRead(30000)) {
    }
    const QByteArray numero = server_.readLine().trimmed();
    if (numero.isEmpty()) return QStringLiteral("Xvfb names no display");
    // A line "99" becomes the display name ":99".
    display_ = QLatin1Char(':') + QString::fromLatin1(numero);

    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (openbox.isEmpty()) return QStringLiteral("openbox is not installed (package openbox, in scripts/setup.sh)");
    // openbox runs its startup command once it manages the screen: the file says it is ready.
    const QString pronto = cartella_.filePath(QStringLiteral("pronto"));
    QProcessEnvironment amb = QProcessEnvironment::systemEnvironment();
    amb.insert(QStringLiteral("DISPLAY"), display_);
    gestore_.setProcessEnvironment(amb);
    gestore_.start(openbox, {QStringLiteral("--sm-disable"), QStringLiteral("--startup"),
                             QStringLiteral("touch ") + pronto});
    if (!gestore_.waitForStarted()) return QStringLiteral("openbox does not start");
    // At most 3000 waits of 10 ms, about 30 seconds, cut short when the file appears or openbox
    // ends.
    for (int i = 0; i < 3000 && !QFile::exists(pronto) && gestore_.state() == QProcess::Running; ++i)
        QThread::msleep(10);
    // The loop also ends on a timeout or on openbox's exit, so the file itself decides.
    return QFile::exists(pronto) ? QString() : QStringLiteral("openbox did not take the screen");
}

bool ServerX11::eseguiFiglio(QByteArray &uscita)
{
    QProcess figlio;
    QProcessEnvironment amb = QProcessEnvironment::systemEnvironment();
    amb.insert(QStringLiteral("DISPLAY"), display_);
    // Replaces any platform inherited from the test run, which could be one without a real
    // display.
    amb.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    figlio.setProcessEnvironment(amb);
    // Standard error joins standard output, so uscita holds the child's messages in one text.
    figlio.setProcessChannelMode(QProcess::MergedChannels);
    figlio.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(ArgomentoFiglioX11)});
    // Allows the checks four minutes. A child still running after that is killed when figlio is
    // destroyed on return.
    if (!figlio.waitForStarted() || !figlio.waitForFinished(240000)) {
        uscita = figlio.readAll() + "\nthe check did not end";
        return false;
    }
    uscita = figlio.readAll();
    // A crash is tested apart from the exit code, which means nothing after one.
    return figlio.exitStatus() == QProcess::NormalExit && figlio.exitCode() == 0;
}

bool TogliArgomentoFiglio(int argc, char *argv[], QList<char *> &restanti)
{
    bool figlio = false;
    for (int i = 0; i < argc; ++i) {
        // The program name and the order of the others are kept. restanti holds the same pointers
        // as argv, not copies, so argv's strings must outlive it.
        if (qstrcmp(argv[i], ArgomentoFiglioX11) == 0) figlio = true;
        else restanti << argv[i];
    }
    return figlio;
}
