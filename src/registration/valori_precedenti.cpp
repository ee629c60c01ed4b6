#include "registration/valori_precedenti.h"

#include "registration/colonne.h"
#include "shell/db.h"

namespace {
QString consultaValori(const QString &tabella, const QString &campo)
{
    // The table name is checked together with the column.
    const QString colonna = ColonnaVerificata(tabella, campo);
    return QStringLiteral("SELECT DISTINCT [%1] FROM [%2] WHERE [%1] IS NOT NULL AND [%1]<>'' "
                          "ORDER BY [%1]")
        .arg(colonna, tabella);
}
} // namespace

QString PiegaMaiuscole(const QString &testo) { return testo.toCaseFolded(); }

bool IniziaCon(const QString &testo, const QString &prefisso)
{
    return PiegaMaiuscole(testo).startsWith(PiegaMaiuscole(prefisso));
}

QStringList ValoriPrecedenti(const QString &tabella, const QString &campo)
{
    QSqlQuery q = db::esegui(consultaValori(tabella, campo));
    QStringList valori;
    while (q.next()) valori << q.value(0).toString();
    return valori;
}

QString CompletamentoDa(const QString &tabella, const QString &campo, const QString &prefisso)
{
    if (prefisso.isEmpty()) return {};
    QSqlQuery q = db::esegui(consultaValori(tabella, campo));
    while (q.next()) {
        const QString v = q.value(0).toString();
        if (IniziaCon(v, prefisso)) return v;
    }
    return {};
}
