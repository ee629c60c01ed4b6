/*
 * Turns a text into one fixed-length scoreboard frame and sends it. Each character is first mapped
 * to a code the cells can show, then the codes are packed cell by cell and padded with blanks. The
 * overloads that take an opener open a line, hand it to the overload for an open line and close it
 * again, whether or not the write succeeded.
 */
#include "timing/tabellone.h"

namespace {

constexpr char Stx = 0x02;
constexpr char Comando = 0x11;
constexpr char Etx = 0x03;
constexpr int Celle = 6;
constexpr unsigned char Vuoto = 0x20;
constexpr unsigned char Punto = 0x80;

unsigned char CodiceDisplay(QChar carattere)
{
    // Case is folded first, so the cases below need capitals only; a character without a case here
    // takes up a blank cell.
    const char16_t c = carattere.toUpper().unicode();
    if (c >= u'0' && c <= u'9') return static_cast<unsigned char>(c);
    switch (c) {
    case u'"': case u'\'': case u'-': case u'.':
    case u'A': case u'C': case u'E': case u'F': case u'H':
    case u'I': case u'L': case u'N': case u'P': case u'U':
        return static_cast<unsigned char>(c);
    case u',': return '.';
    case u'B': return '8';
    case u'D': return 'd';
    case u'O': return '0';
    case u'R': return 'r';
    case u'S': return '5';
    case u'Z': return '2';
    default: return Vuoto;
    }
}

bool EPunto(QChar c)
{
    return c == u'.' || c == u',';
}

} // namespace

QByteArray FrameTabellone(const QString &testo)
{
    QByteArray frame;
    frame.reserve(Celle + 3);
    frame.append(Stx).append(Comando);
    qsizetype i = 0;
    for (int cella = 0; cella < Celle; ++cella) {
        if (i >= testo.size()) {
            frame.append(char(Vuoto));
            continue;
        }
        unsigned char codice = CodiceDisplay(testo[i]);
        // A point after a non-point shares its cell: "12.5" gives 0x31, 0xB2, 0x35 and three
        // blanks. A leading or doubled point takes its own cell.
        if (i + 1 < testo.size() && EPunto(testo[i + 1]) && !EPunto(testo[i])) {
            codice |= Punto;
            ++i;
        }
        frame.append(char(codice));
        ++i;
    }
    frame.append(Etx);
    return frame;
}

bool ScriviTabellone(QIODevice &linea, const QString &testo, ErroreLinea &errore)
{
    return ScriviTutto(linea, FrameTabellone(testo), errore);
}

bool PulisciTabellone(QIODevice &linea, ErroreLinea &errore)
{
    return ScriviTabellone(linea, QString(), errore);
}

bool ScriviTabellone(const ApriLinea &apri, const QString &testo, ErroreLinea &errore)
{
    const std::unique_ptr<QIODevice> linea = apri(errore);
    if (!linea) return false;
    const bool scritto = ScriviTabellone(*linea, testo, errore);
    ChiudiLinea(*linea);
    return scritto;
}

bool PulisciTabellone(const ApriLinea &apri, ErroreLinea &errore)
{
    return ScriviTabellone(apri, QString(), errore);
}
