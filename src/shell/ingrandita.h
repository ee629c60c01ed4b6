#pragma once

class QLayout;
class QScrollArea;
class QWidget;

// For a window meant to fill the screen, before it is shown: maximised where a window manager
// does it, and in any case given the screen's free area, so that where nothing maximises it (no
// window manager, a kiosk session) it does not open at its design size.
void Ingrandisci(QWidget *finestra);

// The part of a window that may need more room than a small screen has (a long form, a summary):
// it asks for all its content up to the screen's size and scrolls beyond, while what the window
// keeps outside it (its buttons) stays in sight.
QScrollArea *AreaScorrevole(QLayout *contenuto, QWidget *genitore);

// Before it is shown: the window at the size its content asks for, but never larger than the
// screen's free area less the frame a window manager adds, and centred on it. That frame is
// known only once a window has been framed (a maximized main window's has no side borders):
// until one has, the window is brought inside the free area as soon as its own frame is seen.
void AdattaAlloSchermo(QWidget *finestra);
