#pragma once
#include "banco.h"

// The bench's phases in the order they run.
std::vector<Fase> FasiBanco();
