#include "timing/record_cronometro.h"

#include <algorithm>

namespace {

struct Formato {
    char fineRiga;
    char lettera;
    int inizioNumero; // 0-based
    int inizioOrario;
    int lunghezzaOrario;
    int lunghezza; // a whole record line, its line end included
};

// A CP520 line: 30 characters and its CR. A CP540 line: 36 characters, TAB, four hex digits of
// the sum of the 36, CR, LF.
constexpr Formato FormatoCP520{'\r', 'T', 7, 15, 11, 31};
constexpr Formato FormatoCP540{'\n', 'A', 3, 16, 14, 43};
constexpr int TabCP540 = 36;
constexpr int CrCP540 = 41;

const Formato &FormatoDi(ModelloCronometro modello)
{
    return modello == ModelloCronometro::CP540 ? FormatoCP540 : FormatoCP520;
}

constexpr char Tab = '\t';
const QByteArray FineRiga = QByteArrayLiteral("\r\n");

QByteArray RigaRisposta(const QByteArray &testa)
{
    const QByteArray conTab = testa + Tab;
    return conTab + ChecksumCP540(conTab).toLatin1() + FineRiga;
}

QString DueCifreManche(const QString &manche)
{
    return (QStringLiteral("00") + manche).right(2);
}

// Digits and blanks only, as the printers send a crew number (blanks for a record that
// carries no number).
bool CampoNumero(const QString &campo)
{
    if (campo.isEmpty()) return false;
    for (QChar c : campo)
        if (c != u' ' && (c < u'0' || c > u'9')) return false;
    return true;
}

// The time field that starts at position da, as hh:mm:ss:cc; empty when the line is too short.
QString OrarioDa(const QByteArray &riga, qsizetype da, const Formato &f)
{
    QByteArray campo = riga.mid(da, f.lunghezzaOrario);
    if (campo.size() < f.lunghezzaOrario) return {};
    campo.replace(' ', '0');
    const QString c = QString::fromLatin1(campo);
    return c.mid(0, 2) + u':' + c.mid(3, 2) + u':' + c.mid(6, 2) + u':' + c.mid(9, 2);
}

int Valore(const QString &testo, int da)
{
    return testo.mid(da, 2).toInt();
}

// A line (without its line end) rid of the control bytes the line picked up: all of them before
// its first character, and inside it all but the TAB and CR that a CP540 line carries.
QByteArray SenzaControlli(const QByteArray &riga, ModelloCronometro modello)
{
    qsizetype da = 0;
    while (da < riga.size() && ByteDiControllo(riga[da])) ++da;
    QByteArray pulita;
    pulita.reserve(riga.size() - da);
    const bool cp540 = modello == ModelloCronometro::CP540;
    for (qsizetype i = da; i < riga.size(); ++i) {
        const char c = riga[i];
        if (!ByteDiControllo(c) || (cp540 && (c == Tab || c == '\r'))) pulita += c;
    }
    return pulita;
}

// The line (without its line end) has exactly the record layout of its model.
bool RigaIntera(const QByteArray &riga, ModelloCronometro modello)
{
    const Formato &f = FormatoDi(modello);
    if (riga.size() != f.lunghezza - 1 || riga.front() != f.lettera) return false;
    return modello == ModelloCronometro::CP520
           || (riga[TabCP540] == Tab && riga[CrCP540] == '\r');
}

// What came, for the list of the download's faults: the line without its line end, anything
// unprintable shown as "?".
QString Ricevuto(const QByteArray &riga)
{
    // The CR of a CP540 line end is no character received.
    QString testo = QString::fromLatin1(riga.endsWith('\r') ? riga.chopped(1) : riga);
    for (QChar &c : testo)
        if (ByteDiControllo(char(c.unicode()))) c = u'?';
    return testo.trimmed();
}

RecordCronometro Passaggio(const QString &numero, const QString &orario, bool valido)
{
    RecordCronometro r;
    r.numero = numero;
    r.orario = orario;
    r.valido = valido;
    return r;
}

RecordCronometro Illeggibile(const QByteArray &riga)
{
    RecordCronometro r = Passaggio({}, Ricevuto(riga), false);
    r.leggibile = false;
    return r;
}

void RecordIntero(const QByteArray &riga, ModelloCronometro modello, QList<RecordCronometro> &record)
{
    const QString numero = NumeroDaRiga(riga, modello);
    const QString orario = OrarioDaRiga(riga, modello);
    bool somma = true;
    if (modello == ModelloCronometro::CP540)
        somma = ChecksumCP540(riga.left(TabCP540 + 1)) == QLatin1String(riga.mid(TabCP540 + 1, 4));
    const bool valido = somma && OrarioDelGiornoValido(orario);
    if (!CampoNumero(numero)) {
        // The printer's own headings have no crew and no time: they are no passage. A time
        // without a readable crew is one passage of a crew nobody can tell.
        if (OrarioDelGiornoValido(orario)) record.append(Illeggibile(riga));
        return;
    }
    // A changed byte: the sum tells, but not which field; the time goes, the passage stays.
    record.append(Passaggio(numero, somma ? orario : Ricevuto(riga.left(TabCP540)), valido));
}

// A line that has lost or gained bytes: its fields may have moved. Read where the line's start
// puts them and where its line end puts them, the crew number is only believed when every
// reading agrees; the time never is. A line with neither a number nor a time in either place is
// not a record (the printer's headings).
void RigaDanneggiata(const QByteArray &riga, ModelloCronometro modello,
                     QList<RecordCronometro> &record)
{
    const Formato &f = FormatoDi(modello);
    if (riga.isEmpty() || riga.front() != f.lettera) return;
    QList<qsizetype> spostamenti{0};
    if (const qsizetype fine = riga.size() + 1 - f.lunghezza; fine != 0) spostamenti << fine;
    QStringList numeri;
    bool haOrario = false;
    for (qsizetype o : spostamenti) {
        // Position 0 is the record letter: a field read there has moved out of the line.
        if (f.inizioNumero + o >= 1 && f.inizioNumero + o + 4 <= riga.size())
            numeri << QString::fromLatin1(riga.mid(f.inizioNumero + o, 4));
        if (f.inizioOrario + o >= 1)
            haOrario = haOrario || OrarioDelGiornoValido(OrarioDa(riga, f.inizioOrario + o, f));
    }
    const auto leggibile = [&](const QString &n) {
        return CampoNumero(n) && NumeroEquipaggioRicevuto(n) == NumeroEquipaggioRicevuto(numeri[0]);
    };
    if (!haOrario && std::none_of(numeri.cbegin(), numeri.cend(), CampoNumero)) return;
    if (!numeri.isEmpty() && std::all_of(numeri.cbegin(), numeri.cend(), leggibile)) {
        record.append(Passaggio(numeri[0], Ricevuto(riga), false));
        return;
    }
    RecordCronometro illeggibile = Illeggibile(riga);
    for (const QString &n : numeri)
        if (CampoNumero(n)) illeggibile.numeriPossibili << NumeroEquipaggioRicevuto(n);
    record.append(illeggibile);
}

} // namespace

