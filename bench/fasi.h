#pragma once
#include "banco.h"

// The bench's phases in the order they run.
std::vector<Fase> FasiBanco();
// Closes what the phases left open (windows), before the application ends.
void ChiudiFasi();
