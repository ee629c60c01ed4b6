#pragma once
#include "banco.h"

// The offline download's assignment on memories of a field's size and beyond: computation only,
// no database, so each phase's time is the assignment's own.
std::vector<Fase> FasiScarico();
