#pragma once
// The score cards of the published site: one page per crew of the work table Schede, named after
// the crew number, written in one pass over the table in crew and test order.

#include <QString>
#include <functional>

class SchedeCostruite;

// cartella receives the pages; stato is told the number of each crew before its card is
// written; nomeCodificato is the event name as the frame shows it. The rows are those of the
// cards of the build, in the order a read of the table gives them; without cards, the table's.
// Throws ErrorePubblicazione.
void ScriviSchede(const QString &cartella, const QString &nomeCodificato, const SchedeCostruite *schede,
                  const std::function<void(qint32 numero)> &stato);

// The card's total: the sum of test penalties after the factors plus the additional penalties,
// to three decimals with a half going to the even digit.
double TotaleScheda(double penalita, double aggiuntive);
