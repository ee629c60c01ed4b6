#pragma once

class QWidget;

// For a window meant to fill the screen, before it is shown: maximised where a window manager
// does it, and in any case given the screen's free area, so that where nothing maximises it (no
// window manager, a kiosk session) it does not open at its design size.
void Ingrandisci(QWidget *finestra);
