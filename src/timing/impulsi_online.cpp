#include "timing/impulsi_online.h"

#include "timing/penalita_foglio.h"

#include <cmath>

namespace {

struct Formato {
    int partenza;     // length of a start impulse
    int tempo;        // length of a time impulse (two lines)
    char letteraPartenza;
    char letteraTempo;
    char fine;
    int ore;          // 0-based position of the hours of the running time
};

constexpr Formato FormatoCP520{31, 62, 'A', 'T', '\r', 15};
constexpr Formato FormatoCP540{43, 80, 'T', 'T', '\n', 16};
// The running time zero of a CP540 start line, in its characters 16 to 30.
const QByteArray ZeroCP540 = QByteArrayLiteral("        0.00000");

const Formato &FormatoDi(ModelloCronometro modello)
{
    return modello == ModelloCronometro::CP540 ? FormatoCP540 : FormatoCP520;
}

bool Partenza(const QByteArray &b, const Formato &f, ModelloCronometro modello)
{
    if (b.size() < f.partenza || b.at(0) != f.letteraPartenza || b.at(f.partenza - 1) != f.fine)
        return false;
    return modello == ModelloCronometro::CP520 || b.mid(15, ZeroCP540.size()) == ZeroCP540;
}

// A CP540 line may carry, as a downloaded line does, a TAB and the sum of the 36 characters
// before it: a line whose sum fails was damaged on the way, and its time is not the one sent.
bool SommaTiene(const QByteArray &riga, ModelloCronometro modello)
{
    constexpr int Tab = 36;
    if (modello != ModelloCronometro::CP540 || riga.size() < Tab + 5 || riga.at(Tab) != '\t')
        return true;
    return ChecksumCP540(riga.left(Tab + 1)) == QLatin1String(riga.mid(Tab + 1, 4));
}

int Cifre(const QByteArray &riga, int da, int quante)
{
    int valore = 0;
    for (int i = da; i < da + quante; ++i) {
        const char c = riga.at(i) == ' ' ? '0' : riga.at(i);
        if (c < '0' || c > '9') return -1;
        valore = valore * 10 + (c - '0');
    }
    return valore;
}

QString Numero(double valore)
{
    return TestoNumero(std::nearbyint(valore * 1000) / 1000);
}

} // namespace

std::vector<ImpulsoOnline> EstraiImpulsiOnline(QByteArray &buffer, ModelloCronometro modello)
{
    const Formato &f = FormatoDi(modello);
    std::vector<ImpulsoOnline> impulsi;
    auto scarta = [&](qsizetype fino) {
        impulsi.push_back({ImpulsoOnline::Tipo::Scartato, buffer.left(fino)});
        buffer.remove(0, fino);
    };
    while (!buffer.isEmpty()) {
        // Control bytes between lines (a LF after the CR of a printer set to end its lines with
        // both, a NUL or a byte of line noise) cannot begin an impulse, and no time is lost with
        // them: they go without a word.
        if (ByteDiControllo(buffer.front())) {
            buffer.remove(0, 1);
            continue;
        }
        const qsizetype primaFine = buffer.indexOf(f.fine);
        if (primaFine == f.partenza - 1 && !SommaTiene(buffer.left(primaFine), modello)) {
            scarta(primaFine + 1);
            continue;
        }
        if (Partenza(buffer, f, modello)) {
            impulsi.push_back({ImpulsoOnline::Tipo::Partenza, buffer.left(f.partenza)});
            buffer.remove(0, f.partenza);
            continue;
        }
        const bool primaRigaTempo = buffer.at(0) == f.letteraTempo && primaFine == f.partenza - 1;
        if (primaRigaTempo) {
            // The same control bytes may stand between the two lines of a time.
            qsizetype inizioSeconda = primaFine + 1;
            while (inizioSeconda < buffer.size() && ByteDiControllo(buffer.at(inizioSeconda)))
                ++inizioSeconda;
            const qsizetype lunghezzaSeconda = f.tempo - f.partenza;
            const qsizetype seconda = buffer.indexOf(f.fine, inizioSeconda);
            if (seconda >= 0 && seconda + 1 - inizioSeconda == lunghezzaSeconda) {
                impulsi.push_back({ImpulsoOnline::Tipo::Tempo, buffer.left(f.partenza)});
                buffer.remove(0, seconda + 1);
                continue;
            }
            // The second line is coming.
            if (seconda < 0 && buffer.size() - inizioSeconda < lunghezzaSeconda) break;
            // A second line of another length: the first line goes, the rest is looked at anew.
            scarta(primaFine + 1);
            continue;
        }
        const auto eLettera = [&](char c) { return c == f.letteraPartenza || c == f.letteraTempo; };
        if (!eLettera(buffer.at(0))) {
            // Printable stray bytes before a line: dropped up to the next line letter or through
            // the next line end, whichever comes first.
            qsizetype k = 1;
            while (k < buffer.size() && !eLettera(buffer.at(k)) && buffer.at(k) != f.fine) ++k;
            scarta(k < buffer.size() && buffer.at(k) == f.fine ? k + 1 : k);
            continue;
        }
        if (primaFine < 0 && buffer.size() < f.partenza) break; // the line is coming
        if (primaFine >= 0) {
            scarta(primaFine + 1);
            continue;
        }
        // No line end yet: wait for it unless the line is already longer than any impulse line.
        if (buffer.size() <= f.partenza) break;
        scarta(buffer.size());
    }
    return impulsi;
}

std::optional<Centesimi> TempoDiCorsa(const QByteArray &riga, ModelloCronometro modello)
{
    const int o = FormatoDi(modello).ore;
    if (riga.size() < o + 11) return std::nullopt;
    const int ore = Cifre(riga, o, 2);
    const int minuti = Cifre(riga, o + 3, 2);
    const int secondi = Cifre(riga, o + 6, 2);
    const int centesimi = Cifre(riga, o + 9, 2);
    if (ore < 0 || minuti < 0 || minuti > 59 || secondi < 0 || secondi > 59 || centesimi < 0)
        return std::nullopt;
    return Centesimi(((ore * 60 + minuti) * 60 + secondi) * 100 + centesimi);
}

QString TabellonePartenza(const QString &numero)
{
    return QStringLiteral("PAR") + numero.rightJustified(3, u' ').right(3);
}

QString TabelloneInProva(const QString &numero)
{
    return QStringLiteral("IN") + numero.rightJustified(4, u' ').right(4);
}

QString TabelloneTempo(Centesimi trascorso, Precisione precisione)
{
    const QString segno = trascorso < 0 ? QStringLiteral("-") : QString();
    const Centesimi t = std::abs(trascorso);
    const QString secondi = segno + QString::number(t / 100);
    switch (precisione) {
    case Precisione::Secondo: return secondi.rightJustified(6, u' ');
    case Precisione::Decimo:
        return (secondi + u'.' + QString::number(t % 100 / 10)).rightJustified(7, u' ');
    case Precisione::Centesimo:
        return (secondi + u'.' + QString::number(t % 100).rightJustified(2, u'0'))
            .rightJustified(7, u' ');
    case Precisione::Minuto:
    case Precisione::Nessuna: break;
    }
    return QString(6, u' ');
}

QString TabellonePenalita(double totale)
{
    return QStringLiteral("P") + Numero(totale).rightJustified(5, u' ').right(5);
}

QString TestoPenalitaOnline(double penalita)
{
    return Numero(penalita);
}
