/*
 * Feeds a pseudo-terminal with the bytes of two timers and cuts what a scoreboard was sent into
 * frames. The CP520 side writes its chunks on a schedule. The CP540 side collects incoming bytes
 * up to a CR LF, records the command and, unless muto is set, builds the whole reply before invia
 * sends it at once or in timed chunks. Delayed writes run from the event loop, so a test has to
 * keep it turning.
 */
#include "support/simulatori_dispositivi.h"

#include "support/righe_cronometro.h"

#include <QTimer>

void SimulatoreCP520::stampa(const QList<QByteArray> &tratti, std::chrono::milliseconds pausa)
{
    std::chrono::milliseconds quando{0};
    for (const QByteArray &tratto : tratti) {
        // The chunk is captured by value because the list may be gone when the timer fires; with
        // this as context, a destroyed simulator writes nothing more.
        QTimer::singleShot(quando, this, [this, tratto] { linea_.scrivi(tratto); });
        quando += pausa;
    }
}

SimulatoreCP540::SimulatoreCP540(PseudoTerminale &linea, const QByteArray &numeroSerie)
    : linea_(linea), numeroSerie_(numeroSerie)
{
    connect(&linea_, &PseudoTerminale::ricevuti, this, &SimulatoreCP540::ricevuti);
}

void SimulatoreCP540::aggiungiManche(int manche, const QList<QByteArray> &righe)
{
    manche_[manche] = righe;
}

void SimulatoreCP540::ricevuti(const QByteArray &dati)
{
    // One read may carry half a command or several, so the remainder waits here for the next read.
    ingresso_ += dati;
    for (qsizetype fine = ingresso_.indexOf("\r\n"); fine >= 0; fine = ingresso_.indexOf("\r\n")) {
        const QByteArray comando = ingresso_.left(fine + 2);
        ingresso_.remove(0, fine + 2);
        comandi << comando;
        if (!muto) rispondi(comando);
    }
}

void SimulatoreCP540::rispondi(const QByteArray &comando)
{
    const QByteArray accettato = RigaConSommaCP540("AK C");
    if (comando == "#ID\t\r\n") {
        invia(preambolo + "ID " + numeroSerie_ + " TAG CP540\r\n" + accettato);
        return;
    }
    if (!comando.startsWith("#DL_")) return;
    bool numero = false;
    // Drops the four bytes of "#DL_" and the last three: "#DL_12\t\r\n" has nine bytes, which
    // leaves "12".
    const int manche = comando.mid(4, comando.size() - 7).toInt(&numero);
    if (!numero || !manche_.contains(manche)) {
        invia(RigaConSommaCP540("AK F"));
        return;
    }
    QByteArray risposta = accettato + "RUN " + QByteArray::number(manche) + "\r\n"
                          + "SN " + numeroSerie_ + "\r\n";
    for (const QByteArray &riga : manche_[manche]) risposta += riga;
    if (!senzaFine)
        risposta += RigaConSommaCP540("DE " + QByteArray::number(manche).rightJustified(2, '0'));
    invia(risposta);
}

void SimulatoreCP540::invia(const QByteArray &risposta)
{
    if (tratto <= 0) {
        linea_.scrivi(risposta);
        return;
    }
    int quando = 0;
    for (qsizetype da = 0; da < risposta.size(); da += tratto, quando += 5) {
        const QByteArray pezzo = risposta.mid(da, tratto);
        QTimer::singleShot(quando, this, [this, pezzo] { linea_.scrivi(pezzo); });
    }
}

SimulatoreTabellone::SimulatoreTabellone(PseudoTerminale &linea) : linea_(linea) {}

QList<QByteArray> SimulatoreTabellone::frame() const
{
    QList<QByteArray> elenco;
    const QByteArray &tutto = linea_.ricevuto;
    for (qsizetype da = 0; da < tutto.size();) {
        const qsizetype fine = tutto.indexOf('\x03', da);
        if (fine < 0) break;
        elenco << tutto.mid(da, fine + 1 - da);
        da = fine + 1;
    }
    return elenco;
}
