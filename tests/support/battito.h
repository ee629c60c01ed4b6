#pragma once
// The GUI thread's heartbeat: a timer that ticks every few milliseconds on it, and the longest
// time between two ticks (or since the last one) while it is armed. A pause of the main thread
// (a sleep, a wait inside a library) is a gap between ticks.

#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>

class Battito {
public:
    Battito()
    {
        orologio_.start();
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { batti(); });
        timer_.start();
    }
    // From now on the gaps count; the longest one so far is forgotten.
    void arma()
    {
        armato_ = true;
        precedente_ = orologio_.elapsed();
        massima_ = 0;
    }
    // The longest gap since arma(), the one running now included; the gaps stop counting.
    qint64 disarma()
    {
        batti();
        armato_ = false;
        return massima_;
    }

private:
    void batti()
    {
        const qint64 ora = orologio_.elapsed();
        if (armato_) massima_ = std::max(massima_, ora - precedente_);
        precedente_ = ora;
    }
    QElapsedTimer orologio_;
    QTimer timer_;
    qint64 precedente_ = 0;
    qint64 massima_ = 0;
    bool armato_ = false;
};
