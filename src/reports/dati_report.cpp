#include "reports/dati_report.h"

#include "reports/layout.h"

#include <QLocale>
#include <QSqlRecord>

namespace report {

Riga::Riga(QStringList nomi, QVariantList valori) : nomi_(std::move(nomi)), valori_(std::move(valori))
{
}

const QVariant *Riga::valore(const QString &nome) const
{
    for (qsizetype i = 0; i < nomi_.size(); ++i)
        if (nomi_.at(i).compare(nome, Qt::CaseInsensitive) == 0) return &valori_.at(i);
    return nullptr;
}

QList<Riga> RigheDaQuery(QSqlQuery &query)
{
    const QSqlRecord rec = query.record();
    QStringList nomi;
    for (int i = 0; i < rec.count(); ++i) nomi << rec.fieldName(i);
    QList<Riga> righe;
    while (query.next()) {
        QVariantList valori;
        valori.reserve(rec.count());
        for (int i = 0; i < rec.count(); ++i) valori << query.value(i);
        righe << Riga(nomi, valori);
    }
    return righe;
}

QList<Gruppo> Raggruppa(const QList<Riga> &righe, const QStringList &colonne)
{
    QList<Gruppo> gruppi;
    QHash<QString, qsizetype> indice; // key of the combination -> its group
    for (const Riga &r : righe) {
        QVariantList chiave;
        for (const QString &c : colonne) {
            const QVariant *v = r.valore(c);
            if (!v)
                throw ErroreReport(ErroreReport::CampoMancante,
                                   QStringLiteral("Campo '%1' non trovato nei dati").arg(c));
            chiave << *v;
        }
        // Null and the empty text are different combinations, so the key keeps the type too.
        QString testoChiave;
        for (const QVariant &v : chiave)
            testoChiave += QString::number(v.isNull() ? -1 : v.typeId()) + QLatin1Char(':')
                           + v.toString() + QChar(0x1F);
        auto it = indice.constFind(testoChiave);
        if (it == indice.constEnd()) {
            it = indice.insert(testoChiave, gruppi.size());
            gruppi.append(Gruppo{Riga(colonne, chiave), {}});
        }
        gruppi[*it].figli << r;
    }
    return gruppi;
}

QString TestoValore(const QVariant &valore)
{
    if (valore.isNull() || !valore.isValid()) return QString();
    switch (valore.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        QLocale loc;
        loc.setNumberOptions(QLocale::OmitGroupSeparator);
        return loc.toString(valore.toDouble(), 'g', 15);
    }
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return QString::number(valore.toLongLong());
    default:
        return valore.toString();
    }
}

} // namespace report
