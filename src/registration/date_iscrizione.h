#pragma once
// Dates of a crew (birth, licence and policy expiry) are stored as "dd/mm/yyyy" texts; older rows
// may hold a short year ("05/03/65") or one-digit day and month ("1/2/1960").

#include "shell/date.h"

#include <QString>

// Pads the year part (after the last "/") to four digits with leading zeros; day and month are
// left alone and the year is not interpreted: "05/03/65" gives "05/03/0065", "05/03/" gives
// "05/03/0000". A text without "/" is padded as a whole ("abc" gives "0abc").
QString NormalizzaData(const QString &testo);

// The text a "##/##/####" box shows for a stored date: NormalizzaData, then a one-digit day or
// month gets its leading zero ("1/2/1960" gives "01/02/1960"). Anything else as NormalizzaData.
QString DataPerMaschera(const QString &testo);

