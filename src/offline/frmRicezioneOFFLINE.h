#pragma once
// The offline reception of a TAG CP520 or CP540 after a stage: every chosen switch, the error
// search of a CP520 print-out, the save that marks the tests done.

#include "offline/ricezione_offline.h"

class frmRicezioneOFFLINE : public RicezioneOffline {
    Q_OBJECT
public:
    explicit frmRicezioneOFFLINE(QWidget *genitore = nullptr);
};
