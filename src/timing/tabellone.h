#pragma once
// The LED scoreboard: six character cells, written one frame at a time (STX, 0x11, six display
// bytes, ETX) and never read. A point or comma after a character lights that cell's point.

#include "timing/linea_seriale.h"

#include <QByteArray>
#include <QString>

// The nine bytes that show the text: the first six cells of it, the rest blank.
QByteArray FrameTabellone(const QString &testo);

// Show the text / six blanks on a line that the caller keeps open.
bool ScriviTabellone(QIODevice &linea, const QString &testo, ErroreLinea &errore);
bool PulisciTabellone(QIODevice &linea, ErroreLinea &errore);

// The same on a line opened just before the frame and closed once it has gone out, so the port
// is free between frames. A failure to open or write is returned; nothing is retried.
bool ScriviTabellone(const ApriLinea &apri, const QString &testo, ErroreLinea &errore);
bool PulisciTabellone(const ApriLinea &apri, ErroreLinea &errore);
