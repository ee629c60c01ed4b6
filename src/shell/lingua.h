#pragma once
// The program speaks Italian whatever the machine's language: numbers shown and typed follow the
// Italian convention, and Qt's own texts (standard buttons, input boxes, file dialogs) are Qt's
// Italian translation. Called by both programs, tarvo and TarvoUpdater, right after the
// application object exists. True when Qt's translation was found and loaded.
bool ImpostaLinguaItaliana();
