#include "shell/ingrandita.h"

#include <QScreen>
#include <QWidget>

void Ingrandisci(QWidget *finestra)
{
    if (const QScreen *schermo = finestra->screen()) finestra->setGeometry(schermo->availableGeometry());
    finestra->setWindowState(finestra->windowState() | Qt::WindowMaximized);
}
