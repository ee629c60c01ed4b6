#pragma once
// The GUI thread's heartbeat: a timer that ticks every few milliseconds on it, and the longest
// time between two ticks (or since the last one) while it is armed. A pause of the main thread
// (a sleep, a wait inside a library, a long computation) is a gap between ticks. The time the
// thread spent ready to run but waiting for a processor (the machine's load: other programs'
// turn) is taken out of each gap, where the kernel tells it: on a busy machine it is the
// scheduler's pause, not the program's.

#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstdio>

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
        precedente_ = orologio_.nsecsElapsed();
        codaPrecedente_ = attesaInCoda();
        massima_ = 0;
    }
    // The longest gap since arma() in milliseconds, the one running now included; the gaps stop
    // counting.
    qint64 disarma()
    {
        batti();
        armato_ = false;
        return massima_ / 1000000;
    }

private:
    // Nanoseconds this thread has waited on the run queue so far (0 where the kernel keeps no
    // count).
    static qint64 attesaInCoda()
    {
        std::FILE *f = std::fopen("/proc/thread-self/schedstat", "r");
        if (!f) return 0;
        long long inEsecuzione = 0, inCoda = 0;
        const bool letti = std::fscanf(f, "%lld %lld", &inEsecuzione, &inCoda) == 2;
        std::fclose(f);
        return letti ? inCoda : 0;
    }
    void batti()
    {
        const qint64 ora = orologio_.nsecsElapsed();
        const qint64 coda = attesaInCoda();
        if (armato_) massima_ = std::max(massima_, ora - precedente_ - (coda - codaPrecedente_));
        precedente_ = ora;
        codaPrecedente_ = coda;
    }
    QElapsedTimer orologio_;
    QTimer timer_;
    qint64 precedente_ = 0;
    qint64 codaPrecedente_ = 0;
    qint64 massima_ = 0;
    bool armato_ = false;
};
