#pragma once
// The bench's frame: a table of named phases run in order over one synthetic event, each timed.
// A later phase is one more row of the table in fasi.cpp.

#include <QString>
#include <functional>
#include <vector>

struct Banco {
    int equipaggi = 300;
    int prove = 150;
    qint32 idMan = 0;
    // What a phase wants printed after its time (a count, a checksum).
    QString nota;
    // A phase that times a sample sets the factor that scales its time to the whole event.
    double scala = 1;
};

struct Fase {
    QString nome;
    std::function<void(Banco &)> esegui;
    // A phase that only reads may run several times; its best time is kept.
    bool ripetibile = false;
    // Another phase's name: the time is also printed as a multiple of that one.
    QString confrontoCon;
};

// Runs the phases in order and prints each time; returns false when a phase failed.
bool EseguiFasi(Banco &banco, const std::vector<Fase> &fasi, int ripetizioni);
