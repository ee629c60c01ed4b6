#pragma once
// Times are typed as digits alone; the sheets lay them out as "hh:mm:ss:cc".

#include <QString>

// The text laid out with "00:00:00:00": digits alone fill the places from the right with zeros
// on the left ("930" gives "00:00:09:30"; digits beyond eight stay in the hours); an empty text
// stays empty and any other text (one that already holds colons) is left as it is.
QString FormattaOrario(const QString &testo);

// The digits of a text in their order. What a masked box holds is read by ValoreMascherato,
// not from its digits alone: their places count.
QString CifreDi(const QString &testo);
