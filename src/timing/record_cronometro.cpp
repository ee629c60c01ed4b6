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
// The text a CP520 prints after the last line of its memory, without a line end.
const QByteArray ChiusuraCP520 = QByteArrayLiteral("END OF MEMORY");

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

// The number field as the printers send it: right-aligned digits, blanks for no number.
bool NumeroAllineato(const QByteArray &campo)
{
    qsizetype i = 0;
    while (i < campo.size() && campo[i] == ' ') ++i;
    for (; i < campo.size(); ++i)
        if (campo[i] < '0' || campo[i] > '9') return false;
    return true;
}

bool CampoCifre(const QByteArray &campo)
{
    bool cifra = false;
    for (char c : campo) {
        if (c >= '0' && c <= '9') cifra = true;
        else if (c != ' ') return false;
    }
    return cifra;
}

// Where a record's blanks stand beside its number field: a CP520 sends one on either side;
// before a CP540's field stands the last digit of its channel.
QList<int> BianchiAccanto(ModelloCronometro modello)
{
    return modello == ModelloCronometro::CP540 ? QList<int>{7} : QList<int>{6, 11};
}

bool SommaGiusta(const QByteArray &riga)
{
    return ChecksumCP540(riga.left(TabCP540 + 1)) == QLatin1String(riga.mid(TabCP540 + 1, 4));
}

// The line (without its line end) has exactly a record's layout, whatever its first byte: its
// length, the blanks beside the number field and a number as the printer writes it (CP520), the
// TAB, the CR and a sum that matches (CP540). Only such a line is believed.
bool LayoutIntero(const QByteArray &riga, ModelloCronometro modello)
{
    const Formato &f = FormatoDi(modello);
    if (riga.size() != f.lunghezza - 1) return false;
    if (modello == ModelloCronometro::CP540)
        return riga[TabCP540] == Tab && riga[CrCP540] == '\r' && SommaGiusta(riga);
    for (int i : BianchiAccanto(modello))
        if (riga[i] != ' ') return false;
    return NumeroAllineato(riga.mid(f.inizioNumero, 4));
}

// A whole line of another kind the printer sends (the captures show one for each model): no
// passage. Any other first byte is a damaged record letter; a CP540's sum cannot tell, since a
// byte gained at the start of a line may leave the sum of what its line end measures unchanged.
bool AltroRecord(const QByteArray &riga, ModelloCronometro modello)
{
    return riga.front() == (modello == ModelloCronometro::CP540 ? 'B' : 'X');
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
    if (riga.front() != FormatoDi(modello).lettera) return; // another kind of record
    const QString numero = NumeroDaRiga(riga, modello);
    const QString orario = OrarioDaRiga(riga, modello);
    if (!CampoNumero(numero)) {
        // The printer's own headings have no crew and no time: they are no passage. A time
        // without a readable crew is one passage of a crew nobody can tell.
        if (OrarioDelGiornoValido(orario)) {
            record.append(Illeggibile(riga));
            record.last().letture << numero;
        }
        return;
    }
    record.append(Passaggio(numero, orario, OrarioDelGiornoValido(orario)));
}

// How far a damaged line may differ in length from a record and still be taken for one.
constexpr qsizetype ScartoLunghezza = 3;

// A line that is not provably whole. Its fields may have moved: they are looked for where the
// line's start puts them and where its line end puts them. A line with a number field or a time
// of day in one of those places, or about a record's length, is a damaged passage whatever its
// first byte, and nothing in it is believed: it carries what could be read of its number field,
// for the assignment to decide whose it may be. Anything else is no record (the headings).
void RigaDanneggiata(const QByteArray &riga, ModelloCronometro modello,
                     QList<RecordCronometro> &record, bool troncata = false)
{
    const Formato &f = FormatoDi(modello);
    const qsizetype fine = riga.size() - (f.lunghezza - 1);
    QList<qsizetype> spostamenti{0};
    if (fine != 0) spostamenti << fine;
    bool passaggio = troncata || (fine >= -ScartoLunghezza && fine <= ScartoLunghezza);
    QStringList letture;
    for (qsizetype o : spostamenti) {
        // As much of the field as the line holds there.
        const qsizetype da = std::max<qsizetype>(0, f.inizioNumero + o);
        const qsizetype a = std::min<qsizetype>(riga.size(), f.inizioNumero + o + 4);
        const QByteArray campo = da < a ? riga.mid(da, a - da) : QByteArray();
        bool bianchi = true;
        for (int i : BianchiAccanto(modello))
            if (i + o >= 0 && i + o < riga.size() && riga[i + o] != ' ') bianchi = false;
        if (CampoCifre(campo) && bianchi) passaggio = true;
        if (f.inizioOrario + o >= 0 && OrarioDelGiornoValido(OrarioDa(riga, f.inizioOrario + o, f)))
            passaggio = true;
        // Without a digit nothing of the number was read there.
        if (std::any_of(campo.cbegin(), campo.cend(), [](char c) { return c >= '0' && c <= '9'; }))
            letture << QString::fromLatin1(campo);
    }
    if (!passaggio) return;
    RecordCronometro r = Illeggibile(riga);
    r.letture = letture;
    r.troncata = troncata;
    record.append(r);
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
        const QByteArray coda = prima >= 0 ? riga.mid(prima) : QByteArray();
        if (prima >= 0 && LayoutIntero(coda, modello)
            && (coda.front() == f.lettera || AltroRecord(coda, modello))) {
            if (prima > 0) RigaDanneggiata(riga.left(prima), modello, record);
            RecordIntero(coda, modello, record);
        } else if (!riga.isEmpty()) {
            RigaDanneggiata(riga, modello, record);
        }
    }
    // What follows the last line end is a line cut short, unless it is only the closing text a
    // CP520 prints after its memory.
    QByteArray resto = SenzaControlli(testo.mid(inizio), modello);
    if (modello == ModelloCronometro::CP520 && resto.endsWith(ChiusuraCP520))
        resto.chop(ChiusuraCP520.size());
    if (!resto.trimmed().isEmpty()) RigaDanneggiata(resto, modello, record, true);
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
    // The download ends when the end record came whole: its size never varies. A data line cut
    // short before it stays, to be told.
    const qsizetype fine = RecordFineCP540(QStringLiteral("1")).size();
    if (buffer.size() < fine) return {};
    buffer.chop(fine);
    return buffer;
}
