#include "timing/ricezione_online.h"

#include "platform/messaggi.h"
#include "shell/db.h"
#include "timing/impulsi_online.h"
#include "timing/tabellone.h"

#include <QSerialPort>

namespace {

const QString TestoGuasto = QStringLiteral(
    "E' Stato Ricevuto un Dato Errato.\r\nLa Ricezione Sarà Interrotta.\r\n"
    "Verificare i Cavi di Collegamento e le Impostazioni del TAG CP520.");

} // namespace

RicezioneOnline::RicezioneOnline(CorsaOnline corsa, ApriLinea cronometro, ApriLinea tabellone,
                                 TempiOnline tempi, QObject *parent)
    : QObject(parent), corsa_(std::move(corsa)), apriCronometro_(std::move(cronometro)),
      apriTabellone_(std::move(tabellone)), tempi_(tempi)
{
    timerCronometro_.setInterval(tempi_.scatto);
    connect(&timerCronometro_, &QTimer::timeout, this, [this] {
        ++cronometro_;
        emit cronometroCambiato(cronometro_);
    });
    attesa_.setSingleShot(true);
    connect(&attesa_, &QTimer::timeout, this, [this] {
        if (dopoAttesa_) dopoAttesa_();
    });
}

RicezioneOnline::~RicezioneOnline()
{
    timerCronometro_.stop();
    attesa_.stop();
    if (linea_) ChiudiLinea(*linea_);
}

bool RicezioneOnline::avvia()
{
    if (stato_ != Stato::Pronta) return false;
    ErroreLinea errore;
    std::unique_ptr<QIODevice> linea = apriCronometro_(errore);
    if (!linea) {
        MostraErroreLinea(errore);
        chiudi();
        return false;
    }
    linea->setParent(this);
    linea_ = linea.release();
    connect(linea_, &QIODevice::readyRead, this, &RicezioneOnline::leggi);
    // A printer line that fails (a cable pulled, an adapter gone) brings no more impulses: the
    // run ends with the message instead of waiting for ever.
    if (auto *porta = qobject_cast<QSerialPort *>(linea_.data()))
        connect(porta, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) {
            if (e == QSerialPort::NoError || e == QSerialPort::TimeoutError) return;
            if (stato_ == Stato::AttesaPartenza || stato_ == Stato::InProva) guasto();
        });
    // A scoreboard that cannot be reached before the first impulse: the same box as a printer
    // line that cannot be opened, and nothing has been written.
    if (apriTabellone_) {
        ErroreLinea errore;
        if (!ScriviTabellone(apriTabellone_, QString(), errore)
            || !ScriviTabellone(apriTabellone_, TabellonePartenza(corsa_.numero), errore)) {
            MostraErroreLinea(errore);
            chiudi();
            return false;
        }
    }
    stato_ = Stato::AttesaPartenza;
    avviaCronometro(false);
    mostra({SfondoOnline::Giallo, QStringLiteral("IN PARTENZA..."), {}, false, true});
    return true;
}

void RicezioneOnline::arresta()
{
    avviaCronometro(false);
    chiudi();
}

void RicezioneOnline::leggi()
{
    if (!linea_) return;
    const QByteArray dati = linea_->readAll();
    // Impulses after the end of the chain, or during the closing displays, are never written.
    if (stato_ != Stato::AttesaPartenza && stato_ != Stato::InProva) return;
    buffer_ += dati;
    for (const ImpulsoOnline &impulso : EstraiImpulsiOnline(buffer_, corsa_.modello)) {
        if (stato_ != Stato::AttesaPartenza && stato_ != Stato::InProva) break;
        switch (impulso.tipo) {
        case ImpulsoOnline::Tipo::Partenza: partenza(); break;
        case ImpulsoOnline::Tipo::Tempo: tempo(impulso.riga); break;
        case ImpulsoOnline::Tipo::Scartato: scartato(); break;
        }
    }
    if (stato_ != Stato::AttesaPartenza && stato_ != Stato::InProva) buffer_.clear();
}

void RicezioneOnline::partenza()
{
    if (stato_ == Stato::InProva) {
        erroreDisplay(QStringLiteral("START CON VEICOLO IN PROVA"));
        return;
    }
    try {
        ScriviTempiOnline(corsa_.idEqu,
                          {{corsa_.catena.front().idPro, false, CentesimiInOrario(0)}});
    } catch (const db::Errore &) {
        guasto();
        return;
    }
    stato_ = Stato::InProva;
    tempiRicevuti_ = 0;
    tempoPrecedente_ = 0;
    avviaCronometro(true);
    mostra({SfondoOnline::Verde, QStringLiteral("PARTITO"), {}, false, true});
    tabellone(TabelloneInProva(corsa_.numero));
}

void RicezioneOnline::scartato()
{
    // Once a vehicle is in the chain every time counts by its place: bytes that could have been
    // a time would put each later time into the test before its own. The run stops and says so.
    if (stato_ == Stato::InProva) {
        guasto();
        return;
    }
    datoErrato();
}