QStringList ElencoModelliCronometro()
{
    return {QStringLiteral("TAG CP520"), QStringLiteral("TAG CP540")};
}

ModelloCronometro ModelloDaPosizione(int posizione)
{
    return posizione == 1 ? ModelloCronometro::CP540 : ModelloCronometro::CP520;
}

int PosizioneModello(ModelloCronometro modello)
{
    return modello == ModelloCronometro::CP540 ? 1 : 0;
}

QString NumeroDaRiga(const QByteArray &riga, ModelloCronometro modello)
{
    return QString::fromLatin1(riga.mid(FormatoDi(modello).inizioNumero, 4));
}

QString OrarioDaRiga(const QByteArray &riga, ModelloCronometro modello)
{
    const Formato &f = FormatoDi(modello);
    return OrarioDa(riga, f.inizioOrario, f);
}

bool OrarioDelGiornoValido(const QString &orario)
{
    if (orario.size() != 11) return false;
    for (int i = 0; i < 11; ++i) {
        const bool separatore = i % 3 == 2;
        if (separatore ? orario[i] != u':'
                       : (orario[i] < u'0' || orario[i] > u'9'))
            return false;
    }
    return Valore(orario, 0) < 24 && Valore(orario, 3) < 60 && Valore(orario, 6) < 60;
}

