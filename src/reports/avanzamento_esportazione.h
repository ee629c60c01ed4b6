#pragma once
// The window that a spreadsheet export shows while it works: what it does and a bar of the rows
// read, then written.

#include "reports/excel/esporta_excel.h"

// The display of one export: nothing for the first ritardoMs, then the window, until the display
// is destroyed.
AvanzamentoEsportazione AperturaFinestraAvanzamento(int ritardoMs);

// Gives every export of the program that window, shown as soon as the export starts: its query
// alone may take seconds.
void InstallaAvanzamentoEsportazioni();
