#pragma once
// The schema of the event database: every table, column, index and delete rule, as data. A new
// file gets all of it; an older file gets what it lacks (a column is looked for by name without
// regard to case), in one transaction, so it is either brought fully up to date or left as it was.
// A later column is added here and nowhere else: every existing file picks it up at the next start.

#include <QString>
#include <QStringList>
#include <vector>

// Column names are those the program's queries use; "Not" (crew notes) is an SQL keyword and is
// written [Not] in queries.
struct ColonnaSchema {
    QString nome;
    const char *tipo; // the SQLite declaration after the name
};

struct TabellaSchema {
    QString nome;
    std::vector<ColonnaSchema> colonne; // the first one is the key
};

const std::vector<TabellaSchema> &SchemaTabelle();

// Brings the database of Conn() up to the current schema and returns the statements it ran
// (none on a current file). Throws db::Errore; nothing is changed then.
QStringList AggiornaStruttura();
