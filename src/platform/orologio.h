#pragma once
// The one place that says what time it is, so tests can fix "now" (daily backup names, the
// vehicle-year checks, dates written into events).
#include <QDateTime>

QDateTime Adesso();
QDate Oggi();
// Tests only: an invalid value gives the real clock back.
void ImpostaOrologio(const QDateTime &istante);
