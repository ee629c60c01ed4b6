#pragma once

// Registers the main menu's print and spreadsheet commands of the reports (start lists, penalty
// lists, classifications) and installs the print preview as the printer's presenter.
void RegistraComandiReport();

// Registers the windows of the reports (test classifications and time sheets, score cards, group
// classifications) under the names the menu and its guards open them by. Called by
// RegistraComandiReport.
void RegistraFinestreReport();
