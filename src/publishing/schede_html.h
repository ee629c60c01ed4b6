#pragma once
// The score cards of the published site: one page per crew of the work table Schede, named after
// the crew number, written in one pass over the table in crew and test order.

#include <QString>
#include <QVariant>
#include <functional>

class SchedeCostruite;

// The file name of a crew's card page in "files", from its number as Schede and Equipaggi hold
// it: the card's writer and every link to a card take it from here. Numbers equal as SQLite
// orders them (db::ConfrontaValori: 3 and 3.0) get one name, all others different names, whatever
// they are: texts ("1b", "1/2", "..", ""), reals, numbers beyond 32 bits, Null. A name is one
// plain entry of a folder, at most 104 characters, of letters, digits and "-_~.+" only, so a
// link reaches it as written.
QString NomePaginaScheda(const QVariant &numero);

// cartella receives the pages; stato is told the number of each crew before its card is
// written; nomeCodificato is the event name as the frame shows it. The rows are those of the
// cards of the build, in the order a read of the table gives them; without cards, the table's.
// Throws ErrorePubblicazione.
void ScriviSchede(const QString &cartella, const QString &nomeCodificato, const SchedeCostruite *schede,
                  const std::function<void(const QVariant &numero)> &stato);

// The card's total: the sum of test penalties after the factors plus the additional penalties,
// to three decimals with a half going to the even digit.
double TotaleScheda(double penalita, double aggiuntive);
