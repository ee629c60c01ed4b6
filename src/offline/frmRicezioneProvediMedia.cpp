/*
 * Hands the same RicezioneOffline base a smaller setup, six ports and all four options off, and
 * adds nothing else.
 */
#include "offline/frmRicezioneProvediMedia.h"

frmRicezioneProvediMedia::frmRicezioneProvediMedia(QWidget *genitore)
    : RicezioneOffline({QStringLiteral("frmRicezioneProvediMedia"),
                        QStringLiteral("Ricezione OFFLINE delle Prove di Media da TAG CP520"), 6,
                        false, false, false, false},
                       genitore)
{
}
