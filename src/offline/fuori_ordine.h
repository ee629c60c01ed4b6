#pragma once
// The times the memory's order does not vouch for. The printer keeps its passages as they come,
// so a run's times never go back; a time that does (or one that stands where a time that does
// could stand instead) is not in every longest run of times that never goes back, and is set
// aside. A single time changed by a minute or more stands out; which of two neighbours is wrong
// is not guessed: when either could be, both are set aside.

#include <QtGlobal>
#include <vector>

// u: one run's times as numbers, in the memory's order (carried on past midnight by the caller).
// Element i is true when u[i] is missing from at least one of the longest subsequences of u that
// never go back (each time no less than the one before: equal times may follow each other), false
// when every such subsequence holds it. Fewer than two times: none is set aside. O(n log n).
std::vector<bool> FuoriOrdine(const std::vector<qint64> &u);
