/*
 * Date and time both derive from one shared instant, invalid at start, so the real clock answers.
 */
#include "platform/orologio.h"

namespace {
QDateTime fisso;
}

QDateTime Adesso() { return fisso.isValid() ? fisso : QDateTime::currentDateTime(); }
QDate Oggi() { return Adesso().date(); }
void ImpostaOrologio(const QDateTime &istante) { fisso = istante; }
