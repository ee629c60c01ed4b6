#pragma once
// Dates are stored and typed as "dd/mm/yyyy" texts.
#include <QString>

// True when testo is exactly "dd/mm/yyyy" naming a real day.
bool DataValida(const QString &testo);
