#pragma once

// Deletes the current event after the user's Yes, with everything that belongs to it, and leaves
// no event current. A failure is reported and changes nothing.
void EliminaManifestazione();
