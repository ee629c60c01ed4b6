/*
 * Only hands RicezioneOffline its settings, nine ports and all four options on; the behaviour is
 * inherited.
 */
#include "offline/frmRicezioneOFFLINE.h"

frmRicezioneOFFLINE::frmRicezioneOFFLINE(QWidget *genitore)
    : RicezioneOffline({QStringLiteral("frmRicezioneOFFLINE"),
                        QStringLiteral("Ricezione OFFLINE da TAG CP520 e CP540"), 9, true, true,
                        true, true},
                       genitore)
{
}
