/*
 * Carries rows of one table from an exported copy into the live one. The constructor settles once
 * which columns come over and prepares a single insert; leggi then reads the copy's rows and
 * aggiungi writes them one at a time. The order of the column names fixed at construction is the
 * order in which values must be bound.
 */
#include "exchange/travaso.h"

#include "shell/schema.h"

#include <QSqlRecord>

namespace {

// Answers from the program's own schema, ignoring case; an unknown table or column counts as one
// that accepts Null.
bool nonNulla(const QString &tabella, const QString &colonna)
{
    for (const TabellaSchema &t : SchemaTabelle()) {
        if (t.nome.compare(tabella, Qt::CaseInsensitive) != 0) continue;
        for (const ColonnaSchema &c : t.colonne)
            if (c.nome.compare(colonna, Qt::CaseInsensitive) == 0)
                return QByteArray(c.tipo).contains("NOT NULL");
    }
    return false;
}

QString virgolette(const QString &nome) { return QLatin1Char('"') + nome + QLatin1Char('"'); }

} // namespace

RigheCopia::RigheCopia(QSqlQuery query) : query_(std::move(query))
{
    const QSqlRecord r = query_.record();
    for (int i = 0; i < r.count(); ++i) indici_.insert(r.fieldName(i).toLower(), i);
}

QVariant RigheCopia::valore(const QString &colonna) const { return valore(indice(colonna)); }

Travaso::Travaso(const CopiaEsportata &copia, const QString &tabella,
                 const QStringList &riferimenti, const std::vector<CampoCopiato> &campi)
    : copia_(copia), tabella_(tabella), ordine_(copia.ordineAggiunta(tabella)),
      riferimenti_(int(riferimenti.size()))
{
    QStringList nomi;
    for (const QString &r : riferimenti) nomi << virgolette(r);
    for (const CampoCopiato &c : campi) {
        Colonna col{c.nome, std::nullopt, nonNulla(tabella, c.nome)};
        // The probe may be another column, or sit in another table, than the field itself: its
        // absence marks the whole copy as older.
        const bool vecchia =
            !c.sonda.isEmpty() &&
            !copia.haColonna(c.tabellaSonda.isEmpty() ? tabella : c.tabellaSonda, c.sonda);
        if (vecchia) {
            // Skipped before its name reaches the insert, so the live table's default applies;
            // binding a Null here would override that default.
            if (!c.sostituto.isValid()) continue;
            col.fisso = c.sostituto;
        } else {
            copia.richiediColonna(tabella, c.nome);
        }
        nomi << virgolette(c.nome);
        colonne_.push_back(col);
    }
    QStringList segnaposti;
    for (qsizetype i = 0; i < nomi.size(); ++i) segnaposti << QStringLiteral("?");
    // The caller's references come first in the column list, then the copied fields, with one
    // placeholder for each.
    inserimento_.emplace(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                             .arg(tabella, nomi.join(QLatin1Char(',')),
                                  segnaposti.join(QLatin1Char(','))));
}

// Table, condition and order are pasted into the SQL as text; the values alone are bound.
RigheCopia Travaso::leggi(const QString &condizione, const QVariantList &valori) const
{
    return RigheCopia(db::esegui(QStringLiteral("SELECT * FROM %1 WHERE %2 ORDER BY %3")
                                     .arg(tabella_, condizione, ordine_),
                                 valori, copia_.conn()));
}

qint32 Travaso::aggiungi(const RigheCopia &riga, const QVariantList &riferimenti)
{
    Q_ASSERT(riferimenti.size() == riferimenti_);
    QVariantList valori = riferimenti;
    for (const Colonna &c : colonne_) {
        QVariant v = c.fisso ? *c.fisso : riga.valore(c.nome);
        // Covers a Null read from the copy as well as a Null substitute, either of which would
        // make the insert fail on a NOT NULL column.
        if (c.obbligatoria && v.isNull()) v = 0;
        valori << v;
    }
    inserimento_->esegui(valori);
    return qint32(inserimento_->ultimoId());
}
