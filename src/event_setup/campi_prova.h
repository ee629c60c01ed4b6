#pragma once
// The refusal of a test as the wizard's test step and the test editor tell it: critical box,
// title "Impossibile Aggiungere", the focus on the time box when no time was typed.

#include "event_setup/prove_manifestazione.h"

class QLineEdit;

// true when there is no refusal; otherwise tells it and returns false.
bool ProvaAccettata(const std::optional<RifiutoProva> &rifiuto, QLineEdit *tempo);
