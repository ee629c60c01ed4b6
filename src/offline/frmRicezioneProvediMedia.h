#pragma once
// The reduced reception from a TAG CP520: six ports, no printer choice, no error tables; its save
// keeps the staged rows and marks no test done.

#include "offline/ricezione_offline.h"

class frmRicezioneProvediMedia : public RicezioneOffline {
    Q_OBJECT
public:
    explicit frmRicezioneProvediMedia(QWidget *genitore = nullptr);
};
