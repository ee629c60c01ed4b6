#pragma once
// Registers the windows of the event import and archive maintenance ("frmImportazione",
// "frmImportazioneProve" with the parameter "FileImportazione", "frmRiorganizzazioneArchivi")
// and the menu commands "mnuEsporta", "mnuImporta", "mnuImportazioneProve" and
// "mnuRiorganizzaArchivi".
void RegistraFinestreScambio();
