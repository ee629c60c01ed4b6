#pragma once
// The bench's frame: a table of named phases run in order over one synthetic event. A phase that
// only reads runs several times and its median is printed, with its peak memory and its ratio to
// the floor (the least work any program must do to read the event's timing records).

#include <QString>
#include <functional>
#include <vector>

struct Banco {
    int equipaggi = 300;
    int prove = 150;
    qint32 idMan = 0;
    // What a phase wants printed after its time (a count, a checksum).
    QString nota;
    // A phase that repeats one action n times sets n: its time is printed per action.
    int azioni = 1;
    // A phase that times itself what the user waits for (a part of its run) sets it, in ms.
    double misura = -1;
};

struct Fase {
    QString nome;
    std::function<void(Banco &)> esegui;
    // A phase that only reads (or rewrites work tables) runs several times; the median is kept.
    bool ripetibile = false;
    // Another phase's name: the time is also printed as a multiple of that one.
    QString confrontoCon;
    // Untimed, before each run (opening a window whose action is timed).
    std::function<void(Banco &)> prima;
    // Untimed, after each run: what the note reports that the user does not wait for (counting
    // the rows just written).
    std::function<void(Banco &)> dopo = {};
    // Runs only when the bench is asked for it by name (a phase of many minutes).
    bool suRichiesta = false;
};

// Runs the phases in order and prints each one's median time, its ratio to the floor (the phase
// named "floor", once it has run), the peak memory it reached and its note; false when a phase
// failed.
bool EseguiFasi(Banco &banco, const std::vector<Fase> &fasi, int ripetizioni);