QList<RecordCronometro> EstraiRecordCronometro(const QByteArray &testo, ModelloCronometro modello)
{
    const Formato &f = FormatoDi(modello);
    QList<RecordCronometro> record;
    qsizetype inizio = 0;
    for (qsizetype fine = testo.indexOf(f.fineRiga); fine >= 0;
         inizio = fine + 1, fine = testo.indexOf(f.fineRiga, inizio)) {
        const QByteArray riga = SenzaControlli(testo.mid(inizio, fine - inizio), modello);
        // Measured from its line end, a whole record is the line's last bytes: what stands before
        // them is noise, or a line whose own end was lost.
        const qsizetype prima = riga.size() - (f.lunghezza - 1);
        if (prima >= 0 && RigaIntera(riga.mid(prima), modello)) {
            RigaDanneggiata(riga.left(prima), modello, record);
            RecordIntero(riga.mid(prima), modello, record);
        } else {
            RigaDanneggiata(riga, modello, record);
        }
    }
    return record;
}

bool ByteDiControllo(char c)
{
    const auto b = static_cast<quint8>(c);
    return b < 0x20 || b >= 0x7F;
}

int NumeroEquipaggioRicevuto(const QString &campo)
{
    int valore = 0;
    for (QChar c : campo) {
        if (c == u' ') continue;
        if (c < u'0' || c > u'9') break;
        valore = valore * 10 + (c.unicode() - u'0');
        if (valore > 99999) break; // far beyond any crew number: stop before it overflows
    }
    return valore;
}

QString ChecksumCP540(const QByteArray &testo)
{
    quint32 somma = 0;
    for (qsizetype i = 0; i + 1 < testo.size(); ++i) somma += static_cast<quint8>(testo[i]);
    return QStringLiteral("%1").arg(somma, 4, 16, QLatin1Char('0')).toUpper();
}

QByteArray ComandoIdentificazioneCP540()
{
    return QByteArrayLiteral("#ID") + Tab + FineRiga;
}

QByteArray ComandoScaricoCP540(const QString &manche)
{
    return QByteArrayLiteral("#DL_") + manche.toLatin1() + Tab + FineRiga;
}

QByteArray RigaAccettazioneCP540()
{
    return RigaRisposta(QByteArrayLiteral("AK C"));
}

QByteArray RigaRifiutoCP540()
{
    return RigaRisposta(QByteArrayLiteral("AK F"));
}

QByteArray RecordFineCP540(const QString &manche)
{
    return RigaRisposta(QByteArrayLiteral("DE ") + DueCifreManche(manche).toLatin1());
}

bool MancheValida(const QString &manche)
{
    if (manche.isEmpty()) return false;
    for (QChar c : manche)
        if (c < u'0' || c > u'9') return false;
    bool ok = false;
    const int valore = manche.toInt(&ok);
    return ok && valore >= 1 && valore <= 99;
}

QByteArray RifinisciScaricoCP540(QByteArray buffer)
{
    for (int volte = 0; volte < 3; ++volte) {
        const qsizetype cr = buffer.indexOf('\r');
        if (cr < 0) return {};
        buffer.remove(0, cr + 2);
    }
    if (buffer.size() < 2) return {};
    buffer.chop(2);
    const qsizetype lf = buffer.lastIndexOf('\n');
    return lf < 0 ? QByteArray() : buffer.left(lf + 1);
}
