#include "timing/record_cronometro.h"

#include <algorithm>

#include <QHash>
#include <QScopeGuard>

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

// The time field that starts at position da, as hh:mm:ss:cc; empty when the line is too short to
// hold it to the hundredth (a CP540's finer decimals are no part of it).
QString OrarioDa(const QByteArray &riga, qsizetype da)
{
    if (da < 0 || riga.size() - da < 11) return {};
    char orario[11];
    for (int i = 0; i < 11; ++i) {
        const char c = riga[da + i];
        orario[i] = i % 3 == 2 ? ':' : c == ' ' ? '0' : c;
    }
    return QString::fromLatin1(orario, 11);
}

// A line (without its line end) rid of the control bytes the line picked up: all of them before
// its first character, and inside it all but the TAB and CR that a CP540 line carries.
QByteArray SenzaControlli(const QByteArray &riga, ModelloCronometro modello)
{
    // Most lines carry none: they are used as they stand, not copied.
    if (std::none_of(riga.cbegin(), riga.cend(), ByteDiControllo)
        || (modello == ModelloCronometro::CP540 && riga.endsWith('\r')
            && std::none_of(riga.cbegin(), riga.cend() - 1, ByteDiControllo)))
        return riga;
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
bool NumeroAllineato(QByteArrayView campo)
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
    return NumeroAllineato(QByteArrayView(riga).sliced(f.inizioNumero, 4));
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

// A CP540 time field of blanks and "0.00000", without the separators of a time of day: the
// running time zero of a start impulse, which the printer stamps, never a time of day (midnight
// keeps its separators). The line is its crew's passage without a time.
bool TempoZero(const QByteArray &riga, ModelloCronometro modello)
{
    static const QByteArray zero = QByteArray(7, ' ') + "0.00000";
    const Formato &f = FormatoDi(modello);
    return modello == ModelloCronometro::CP540 && riga.mid(f.inizioOrario, f.lunghezzaOrario) == zero;
}

void RecordIntero(const QByteArray &riga, ModelloCronometro modello, QList<RecordCronometro> &record)
{
    if (riga.front() != FormatoDi(modello).lettera) return; // another kind of record
    const QString numero = NumeroDaRiga(riga, modello);
    const QString orario = OrarioDaRiga(riga, modello);
    if (!CampoNumero(numero)) {
        // The printer's own headings have no crew and no time: they are no passage. A time
        // without a readable crew is one passage of a crew nobody can tell.
        if (OrarioDelGiorno(orario, ConCentesimi::Si)) {
            record.append(Illeggibile(riga));
            record.last().letture << numero;
        }
        return;
    }
    record.append(Passaggio(numero, orario, OrarioDelGiorno(orario, ConCentesimi::Si) && !TempoZero(riga, modello)));
    if (modello == ModelloCronometro::CP540) record.last().sequenza = QString::fromLatin1(riga.mid(8, 4));
    const Formato &f = FormatoDi(modello);
    QByteArray resto = riga.left(modello == ModelloCronometro::CP540 ? TabCP540 : riga.size());
    resto.remove(f.inizioOrario, 11).remove(f.inizioNumero, 4);
    record.last().resto = QString::fromLatin1(resto);
}

// How far a damaged line may differ in length from a record and still be taken for one.
constexpr qsizetype ScartoLunghezza = 3;

// Where the line's start and where its line end put a record's fields.
QList<qsizetype> Spostamenti(const QByteArray &riga, const Formato &f)
{
    const qsizetype fine = riga.size() - (f.lunghezza - 1);
    return fine != 0 ? QList<qsizetype>{0, fine} : QList<qsizetype>{0};
}

// What a CP540 prints in the two characters before its number field (its channel), as the
// download's whole lines show it: digits, or a blank just before the field. A damaged line's field
// is read in place only beside what the whole lines print there; with no whole line, beside
// digits. A byte doubled inside the field then puts beside its last four characters what the
// layout has there only when the field's first character is such, and the reading where the
// line's start puts the field says otherwise.
struct PrimaDelNumero {
    bool cifre[2] = {false, false}, bianchi[2] = {false, false};
    bool ammesso(int k, char c) const
    {
        const bool cifra = c >= '0' && c <= '9';
        if (!cifre[k] && !bianchi[k]) return cifra;
        return (cifre[k] && cifra) || (bianchi[k] && c == ' ');
    }
};

// Whether the record's fixed characters after the number field stand where the line puts them
// when the field begins at inizioNumero + o (as many as the line holds): a CP520's blanks around
// its channel, a CP540's blanks around its sequence and channel. A byte lost or gained before
// them moves them, so a field read where they are out of place is another field's characters.
bool DopoCampoAlSuoPosto(const QByteArray &riga, ModelloCronometro modello, qsizetype o)
{
    const bool cp540 = modello == ModelloCronometro::CP540;
    static const QList<int> bianchi520{11, 14}, canale520{12, 13};
    static const QList<int> bianchi540{7, 12, 15}, canale540{13, 14};
    const auto in = [&](int i) { return i + o >= 0 && i + o < riga.size(); };
    for (int i : cp540 ? bianchi540 : bianchi520)
        if (in(i) && riga[i + o] != ' ') return false;
    for (int i : cp540 ? canale540 : canale520)
        if (in(i) && (riga[i + o] == ' ' || ByteDiControllo(riga[i + o]))) return false;
    return true;
}

// The record's fixed characters before the field stand where the line puts them: a CP520's
// blanks around its four digits, a CP540's two characters as the download's whole lines print them.
bool PrimaDelCampoAlSuoPosto(const QByteArray &riga, ModelloCronometro modello, qsizetype o,
                             const PrimaDelNumero &cp540)
{
    const auto in = [&](int i) { return i + o >= 0 && i + o < riga.size(); };
    if (modello == ModelloCronometro::CP540) {
        for (int k = 0; k < 2; ++k)
            if (!in(k + 1) || !cp540.ammesso(k, riga[k + 1 + o])) return false;
        return true;
    }
    static const QList<int> bianchi520{1, 6}, cifre520{2, 3, 4, 5};
    for (int i : bianchi520)
        if (!in(i) || riga[i + o] != ' ') return false;
    for (int i : cifre520)
        if (!in(i) || riga[i + o] < '0' || riga[i + o] > '9') return false;
    return true;
}

// The character just before the field: a CP520's blank, what a CP540's whole lines print there.
bool Accanto(const QByteArray &riga, ModelloCronometro modello, qsizetype o, const PrimaDelNumero &cp540)
{
    const qsizetype i = FormatoDi(modello).inizioNumero - 1 + o;
    if (i < 0 || i >= riga.size()) return false;
    return modello == ModelloCronometro::CP540 ? cp540.ammesso(1, riga[i]) : riga[i] == ' ';
}

// What could be read of the number field where the line's start and where its line end put it
// (as much of the field as the line holds there), only where the record's fixed characters
// after the field, or before it, stand in place: digits, or the blanks of a line without a
// number; anything else there read nothing. intero: the number a field shows right-aligned with
// the layout in place on both sides of it, as the printer wrote it, when no other reading differs
// from it; -1 otherwise.
QStringList Letture(const QByteArray &riga, ModelloCronometro modello, const PrimaDelNumero &cp540, int &intero)
{
    const Formato &f = FormatoDi(modello);
    QStringList letture;
    intero = -1;
    for (qsizetype o : Spostamenti(riga, f)) {
        const bool dopo = DopoCampoAlSuoPosto(riga, modello, o);
        const bool prima = PrimaDelCampoAlSuoPosto(riga, modello, o, cp540);
        if (!dopo && !prima) continue;
        const qsizetype da = std::max<qsizetype>(0, f.inizioNumero + o);
        const qsizetype a = std::min<qsizetype>(riga.size(), f.inizioNumero + o + 4);
        const QByteArray campo = da < a ? riga.mid(da, a - da) : QByteArray();
        if (std::any_of(campo.cbegin(), campo.cend(), [](char c) { return c >= '0' && c <= '9'; })
            || campo == "    "
            || (campo.size() == 4 && std::count_if(campo.cbegin(), campo.cend(), [](char c) { return c != ' '; }) == 1))
            letture << QString::fromLatin1(campo);
        // The printer sends blanks, never a leading zero: "  02" is a damaged field. Four
        // blanks are a line without a number (0).
        if (intero < 0 && dopo && Accanto(riga, modello, o, cp540) && campo.size() == 4
            && (campo == "    " || (CampoCifre(campo) && NumeroAllineato(campo) && !campo.trimmed().startsWith('0'))))
            intero = campo.trimmed().toInt();
    }
    for (const QString &l : std::as_const(letture))
        if (intero >= 0 && l.trimmed() != (intero > 0 ? QString::number(intero) : QString())) intero = -1;
    return letture;
}

// Before the first whole record the printer prints its headings, whose text is its own: there a
// line counts as a passage only when it has a number field or a time of day where a record has
// them, or about a record's length as it came (control bytes a burst left in it counted).
bool SembraPassaggio(const QByteArray &riga, qsizetype ricevuti, ModelloCronometro modello)
{
    const Formato &f = FormatoDi(modello);
    for (qsizetype n : {riga.size(), ricevuti})
        if (std::abs(n - (f.lunghezza - 1)) <= ScartoLunghezza) return true;
    for (qsizetype o : Spostamenti(riga, f)) {
        const qsizetype da = std::max<qsizetype>(0, f.inizioNumero + o);
        const qsizetype a = std::min<qsizetype>(riga.size(), f.inizioNumero + o + 4);
        const QByteArray campo = da < a ? riga.mid(da, a - da) : QByteArray();
        // The blanks beside it must be there too: a heading's short text may hold a digit
        // where a number field would start.
        bool bianchi = true;
        for (int i : BianchiAccanto(modello))
            if (i + o < 0 || i + o >= riga.size() || riga[i + o] != ' ') bianchi = false;
        if (CampoCifre(campo) && bianchi) return true;
        if (f.inizioOrario + o >= 0 && OrarioDelGiorno(OrarioDa(riga, f.inizioOrario + o), ConCentesimi::Si))
            return true;
    }
    return false;
}

// Of the separators the printers put in a time field ("08:53:34.34"), how many stand in the
// field that starts at da.
int SeparatoriAlPosto(const QByteArray &riga, qsizetype da)
{
    int n = 0;
    for (const auto &[i, c] : {std::pair{2, ':'}, std::pair{5, ':'}, std::pair{8, '.'}})
        n += da + i < riga.size() && riga[da + i] == c;
    return n;
}

// The time a damaged line's time field reads whole: measured back from its line end first (a byte
// lost or gained before the field leaves it there), else from its start. Measured back from the
// end of a line of another length than a record's, a field with its separators out of place, but
// for one a fault hit, is other characters (a cut line's number and channel read as a time of day).
QString OrarioLetto(const QByteArray &riga, ModelloCronometro modello, bool troncata)
{
    const Formato &f = FormatoDi(modello);
    QList<qsizetype> spostamenti = Spostamenti(riga, f);
    if (troncata) spostamenti = {0};
    std::reverse(spostamenti.begin(), spostamenti.end());
    for (qsizetype o : spostamenti) {
        const qsizetype da = f.inizioOrario + o;
        const QString orario = da >= 0 ? OrarioDa(riga, da) : QString();
        if (OrarioDelGiorno(orario, ConCentesimi::Si) && (o == 0 || SeparatoriAlPosto(riga, da) >= 2)) return orario;
    }
    return {};
}

RecordCronometro Danneggiata(const QByteArray &riga, ModelloCronometro modello, bool troncata,
                             const PrimaDelNumero &cp540)
{
    RecordCronometro r = Illeggibile(riga);
    r.letture = Letture(riga, modello, cp540, r.numeroIntero);
    r.piuRighe = riga.size() > FormatoDi(modello).lunghezza - 1 + ScartoLunghezza;
    r.pezzo = riga.size() < FormatoDi(modello).lunghezza - 1 - ScartoLunghezza;
    r.troncata = troncata;
    r.orarioLetto = OrarioLetto(riga, modello, troncata);
    return r;
}

// The text a CP520 prints after the last line of its memory, without a line end.
const QByteArray ChiusuraCP520 = QByteArrayLiteral("END OF MEMORY");
constexpr qsizetype LunghezzaFineCP540 = 12; // "DE nn" TAB, four hex digits, CR LF

int Differenze(const char *a, const char *b, qsizetype n)
{
    int d = 0;
    for (qsizetype i = 0; i < n; ++i) d += a[i] != b[i];
    return d;
}

// The end record of every run: the run asked is not known here, and one byte of it may be hit.
const QList<QByteArray> &RecordFineTutti()
{
    static const QList<QByteArray> tutti = [] {
        QList<QByteArray> t;
        for (int m = 0; m < 100; ++m) t << RecordFineCP540(QString::number(m));
        return t;
    }();
    return tutti;
}

bool QuasiFineCP540(const char *dodici)
{
    // Its fixed bytes first: a data line never comes within one byte of them.
    static const QByteArray modello = RecordFineCP540(QStringLiteral("0"));
    int fisse = 0;
    for (int i : {0, 1, 2, 5, 10, 11}) fisse += dodici[i] != modello[i];
    if (fisse > 1) return false;
    for (const QByteArray &fine : RecordFineTutti())
        if (Differenze(dodici, fine.constData(), LunghezzaFineCP540) <= 1) return true;
    return false;
}

// The last place where the printer's closing text stands, one byte of it possibly changed (a
// flipped bit may even turn it into a line end): -1 when there is none.
qsizetype Chiusura(const QByteArray &testo, ModelloCronometro modello, qsizetype da = 0)
{
    const bool cp540 = modello == ModelloCronometro::CP540;
    const qsizetype n = cp540 ? LunghezzaFineCP540 : ChiusuraCP520.size();
    for (qsizetype p = testo.size() - n; p >= da; --p) {
        const char *qui = testo.constData() + p;
        if (cp540 ? QuasiFineCP540(qui) : Differenze(qui, ChiusuraCP520.constData(), n) <= 1)
            return p;
    }
    return -1;
}

// The exchange's own lines, found by what they say, not by counting line ends: the acceptance
// that opens a CP540 run and the closing text of either printer. The data lie between.
struct Cornice {
    qsizetype inizio = 0; // the first data byte
    qsizetype fine = 0;   // the first byte of the closing text (the end when there is none)
    qsizetype dopo = 0;   // the first byte after it
};

Cornice CorniceDi(const QByteArray &testo, ModelloCronometro modello)
{
    Cornice c;
    const bool cp540 = modello == ModelloCronometro::CP540;
    if (cp540 && testo.startsWith(RigaAccettazioneCP540())) c.inizio = RigaAccettazioneCP540().size();
    const qsizetype chiusura = Chiusura(testo, modello, c.inizio);
    c.fine = chiusura >= 0 ? chiusura : testo.size();
    c.dopo = chiusura >= 0 ? chiusura + (cp540 ? LunghezzaFineCP540 : ChiusuraCP520.size())
                           : testo.size();
    return c;
}

// What the download's whole CP540 lines print before their number field.
PrimaDelNumero PrimaDelNumeroDi(const QByteArray &testo, const Cornice &c)
{
    PrimaDelNumero p;
    constexpr ModelloCronometro cp540 = ModelloCronometro::CP540;
    const Formato &f = FormatoDi(cp540);
    qsizetype inizio = c.inizio;
    for (qsizetype fine = testo.indexOf(f.fineRiga, inizio); fine >= 0 && fine < c.fine;
         inizio = fine + 1, fine = testo.indexOf(f.fineRiga, inizio)) {
        const QByteArray riga = SenzaControlli(QByteArray::fromRawData(testo.constData() + inizio, fine - inizio), cp540);
        const qsizetype da = riga.size() - (f.lunghezza - 1);
        if (da < 0) continue;
        const QByteArray coda = riga.sliced(da);
        if (coda.front() != f.lettera || !LayoutIntero(coda, cp540)) continue;
        for (int k = 0; k < 2; ++k) {
            const char ch = coda[k + 1];
            if (ch >= '0' && ch <= '9') p.cifre[k] = true;
            else if (ch == ' ') p.bianchi[k] = true;
        }
    }
    return p;
}

// Where the data stand: still among the headings (with the ones printed so far), or past them,
// with a heading met again between the lines waiting for the next record.
struct StatoRighe {
    PrimaDelNumero cp540;
    bool intestazione = true;
    QList<QByteArray> intestazioni;
    bool nuovaSerie = false;
};

// A line's text as a heading is remembered and compared: as it came, control bytes and the
// blanks that pad it to the printer's width included (a byte hit among them is one byte off,
// not a new text), its line end's bytes apart.
QByteArray TestoIntestazione(const QByteArray &grezza)
{
    qsizetype inizio = 0, fine = grezza.size();
    while (inizio < fine && (grezza[inizio] == '\r' || grezza[inizio] == '\n')) ++inizio;
    while (fine > inizio && (grezza[fine - 1] == '\r' || grezza[fine - 1] == '\n')) --fine;
    return grezza.sliced(inizio, fine - inizio);
}

// Two texts alike but for one byte changed, lost or gained.
bool UnByteFuori(QByteArrayView a, QByteArrayView b)
{
    if (a.size() == b.size()) return Differenze(a.data(), b.data(), a.size()) <= 1;
    // A byte lost or gained: the longer text less one byte is the shorter.
    const QByteArrayView lungo = a.size() > b.size() ? a : b, corto = a.size() > b.size() ? b : a;
    if (lungo.size() - corto.size() != 1) return false;
    qsizetype i = 0;
    while (i < corto.size() && corto[i] == lungo[i]) ++i;
    return corto.sliced(i) == lungo.sliced(i + 1);
}

// A heading text shorter than this (noise among the headings) is a heading only whole: one byte
// off it is any short fragment.
constexpr qsizetype IntestazioneCorta = 5;

// A text that follows a CP520's closing text on its line and is the next print's heading, though
// never met before (the capture lost the first): long enough, with no passage's look, nor a
// record's start (its letter and a blank: the next print's first line, cut). The closing text,
// one byte off at most at the line's start, says already that a print ended there.
bool NuovaIntestazione(const QByteArray &resto, ModelloCronometro modello)
{
    const QByteArray riga = SenzaControlli(resto, modello);
    const char lettera = FormatoDi(modello).lettera;
    return riga.trimmed().size() >= IntestazioneCorta && !riga.startsWith(QByteArray(1, lettera) + ' ')
           && !SembraPassaggio(riga, resto.size(), modello);
}

// A heading of a new run between the lines: one the printer printed before its data, alone on
// its line, one byte of it possibly hit (changed, lost or gained) here or where it was first
// printed (as the closing text is found): no data line comes within a byte of a heading's text. A text of a few bytes (noise
// among the headings) is a heading only whole: one byte off it is any short fragment.
bool Intestazione(const QByteArray &grezza, const StatoRighe &stato)
{
    const QByteArray t = TestoIntestazione(grezza);
    if (t.trimmed().isEmpty()) return false;
    return std::any_of(stato.intestazioni.cbegin(), stato.intestazioni.cend(), [&t](const QByteArray &h) {
        if (std::min(h.trimmed().size(), t.trimmed().size()) < IntestazioneCorta) return h == t;
        return UnByteFuori(h, t);
    });
}

// The closing text of a print met between the lines, the memory printed again after it: a
// CP520's at the line's start, one byte of it hit (changed, lost or gained), nothing after it but
// blanks or a heading of the printer's (the next print's, on the same line for want of a line
// end); a CP540's end record alone on its line, one byte of it changed, or the acceptance that
// opens the next download. No passage, and the next print is a new run.
QByteArray IntestazioneDopoLaChiusura(const QByteArray &grezza, const StatoRighe &stato, ModelloCronometro modello);

bool ChiusuraTraLeRighe(const QByteArray &grezza, const StatoRighe &stato, ModelloCronometro modello)
{
    const QByteArray t = TestoIntestazione(grezza);
    if (modello == ModelloCronometro::CP540) {
        if (t == TestoIntestazione(RigaAccettazioneCP540())) return true;
        const QByteArray fine = t + "\r\n";
        return fine.size() == LunghezzaFineCP540 && QuasiFineCP540(fine.constData());
    }
    const qsizetype n = ChiusuraCP520.size();
    for (qsizetype lunga = n - 1; lunga <= n + 1 && lunga <= t.size(); ++lunga) {
        if (!UnByteFuori(QByteArrayView(t).first(lunga), ChiusuraCP520)) continue;
        const QByteArray resto = t.sliced(lunga);
        if (resto.trimmed().isEmpty() || Intestazione(resto, stato)) return true;
    }
    return !IntestazioneDopoLaChiusura(grezza, stato, modello).isEmpty();
}

// After a CP520's closing text on its line, the next print's heading where the capture lost the
// first (see ChiusuraTraLeRighe): the text that follows it, or empty.
QByteArray IntestazioneDopoLaChiusura(const QByteArray &grezza, const StatoRighe &stato, ModelloCronometro modello)
{
    if (modello == ModelloCronometro::CP540) return {};
    const QByteArray t = TestoIntestazione(grezza);
    const qsizetype n = ChiusuraCP520.size();
    // Its length as it came: whole (a byte changed at most) before a byte lost or gained, else a
    // byte of it lost would leave its last in the heading, and the heading's first would be
    // taken for a byte gained.
    for (qsizetype lunga : {n, n - 1, n + 1}) {
        if (lunga > t.size() || !UnByteFuori(QByteArrayView(t).first(lunga), ChiusuraCP520)) continue;
        const QByteArray resto = t.sliced(lunga);
        return resto.trimmed().isEmpty() || Intestazione(resto, stato) || !NuovaIntestazione(resto, modello)
                   ? QByteArray()
                   : resto;
    }
    return {};
}

// The closing text met here ends the print of the last line, where that line is the print's.
void ChiusaQui(const StatoRighe &stato, QList<RecordCronometro> &record)
{
    if (!stato.nuovaSerie && !record.isEmpty()) record.back().primaDellaChiusura = true;
}

// Where a print stopped within a line and the next began at once, the next one's heading (a
// CP540's acceptance) ends the line the cut one began: where that heading starts in the line, or
// -1. A heading of a few bytes only whole, as between the lines.
qsizetype TestaIncollata(const QByteArray &grezza, const StatoRighe &stato, ModelloCronometro modello)
{
    const QByteArray t = TestoIntestazione(grezza);
    const auto dopo = [&t](const QByteArray &h) {
        return t.size() > h.size() && t.endsWith(h) ? t.size() - h.size() : qsizetype(-1);
    };
    if (modello == ModelloCronometro::CP540)
        if (const qsizetype p = dopo(TestoIntestazione(RigaAccettazioneCP540())); p >= 0) return p;
    for (const QByteArray &h : stato.intestazioni)
        if (h.trimmed().size() >= IntestazioneCorta)
            if (const qsizetype p = dopo(h); p >= 0) return p;
    return -1;
}

// Whether a line's last bytes are a whole record, measured from its line end.
bool CodaIntera(const QByteArray &grezza, ModelloCronometro modello)
{
    const QByteArray riga = SenzaControlli(grezza, modello);
    const qsizetype prima = riga.size() - (FormatoDi(modello).lunghezza - 1);
    return prima >= 0 && LayoutIntero(riga.sliced(prima), modello);
}

// One line of the data (its line end excluded) as it came, control bytes included.
void Riga(const QByteArray &grezza, ModelloCronometro modello, StatoRighe &stato,
          QList<RecordCronometro> &record, bool troncata = false)
{
    const Formato &f = FormatoDi(modello);
    bool &intestazione = stato.intestazione;
    if (!troncata && !intestazione && Intestazione(grezza, stato)) {
        stato.nuovaSerie = true;
        return;
    }
    if (!troncata && !intestazione && ChiusuraTraLeRighe(grezza, stato, modello)) {
        // A CP540's acceptance there opens another download: it closes no print.
        const bool accettazione = modello == ModelloCronometro::CP540
                                  && TestoIntestazione(grezza) == TestoIntestazione(RigaAccettazioneCP540());
        if (!accettazione) ChiusaQui(stato, record);
        stato.nuovaSerie = true;
        // A heading never met: the lines up to the next print's first record are its heading,
        // as at the download's start.
        if (const QByteArray nuova = IntestazioneDopoLaChiusura(grezza, stato, modello); !nuova.isEmpty()) {
            stato.intestazioni << nuova;
            intestazione = true;
        }
        return;
    }
    // Not where the cut line is its print's first (a print stopped within its first line holds
    // no run of its own: the next print is the memory again from the line it cut).
    if (const qsizetype testa = troncata || intestazione || stato.nuovaSerie || CodaIntera(grezza, modello)
                                    ? -1
                                    : TestaIncollata(grezza, stato, modello);
        testa > 0) {
        // The bytes before the heading are a line cut short (a whole one where only the line end
        // was lost), of the run it stood in; the print after the heading is a new run. Cut bytes
        // that hold the whole time field (a CP540's finer decimals too) and read a time there
        // close no run: the heading is bytes of their line.
        const QByteArray prima = TestoIntestazione(grezza).left(testa);
        const bool campo = prima.size() >= f.inizioOrario + f.lunghezzaOrario;
        if (const bool intera = CodaIntera(prima, modello);
            intera || !campo || OrarioLetto(prima, modello, true).isEmpty()) {
            Riga(prima, modello, stato, record, !intera);
            stato.nuovaSerie = true;
            return;
        }
    }
    const qsizetype prima0 = record.size();
    const auto segna = qScopeGuard([&] {
        if (stato.nuovaSerie && record.size() > prima0) {
            record[prima0].nuovaSerie = true;
            stato.nuovaSerie = false;
        }
    });
    const QByteArray riga = SenzaControlli(grezza, modello);
    // A fragment that may hold part of a passage is a damaged passage whatever its length: once
    // the data have begun, anything but a line end's own bytes; among the headings, what has a
    // record's look.
    // A line of blanks (a line the printer fed) holds nothing; noise that wiped a line leaves its
    // own bytes.
    const bool bianca = std::all_of(grezza.cbegin(), grezza.cend(),
                                    [](char c) { return c == ' ' || c == '\r' || c == '\n'; });
    const auto frammento = [&](const QByteArray &pezzo, qsizetype ricevuti, const QByteArray &testo) {
        if (pezzo.trimmed().isEmpty() && (ricevuti <= 2 || bianca)) return;
        if (intestazione && !SembraPassaggio(pezzo, ricevuti, modello)) {
            if (!troncata && !testo.isEmpty()) stato.intestazioni << testo;
            // After a line the capture began within, the heading begins a new run: that line
            // was the end of a print before it.
            if (!record.isEmpty() && !testo.trimmed().isEmpty()) stato.nuovaSerie = true;
            return;
        }
        record.append(Danneggiata(pezzo, modello, troncata, stato.cp540));
    };
    // Measured from its line end, a whole record is the line's last bytes: what stands before
    // them is noise, or a line whose own end was lost.
    const qsizetype prima = riga.size() - (f.lunghezza - 1);
    const QByteArray coda = prima >= 0 && !troncata
                                ? QByteArray::fromRawData(riga.constData() + prima, riga.size() - prima)
                                : QByteArray();
    const bool intera = !coda.isEmpty() && LayoutIntero(coda, modello);
    if (intera && coda.front() == f.lettera) {
        // A CP520's closing text has no line end of its own: a print started again at once,
        // without its heading, puts its first line on the closing text's line. The memory
        // printed again is a new run, and the closing text no fragment of a passage.
        if (prima > 0 && !intestazione && modello == ModelloCronometro::CP520
            && ChiusuraTraLeRighe(riga.left(prima), stato, modello)) {
            ChiusaQui(stato, record);
            stato.nuovaSerie = true;
        }
        else if (prima > 0)
            frammento(riga.left(prima), prima, riga.left(prima).trimmed());
        RecordIntero(coda, modello, record);
        intestazione = false;
        return;
    }
    // Another kind of line only when it stands alone: bytes before a record letter may turn
    // the last bytes of a passage into its look.
    if (intera && prima == 0 && AltroRecord(coda, modello)) {
        intestazione = false;
        return;
    }
    frammento(riga, grezza.size(), TestoIntestazione(grezza));
}

// Where a CP520's closing text at the line's start (one byte of it hit) ends, or -1.
qsizetype DopoLaChiusura(const QByteArray &t, ModelloCronometro modello)
{
    if (modello == ModelloCronometro::CP540) return -1;
    const qsizetype n = ChiusuraCP520.size();
    for (qsizetype lunga = n - 1; lunga <= n + 1 && lunga <= t.size(); ++lunga)
        if (UnByteFuori(QByteArrayView(t).first(lunga), ChiusuraCP520)) return lunga;
    return -1;
}

// A capture begun late lacks the printer's first heading, yet the printer prints it again
// between the lines (a day begun, a print started again). A text alone on its line that has no
// passage's look and comes twice or more is such a heading: noise does not repeat itself byte
// for byte, and a damaged passage keeps a passage's look.
QList<QByteArray> IntestazioniRipetute(const QByteArray &testo, const Cornice &c, ModelloCronometro modello)
{
    const Formato &f = FormatoDi(modello);
    QHash<QByteArray, int> volte;
    const StatoRighe vuoto;
    qsizetype inizio = c.inizio;
    for (qsizetype fine = testo.indexOf(f.fineRiga, inizio); fine >= 0 && fine < c.fine;
         inizio = fine + 1, fine = testo.indexOf(f.fineRiga, inizio)) {
        const QByteArray grezza = QByteArray::fromRawData(testo.constData() + inizio, fine - inizio);
        // After a closing text, the next print's heading on its line.
        QByteArray t = TestoIntestazione(grezza);
        if (const qsizetype dopo = DopoLaChiusura(t, modello); dopo >= 0) t = t.sliced(dopo);
        else if (ChiusuraTraLeRighe(grezza, vuoto, modello)) continue;
        const QByteArray riga = SenzaControlli(t, modello);
        if (riga.trimmed().size() < IntestazioneCorta || SembraPassaggio(riga, t.size(), modello)) continue;
        ++volte[t];
    }
    QList<QByteArray> ripetute;
    for (auto i = volte.cbegin(); i != volte.cend(); ++i)
        if (i.value() >= 2) ripetute << i.key();
    std::sort(ripetute.begin(), ripetute.end());
    return ripetute;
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
    return OrarioDa(riga, f.inizioOrario);
}

QList<RecordCronometro> EstraiRecordCronometro(const QByteArray &testo, ModelloCronometro modello)
{
    const Formato &f = FormatoDi(modello);
    const Cornice c = CorniceDi(testo, modello);
    QList<RecordCronometro> record;
    StatoRighe stato;
    if (modello == ModelloCronometro::CP540) stato.cp540 = PrimaDelNumeroDi(testo, c);
    stato.intestazioni = IntestazioniRipetute(testo, c, modello);
    qsizetype inizio = c.inizio;
    for (qsizetype fine = testo.indexOf(f.fineRiga, inizio); fine >= 0 && fine < c.fine;
         inizio = fine + 1, fine = testo.indexOf(f.fineRiga, inizio))
        Riga(QByteArray::fromRawData(testo.constData() + inizio, fine - inizio), modello, stato,
             record);
    // What follows the last line end before the closing text is a line cut short.
    if (inizio < c.fine) Riga(testo.mid(inizio, c.fine - inizio), modello, stato, record, true);
    if (c.fine < testo.size()) ChiusaQui(stato, record);
    // After the closing text the printer sends nothing: what came there is told, as no passage.
    const QByteArray dopo = SenzaControlli(testo.mid(c.dopo), modello).trimmed();
    if (!dopo.isEmpty()) {
        RecordCronometro r = Illeggibile(dopo);
        r.dopoChiusura = true;
        record.append(r);
    }
    return record;
}

bool ScaricoCP540Chiuso(const QByteArray &buffer, const QString &manche)
{
    const QByteArray fine = RecordFineCP540(manche);
    // What may follow the end record is less than a line: a download that went on after bytes
    // looking like it is not over.
    const qsizetype da =
        std::max<qsizetype>(0, buffer.size() - fine.size() - (FormatoCP540.lunghezza - 1));
    for (qsizetype p = buffer.size() - fine.size(); p >= da; --p)
        if (Differenze(buffer.constData() + p, fine.constData(), fine.size()) <= 1) return true;
    return false;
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
