#pragma once
// Registers the windows of event set-up that the main window opens by name: the new-event
// wizard "frmNuovaManifestazione", the event editor "frmModificaManifestazione" and the
// tests-done window "frmProveSvolte".
void RegistraFinestreImpostazione();
