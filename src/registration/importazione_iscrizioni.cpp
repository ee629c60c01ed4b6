/*
 * Turns a block of sheet rows into crew records in separate passes. ControllaIntervallo tests the
 * raw text of the boxes, ControllaNumeri the crew numbers, ControllaDati the remaining values, and
 * ImportaDati writes. Checks and writing share the same cell tests through valoreCampo and intero,
 * so a value that was listed as a fault is also one that is not stored. ImportaDati does not
 * repeat the searches for repeated or already registered numbers, so ControllaNumeri has to pass
 * first.
 */
#include "registration/importazione_iscrizioni.h"

#include "platform/orologio.h"
#include "registration/campi_importazione.h"
#include "registration/equipaggi.h"
#include "shell/db.h"
#include "shell/manifestazione.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QSet>

#include <cmath>
#include <limits>

namespace {

// ControllaNumeri reports the first three phases in turn, each counting again from 1 up to the
// number of rows.
const QString FaseNumeri = QStringLiteral("Controllo Numeri...");
const QString FaseDoppi = QStringLiteral("Controllo per Numeri Doppi...");
const QString FaseIscritti = QStringLiteral("Controllo Equipaggi Già Iscritti...");
const QString FaseDati = QStringLiteral("Controllo Integrità dei Dati...");
const QString FaseImportazione = QStringLiteral("Importazione dei Dati...");

// The callback is optional; calling an empty std::function would throw.
void avanza(const Avanzamento &a, const QString &fase, qint64 valore, qint64 massimo)
{
    if (a) a(fase, int(valore), int(massimo));
}

// A whole number the way the sheet's number is compared and stored: halves to the even
// neighbour; nothing when it does not fit a crew number.
std::optional<qint32> intero(double v)
{
    const double r = std::nearbyint(v);
    // The range is tested on the double, since converting an out-of-range value to an integer is
    // undefined. 12.5 gives 12 and 13.5 gives 14.
    if (!std::isfinite(r) || r < std::numeric_limits<qint32>::min()
        || r > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(r);
}

// Both ends count: rows 2 to 11 are 10 rows.
qint64 righe(const ParametriImportazione &p) { return p.ultimaRiga - p.primaRiga + 1; }

// Row numbers past what a sheet can have read empty cells.
int rigaFoglio(qint64 riga) { return int(qMin<qint64>(riga, std::numeric_limits<int>::max())); }

// A column that was not mapped comes out as 0, which is no sheet column, so callers test
// colonne.contains first for the optional fields. Num is read without that test and must be
// mapped.
QVariant cellaDi(const FoglioExcel &f, const ParametriImportazione &p, qint64 riga, const char *colonna)
{
    return f.cella(rigaFoglio(riga), p.colonne.value(QLatin1String(colonna)));
}

std::optional<QString> sesso(const QVariant &cella)
{
    // Just the first character decides, in either case: "femmina" gives F. The text is not
    // trimmed, so a leading space makes the cell fail.
    const QString iniziale = TestoCella(cella).left(1).toUpper();
    if (iniziale == QLatin1String("F") || iniziale == QLatin1String("M")) return iniziale;
    return std::nullopt;
}

std::optional<int> anno(const QVariant &cella)
{
    const auto n = NumeroCella(cella);
    // The limits apply before rounding, so 1849.6 is refused although it would round to 1850. The
    // upper one moves with the current date: during 2025 the last year accepted is 2005.
    if (!n || *n < 1850 || *n > Oggi().year() - 20) return std::nullopt;
    return int(std::nearbyint(*n));
}

// The value a field gets from its cell, or nothing when the cell fails the field's test (the
// same test that lists the fault).
std::optional<QVariant> valoreCampo(const CampoImportazione &c, const QVariant &cella)
{
    // Empty and unreadable cells both end up as nothing here; ControllaDati tells them apart
    // itself, because an empty cell is no fault.
    if (CellaVuota(cella) || ValoreNonLeggibile(cella)) return std::nullopt;
    switch (c.prova) {
    case ProvaValore::Nessuna: return QVariant(TestoCella(cella));
    case ProvaValore::Data:
        if (const auto d = DataCella(cella)) return QVariant(*d);
        return std::nullopt;
    case ProvaValore::Sesso:
        if (const auto s = sesso(cella)) return QVariant(*s);
        return std::nullopt;
    case ProvaValore::Anno:
        if (const auto a = anno(cella)) return QVariant(*a);
        return std::nullopt;
    case ProvaValore::Numero:
        if (const auto n = NumeroCella(cella)) return QVariant(qint64(std::nearbyint(*n)));
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

bool CellaVuota(const QVariant &cella)
{
    // A text made of spaces is not empty: it goes on to the field's test.
    return !cella.isValid() || (cella.typeId() == QMetaType::QString && cella.toString().isEmpty());
}

std::optional<double> NumeroCella(const QVariant &cella)
{
    if (cella.typeId() == QMetaType::Double) return cella.toDouble();
    if (cella.typeId() != QMetaType::QString) return std::nullopt;
    const QString testo = cella.toString().trimmed();
    bool ok = false;
    // The program's own locale (decimal comma) first, then the point.
    double v = QLocale().toDouble(testo, &ok);
    if (!ok) v = QLocale::c().toDouble(testo, &ok);
    // QLocale also reads words such as "inf" and "nan" as numbers; they are refused here.
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<QString> DataCella(const QVariant &cella)
{
    const QString formato = QStringLiteral("dd/MM/yyyy");
    if (cella.typeId() == QMetaType::QDate) return cella.toDate().toString(formato);
    if (cella.typeId() == QMetaType::QDateTime) return cella.toDateTime().date().toString(formato);
    if (cella.typeId() != QMetaType::QString) return std::nullopt;
    QString testo = cella.toString().trimmed();
    // One separator leaves two formats to try: 5-3-1984 and 5.3.1984 both become 5/3/1984.
    testo.replace(QLatin1Char('-'), QLatin1Char('/')).replace(QLatin1Char('.'), QLatin1Char('/'));
    for (const char *f : {"d/M/yyyy", "d/M/yy"}) {
        QDate d = QDate::fromString(testo, QLatin1String(f));
        if (!d.isValid()) continue;
        // A two-digit year is read in 1930..2029.
        if (QLatin1String(f).endsWith(QLatin1String("/yy")) && d.year() < 1930) d = d.addYears(100);
        // Day and month come out padded: 5/3/29 gives 05/03/2029, while 5/3/30 gives 05/03/1930.
        return d.toString(formato);
    }
    return std::nullopt;
}

QString TestoCella(const QVariant &cella)
{
    switch (cella.typeId()) {
    case QMetaType::Double: {
        const double v = cella.toDouble();
        // Whole numbers lose their decimals, 12.0 giving "12"; the size test comes first to keep
        // the cast to qint64 within range.
        if (std::fabs(v) < 1e15 && v == std::trunc(v)) return QString::number(qint64(v));
        // Fifteen significant digits hide binary noise: 0.30000000000000004 is shown as 0,3.
        return QString::number(v, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
    }
    case QMetaType::QDate:
    case QMetaType::QDateTime: return DataCella(cella).value_or(QString());
    default: return cella.toString();
    }
}

QString ControllaIntervallo(const QString &primaRiga, const QString &ultimaRiga,
                            const QString &colonnaNumero)
{
    if (primaRiga.isEmpty() || ultimaRiga.isEmpty())
        return QStringLiteral("La Prima e l'Ultima Riga Devono Essere Specificate");
    // Digits only, of any length: compared as numbers without overflowing.
    const auto numero = [](QString s) {
        while (s.size() > 1 && s.startsWith(QLatin1Char('0'))) s.remove(0, 1);
        return s;
    };
    const QString a = numero(primaRiga), b = numero(ultimaRiga);
    // Without leading zeros the longer number is the larger, and at equal length text order is
    // numeric order: 99 against 100 is settled by length, 120 against 119 by text. Equal rows pass
    // and mean a single row.
    if (b.size() < a.size() || (b.size() == a.size() && b < a))
        return QStringLiteral("La Prima Riga Deve Essere Minore dell'Ultima Riga");
    if (colonnaNumero.isEmpty())
        return QStringLiteral("La Colonna del Numero dell'Equipaggio è Obbligatoria");
    return {};
}

QString ControllaNumeri(const FoglioExcel &foglio, const ParametriImportazione &p, qint32 idMan,
                        const Avanzamento &avanzamento)
{
    const qint64 n = righe(p);
    QList<qint32> numeri;
    for (qint64 riga = p.primaRiga; riga <= p.ultimaRiga; ++riga) {
        const QVariant cella = cellaDi(foglio, p, riga, "Num");
        const QString r = QString::number(riga);
        if (CellaVuota(cella)) return QStringLiteral("Il Numero Equipaggio alla Riga n. ") + r + QStringLiteral(" è MANCANTE");
        const auto v = NumeroCella(cella);
        const auto numero = v ? intero(*v) : std::nullopt;
        if (!numero) return QStringLiteral("Il Numero Equipaggio alla Riga n. ") + r + QStringLiteral(" NON è Corretto");
        numeri << *numero;
        avanza(avanzamento, FaseNumeri, numeri.size(), n);
    }

    // The first number, in sheet order, that occurs again further down.
    QHash<qint32, int> volte;
    // Counting comes before the search so that the number reported is the one that appears first:
    // for 7, 3, 3, 7 it is 7, whereas stopping at the first repetition met would name 3.
    for (qint32 numero : numeri) ++volte[numero];
    for (qsizetype i = 0; i < numeri.size(); ++i) {
        avanza(avanzamento, FaseDoppi, i + 1, n);
        if (volte.value(numeri[i]) > 1)
            return QStringLiteral("L'Equipaggio n.") + QString::number(numeri[i])
                   + QStringLiteral(" Compare due Volte nel Foglio di Excel");
    }

    QSet<qint64> iscritti;
    // A NULL number would be read as 0 and make crew 0 look registered, hence the condition in the
    // query.
    QSqlQuery q = db::esegui(QStringLiteral("SELECT Num FROM Equipaggi WHERE IDMan_FK=? AND Num IS NOT NULL"), {idMan});
    while (q.next()) iscritti.insert(q.value(0).toLongLong());
    for (qsizetype i = 0; i < numeri.size(); ++i) {
        avanza(avanzamento, FaseIscritti, i + 1, n);
        if (iscritti.contains(numeri[i]))
            return QStringLiteral("L'Equipaggio n.") + QString::number(numeri[i]) + QStringLiteral(" è Già Iscritto");
    }
    return {};
}

QStringList ControllaDati(const FoglioExcel &foglio, const ParametriImportazione &p,
                          const Avanzamento &avanzamento)
{
    // The fields with a test first, in their order; then a cell the workbook holds but that could
    // not be read, in any other field: it is not written, so it is listed like a value that
    // fails its test.
    QList<const CampoImportazione *> campi(CampiControllati().begin(), CampiControllati().end());
    // Num is left to ControllaNumeri. The list holds addresses of the table's entries, so the
    // table must stay in place while this function runs.
    for (const CampoImportazione &c : CampiImportazione())
        if (!c.errore && QLatin1String(c.colonna) != QLatin1String("Num")) campi << &c;
    QStringList errori;
    qint64 k = 0;
    for (qint64 riga = p.primaRiga; riga <= p.ultimaRiga; ++riga) {
        avanza(avanzamento, FaseDati, ++k, righe(p));
        for (const CampoImportazione *c : campi) {
            if (!p.colonne.contains(QLatin1String(c->colonna))) continue;
            const QVariant cella = cellaDi(foglio, p, riga, c->colonna);
            if (CellaVuota(cella) || valoreCampo(*c, cella)) continue;
            // Unreadable is decided first, which gives a message to fields that have none of their
            // own.
            const QString errore = ValoreNonLeggibile(cella)
                                       ? QStringLiteral(" --> ") + QString::fromUtf8(c->etichetta) + QStringLiteral(" NON Leggibile")
                                       : QString::fromUtf8(c->errore);
            // The number is quoted as the sheet shows it, not rounded as it will be stored.
            errori << QStringLiteral("Equipaggio n. ") + TestoCella(cellaDi(foglio, p, riga, "Num")) + errore;
        }
    }
    return errori;
}

int ImportaDati(const FoglioExcel &foglio, const ParametriImportazione &p, qint32 idMan,
                const Avanzamento &avanzamento)
{
    // Read once, so the whole import follows the same setting.
    const bool ragAuto = LeggiRagAuto(idMan);
    db::Transazione t;
    int scritti = 0;
    for (qint64 riga = p.primaRiga; riga <= p.ultimaRiga; ++riga) {
        avanza(avanzamento, FaseImportazione, scritti + 1, righe(p));
        const auto numero = NumeroCella(cellaDi(foglio, p, riga, "Num"));
        const auto num = numero ? intero(*numero) : std::nullopt;
        // The checks came first; a sheet that does not pass them is not written at all.
        if (!num) throw db::Errore(-1, QStringLiteral("Numero equipaggio non valido alla riga ") + QString::number(riga));
        // Both keys start at 0, so the record carries them even when no group is worked out below.
        QVariantMap campi{{QStringLiteral("Num"), *num},
                          {QStringLiteral("IDGru_FK"), 0},
                          {QStringLiteral("IDSqu_FK"), 0}};
        for (const CampoImportazione &c : CampiImportazione()) {
            const QString colonna = QLatin1String(c.colonna);
            // Num is skipped because the rounded number is already in the map and the cell's own
            // value would replace it.
            if (colonna == QLatin1String("Num") || !p.colonne.contains(colonna)) continue;
            if (const auto v = valoreCampo(c, cellaDi(foglio, p, riga, c.colonna))) campi.insert(colonna, *v);
        }
        // This waits until the fields are gathered, as the group depends on Ann; a year that was
        // missing or failed its test leaves the group at 0.
        if (ragAuto && campi.contains(QStringLiteral("Ann")))
            campi[QStringLiteral("IDGru_FK")] = GruppoPerAnno(idMan, campi.value(QStringLiteral("Ann")).toInt());
        InserisciEquipaggio(idMan, campi);
        ++scritti;
    }
    // Reached after the last row; an exception from any row leaves the function before the commit.
    t.commit();
    return scritti;
}
