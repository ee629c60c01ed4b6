#pragma once
// The devices on the master side of a pseudo-terminal, written from their wire formats: the
// CP520 prints what it is given, the CP540 answers its identification and download commands,
// the scoreboard keeps every frame it is sent.

#include "support/pseudo_terminale.h"

#include <QList>
#include <QMap>
#include <chrono>

class SimulatoreCP520 : public QObject {
    Q_OBJECT
public:
    explicit SimulatoreCP520(PseudoTerminale &linea) : linea_(linea) {}
    // Prints the chunks one after another, with the pause between two chunks.
    void stampa(const QList<QByteArray> &tratti, std::chrono::milliseconds pausa);

private:
    PseudoTerminale &linea_;
};

class SimulatoreCP540 : public QObject {
    Q_OBJECT
public:
    SimulatoreCP540(PseudoTerminale &linea, const QByteArray &numeroSerie);

    // The data lines (each with its CR LF) of a run kept in memory.
    void aggiungiManche(int manche, const QList<QByteArray> &righe);

    bool muto = false;          // never answers
    QByteArray preambolo;       // sent before the identification reply
    int tratto = 0;             // > 0: answers in chunks of this many bytes
    bool senzaFine = false;     // a download that stalls before its end record
    QList<QByteArray> comandi;  // every command received, line end included

private:
    void ricevuti(const QByteArray &dati);
    void rispondi(const QByteArray &comando);
    void invia(const QByteArray &risposta);

    PseudoTerminale &linea_;
    QByteArray numeroSerie_;
    QByteArray ingresso_;
    QMap<int, QList<QByteArray>> manche_;
};

class SimulatoreTabellone : public QObject {
    Q_OBJECT
public:
    explicit SimulatoreTabellone(PseudoTerminale &linea);
    // The frames received so far, each from its STX to its ETX.
    QList<QByteArray> frame() const;

private:
    PseudoTerminale &linea_;
};
