/*
 * Turns database records into spreadsheet cells on the sheet held by the shared Passata. Plain
 * records go through ScriviCelle, which follows a table of columns and rules. Team blocks and time
 * sheets have their own functions, because one record there may need extra rows or numbered test
 * columns. SquadreDellaManifestazione has to fill the team names before PerSquadre looks them up.
 * The Prove functions and the row functions share one Prospetto per layout, so headings and times
 * land in the same columns.
 */
#include "reports/excel/righe_excel.h"

#include "shell/database.h"
#include "shell/db.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>

namespace excel {

namespace {

constexpr int B = 2, C = 3, D = 4, E = 5, F = 6, G = 7;

// The field itself: a number stays a number, null leaves the cell empty.
QVariant campo(const QSqlRecord &r, const char *nome) { return r.value(QLatin1String(nome)); }

QString testo(const QSqlRecord &r, const char *nome) { return TestoValore(campo(r, nome)); }

// The value becomes text through TestoValore first, so a null field arrives as an empty text
// wrapped in TestoForzato and not as a null QVariant.
TestoForzato forzato(const QSqlRecord &r, const char *nome) { return {testo(r, nome)}; }

// The order must match the crew headings that PerSquadre writes from column C: Num., Pen.,
// Conducente, Navigatore, Veicolo. Moving a field here means moving its heading there.
const std::vector<CellaRecord> celleEquipaggioSquadra = {{C, Regola::Campo, "Num"},
                                                         {D, Regola::Penalita, "Pen"},
                                                         {E, Regola::Campo, "Con"},
                                                         {F, Regola::Campo, "Nav"},
                                                         {G, Regola::Campo, "Vei"}};

// Where the test slots and the crew's columns of a time sheet or test classification go.
struct Prospetto {
    int slot;               // tests it shows
    int colonnaPrimoSlot;   // column of slot 1
    const char *identificativi[4]; // fields of columns B, C, ... (nullptr ends)
    int colonnaPenAgg;
    int colonnaPen;
};

// Ten slots from column 5 fill columns 5 to 14, so the two penalty columns start at 15. A change
// to the slot count or to the first column has to move them too.
constexpr Prospetto prospettoTempi = {10, E, {"Num", "Equ", "Vei", nullptr}, 15, 16};
// Fifteen slots from column 3 end at column 17, just before the penalties.
constexpr Prospetto prospettoCompresso = {15, C, {"Num", nullptr}, 18, 19};
// All four identifiers are in use here, so no nullptr ends the list; the bound of 4 in
// rigaProspetto stops the loop.
constexpr Prospetto classificaProva = {10, F, {"Pos", "Num", "Equ", "Vei"}, 16, 17};

QString slot(const char *radice, int k) { return QLatin1String(radice) + QString::number(k); }

void provePerSlot(Passata &p, const QSqlRecord &primo, const Prospetto &s)
{
    // Every record carries the same tests: the first one gives the headings.
    for (int k = 1; k <= s.slot; ++k) {
        // Slots count from 1: slot 3 of prospettoTempi goes to column 5 + 3 - 1 = 7.
        const int col = s.colonnaPrimoSlot + k - 1;
        p.foglio.scrivi(6, col, primo.value(slot("Nom", k)));
        p.foglio.scrivi(7, col, primo.value(slot("TImp", k)));
    }
}

void rigaProspetto(Passata &p, const QSqlRecord &r, const Prospetto &s)
{
    Foglio &f = p.foglio;
    const int n = p.riga();
    // Stops at the first nullptr or after four fields, whichever comes first.
    for (int i = 0; i < 4 && s.identificativi[i]; ++i) f.scrivi(n, B + i, campo(r, s.identificativi[i]));
    f.scrivi(n, s.colonnaPenAgg, campo(r, "PenAgg"));
    for (int k = 1; k <= s.slot; ++k) f.scrivi(n, s.colonnaPrimoSlot + k - 1, r.value(slot("Net", k)));
    // PenAgg and the Net times keep the type of their field, while Pen is written as forced text.
    f.scrivi(n, s.colonnaPen, forzato(r, "Pen"));
}

} // namespace

// Null is tested before the type, since a null number would otherwise come out as 0. Fifteen
// significant digits drop the binary tail of a double: 0.1 + 0.2 reads as 0.3, with the decimal
// sign of the default locale.
QString TestoValore(const QVariant &valore)
{
    if (valore.isNull()) return QString();
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    switch (valore.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return locale.toString(valore.toDouble(), 'g', 15);
    case QMetaType::Int:
    case QMetaType::LongLong:
        return locale.toString(valore.toLongLong());
    default:
        return valore.toString();
    }
}

// Takes day, month and year in that order, split by a slash, dot or hyphen: 5.3.07 becomes
// 05/03/2007. A text that fits the pattern but names no real day, such as 31/2/2020, comes back
// unchanged, as does a year of three digits.
QString TestoData(const QVariant &valore)
{
    const QString s = TestoValore(valore);
    static const QRegularExpression forma(
        QStringLiteral("^\\s*(\\d{1,2})[/.-](\\d{1,2})[/.-](\\d{2}|\\d{4})\\s*$"));
    const QRegularExpressionMatch m = forma.match(s);
    if (!m.hasMatch()) return s;
    int anno = m.captured(3).toInt();
    // Two-digit years: 00-29 this century, 30-99 the last.
    if (m.captured(3).size() == 2) anno += anno < 30 ? 2000 : 1900;
    const QDate data(anno, m.captured(2).toInt(), m.captured(1).toInt());
    return data.isValid() ? data.toString(QStringLiteral("dd/MM/yyyy")) : s;
}

void ScriviCelle(Foglio &f, int riga, const QSqlRecord &r, const std::vector<CellaRecord> &celle)
{
    for (const CellaRecord &c : celle) {
        switch (c.regola) {
        case Regola::Campo: f.scrivi(riga, c.colonna, campo(r, c.campo)); break;
        case Regola::Testo: f.scrivi(riga, c.colonna, testo(r, c.campo)); break;
        case Regola::Coppia:
            // A null part counts as the empty text: a missing first name leaves the blank.
            f.scrivi(riga, c.colonna, testo(r, c.campo) + QLatin1Char(' ') + testo(r, c.secondo));
            break;
        case Regola::Forzato: f.scrivi(riga, c.colonna, forzato(r, c.campo)); break;
        case Regola::Data: f.scrivi(riga, c.colonna, TestoData(campo(r, c.campo))); break;
        // Null and text that is no number also convert to 0, so they too leave the cell empty.
        case Regola::SeNonZero:
            f.scrivi(riga, c.colonna, campo(r, c.campo).toDouble() != 0 ? campo(r, c.campo) : QVariant());
            break;
        case Regola::Penalita:
            // Only the exact value counts as excluded here; the constant is a whole number that a
            // double holds exactly, so == is reliable. PerSquadre tests a team's total with >=
            // instead.
            if (campo(r, c.campo).toDouble() == PenalitaEsclusione)
                f.scrivi(riga, c.colonna, QStringLiteral("ESCLUSO"));
            else
                f.scrivi(riga, c.colonna, forzato(r, c.campo));
            break;
        }
    }
}

namespace righe {







// Loads the names of the current event's teams by id, so PerSquadre needs no query for each team.
// The record is not used, and a database error passes on to the caller.
void SquadreDellaManifestazione(Passata &p, const QSqlRecord &)
{
    QSqlQuery q = db::esegui(QStringLiteral("SELECT IDSqu, Nom FROM Squadre WHERE IDMan_FK=?"),
                             {IDManCorrente});
    while (q.next()) p.squadre.insert(q.value(0).toInt(), q.value(1).toString());
}

// Opens a block whenever the team id differs from the previous record's, so records must arrive
// grouped by team: a team that came back later would get a second block. With the first record of
// a team at row 10, the team goes to row 10, the headings to 11 and the crew to 12. The crew's own
// row is not counted here.
void PerSquadre(Passata &p, const QSqlRecord &r)
{
    Foglio &f = p.foglio;
    const qint32 squadra = campo(r, "Squ").toInt();
    if (squadra != p.squadraPrecedente) {
        // The team's row: its place, its total and its name, framed all round, bold and centred.
        const int n = p.riga();
        f.scrivi(n, B, campo(r, "Pos"));
        // Into the first cell of C:D, so the merge keeps it in sight.
        if (campo(r, "PenSqu").toDouble() >= PenalitaEsclusione)
            f.scrivi(n, C, QStringLiteral("ESCLUSA"));
        else
            f.scrivi(n, C, campo(r, "PenSqu"));
        // A team gone from Squadre still gets its block, with no name.
        f.scrivi(n, E, p.squadre.value(squadra));
        p.squadraPrecedente = squadra;
        f.bordiRiga(n, B, G, true);
        f.unisci(n, C, D);
        f.unisci(n, E, G);
        f.allinea(n, B, G, Allineamento::Centro);
        f.grassetto(n, B, G);

        // The team's row is used up; p.riga() must be read again to get the heading row.
        ++p.contatore;
        const int h = p.riga();
        const char *titoli[] = {"Num.", "Pen.", "Conducente", "Navigatore", "Veicolo"};
        for (int i = 0; i < 5; ++i) f.scrivi(h, C + i, QString::fromLatin1(titoli[i]));
        f.bordiRiga(h, C, G);
        f.allinea(h, C, G, Allineamento::Centro);
        f.corsivo(h, C, G);
        // Moves past the headings, so that the crew below is not written over them.
        ++p.contatore;
    }
    ScriviCelle(f, p.riga(), r, celleEquipaggioSquadra);
}

void ProveProspettoTempi(Passata &p, const QSqlRecord &r) { provePerSlot(p, r, prospettoTempi); }
void ProveProspettoTempiCompresso(Passata &p, const QSqlRecord &r)
{
    provePerSlot(p, r, prospettoCompresso);
}
void ProveClassificaProva(Passata &p, const QSqlRecord &r) { provePerSlot(p, r, classificaProva); }

void ProspettoTempi(Passata &p, const QSqlRecord &r) { rigaProspetto(p, r, prospettoTempi); }
void ProspettoTempiCompresso(Passata &p, const QSqlRecord &r)
{
    rigaProspetto(p, r, prospettoCompresso);
}
void ClassificaProva(Passata &p, const QSqlRecord &r) { rigaProspetto(p, r, classificaProva); }

} // namespace righe

} // namespace excel
