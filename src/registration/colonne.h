#pragma once
#include <QString>

// The schema's spelling of column campo of tabella, for writing into statement text; throws
// db::Errore when the schema has no such column, so no other text can reach the SQL.
QString ColonnaVerificata(const QString &tabella, const QString &campo);
