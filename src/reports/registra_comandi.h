#pragma once

// Registers the main menu's print and spreadsheet commands of the reports (start lists, penalty
// lists, classifications) and installs the print preview as the printer's presenter.
void RegistraComandiReport();
