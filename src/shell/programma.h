#pragma once
// The run of the program, from the start window to the end of the main window.

// Application name, Italian number format, message boxes. Call right after QApplication.
void PreparaApplicazione();
// Refuses a second running copy, shows the start window, then the main window until it closes.
// Returns the program's exit code.
int AvviaTarvo();