void RicezioneOnline::tempo(const QByteArray &riga)
{
    if (stato_ != Stato::InProva) {
        erroreDisplay(QStringLiteral("RESET NON ESEGUITO"));
        return;
    }
    // An unreadable time still was a switch: going on would shift every later time.
    const std::optional<Centesimi> corsa = TempoDiCorsa(riga, corsa_.modello);
    if (!corsa) {
        guasto();
        return;
    }
    const int n = tempiRicevuti_ + 1;
    const int numeroProve = int(corsa_.catena.size());
    const Precisione precisione = corsa_.parametri.serie(corsa_.asi).pre[int(TipoProva::PA)];
    // Without a precision code there is nothing to cut: the time is kept whole, never dropped.
    const QString testo = precisione == Precisione::Nessuna
                              ? CentesimiInOrario(*corsa)
                              : TagliaPrecisione(CentesimiInOrario(*corsa), precisione);
    const ProvaOnline &prova = corsa_.catena[size_t(n - 1)];
    std::vector<TempoOnline> tempi{{prova.idPro, true, testo}};
    if (n < numeroProve) tempi.push_back({corsa_.catena[size_t(n)].idPro, false, testo});
    try {
        ScriviTempiOnline(corsa_.idEqu, tempi);
    } catch (const db::Errore &) {
        guasto();
        return;
    }
    tempiRicevuti_ = n;
    cronometro_ = 0;
    emit cronometroCambiato(0);
    emit tempoScritto();

    const Centesimi arrivo = OrarioInCentesimi(testo);
    const Centesimi trascorso = arrivo - tempoPrecedente_;
    DatiProva dati{prova.idPro, OrarioInCentesimi(prova.tem + QStringLiteral(":00")),
                   TipoProva::PA, {}, true};
    DatiRilevamento ril;
    ril.par = tempoPrecedente_;
    ril.arr = arrivo;
    ril.haPar = ril.haArr = true;
    // The run shows the test's own penalty: no fixed penalty, no additional penalty.
    ParametriPunteggio parametri = corsa_.parametri;
    parametri.penProNonSvo = false;
    const double penalita = PenalitaNetta(parametri, dati, &ril, corsa_.asi);
    tempoPrecedente_ = arrivo;
    penalitaTotali_ += penalita;

    mostra({SfondoOnline::Arancio,
            QStringLiteral("TEMPO IMPOSTO : %1:00\nPENALITA' : %2")
                .arg(prova.tem, TestoPenalitaOnline(penalita)),
            QStringLiteral("TEMPO N° %1 : %2").arg(n).arg(CentesimiInOrario(trascorso)), true,
            true});
    if (!tabellone(TabelloneTempo(trascorso, precisione))) return;
    if (n == numeroProve) fine();
}

void RicezioneOnline::datoErrato()
{
    SchermoOnline s = schermo_;
    s.sfondo = SfondoOnline::Rosso;
    s.tempo = TestoDatoErrato;
    mostra(s);
    tabellone(QStringLiteral("ERRORE"));
}

void RicezioneOnline::erroreDisplay(const QString &messaggio)
{
    stato_ = Stato::Chiusura;
    avviaCronometro(false);
    mostra({SfondoOnline::Rosso, messaggio, {}, schermo_.tempoPiccolo, false});
    if (!tabellone(QStringLiteral("ERRORE"))) return;
    attendi(tempi_.attesaErrore, &RicezioneOnline::chiudi);
}

void RicezioneOnline::fine()
{
    stato_ = Stato::Chiusura;
    avviaCronometro(false);
    SchermoOnline s = schermo_;
    s.arrestoVisibile = false;
    mostra(s);
    attendi(tempi_.attesaFine, &RicezioneOnline::totale);
}

void RicezioneOnline::totale()
{
    const QString testo = TestoPenalitaOnline(penalitaTotali_);
    mostra({SfondoOnline::Ciano, QStringLiteral("PENALITA' TOTALI DELLA PROVA : ") + testo,
            QStringLiteral("PROVA TERMINATA"), true, false});
    if (!tabellone(TabellonePenalita(penalitaTotali_))) return;
    attendi(tempi_.attesaTotale, &RicezioneOnline::chiudi);
}

void RicezioneOnline::guasto()
{
    if (stato_ == Stato::Chiusa) return;
    stato_ = Stato::Chiusura;
    avviaCronometro(false);
    Messaggio(Icona::Critico, QStringLiteral("ATTENZIONE!"), TestoGuasto);
    chiudi();
}

void RicezioneOnline::chiudi()
{
    if (stato_ == Stato::Chiusa) return;
    stato_ = Stato::Chiusa;
    timerCronometro_.stop();
    attesa_.stop();
    RilasciaLinea(linea_);
    emit chiusa();
}

bool RicezioneOnline::tabellone(const QString &testo)
{
    // The crews read their times off the scoreboard: one that stops showing them ends the run
    // with the message, rather than leaving the field looking at a stale time.
    if (!apriTabellone_) return true;
    ErroreLinea errore;
    if (ScriviTabellone(apriTabellone_, testo, errore)) return true;
    guasto();
    return false;
}

void RicezioneOnline::avviaCronometro(bool avvia)
{
    cronometro_ = 0;
    emit cronometroCambiato(0);
    if (avvia)
        timerCronometro_.start();
    else
        timerCronometro_.stop();
}

void RicezioneOnline::mostra(SchermoOnline schermo)
{
    schermo_ = std::move(schermo);
    emit schermoCambiato();
}

void RicezioneOnline::attendi(std::chrono::milliseconds durata, void (RicezioneOnline::*poi)())
{
    dopoAttesa_ = [this, poi] { (this->*poi)(); };
    attesa_.start(durata);
}
