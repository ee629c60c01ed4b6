#pragma once
// The serial lines of the timing printers and of the scoreboard: 8 data bits, no parity, one stop
// bit, no flow control, bytes taken as Latin-1. Everything above this works on a plain QIODevice,
// so the protocols do not care whether the bytes come from a port, a pseudo-terminal or a test.

#include <QIODevice>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class QSerialPort;

inline constexpr qint32 VelocitaCronometro = 9600;
inline constexpr qint32 VelocitaTabellone = 19200;

struct ErroreLinea {
    int numero = 0;
    QString descrizione;
};

// "Errore n. : " n " - " description.
QString TestoErroreLinea(const ErroreLinea &errore);
// The exclamation box (title "Errore") with that text.
void MostraErroreLinea(const ErroreLinea &errore);

// Opens the device 8N1 without flow control at the given speed; nullptr and *errore on failure.
std::unique_ptr<QSerialPort> ApriLineaSeriale(const QString &dispositivo, qint32 velocita,
                                              ErroreLinea &errore);

// A way to open a line when a protocol step needs it (the protocols open and close their line
// at fixed steps). Returns nullptr and fills the error when the line cannot be opened.
using ApriLinea = std::function<std::unique_ptr<QIODevice>(ErroreLinea &errore)>;

// The line of serial port number n (see DispositivoPorta).
ApriLinea LineaSuPorta(int porta, qint32 velocita);
ApriLinea LineaSuDispositivo(const QString &dispositivo, qint32 velocita);

// Writes every byte and waits until the device has taken them all, so that a line closed right
// after it does not cut the tail off.
bool ScriviTutto(QIODevice &linea, const QByteArray &dati, ErroreLinea &errore);

// Closes the line after its pending output has gone out.
void ChiudiLinea(QIODevice &linea);

// Closes a line the caller owns and lets it go: its signals are cut off and it is deleted once
// control is back in the event loop, since this is often called from inside its own readyRead.
// The pointer is cleared; nothing happens when it is already null.
void RilasciaLinea(QPointer<QIODevice> &linea);
