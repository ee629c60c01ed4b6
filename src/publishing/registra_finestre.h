#pragma once
// The SMS window ("frmInvioSMS", opened by the guard ApriInvioSMS) and the publication command
// ("mnuPubblicazioneManifestazione"), registered at start.
void RegistraFinestrePubblicazione();
