/*
 * Finds a column in the schema, ignoring letter case, and returns the schema's own spelling rather
 * than the caller's text.
 */
#include "registration/colonne.h"

#include "shell/db.h"
#include "shell/schema.h"

QString ColonnaVerificata(const QString &tabella, const QString &campo)
{
    for (const TabellaSchema &t : SchemaTabelle()) {
        if (t.nome.compare(tabella, Qt::CaseInsensitive) != 0) continue;
        for (const ColonnaSchema &c : t.colonne)
            if (c.nome.compare(campo, Qt::CaseInsensitive) == 0) return c.nome;
    }
    // Reached for an unknown table as well as an unknown column.
    throw db::Errore(-1, QStringLiteral("Campo sconosciuto: ") + tabella + QLatin1Char('.') + campo);
}
