#include "timing/ricezione_cronometro.h"

#include "platform/messaggi.h"

#include <QSerialPort>

QString TestoErroreComunicazione(const QString &porta)
{
    return QStringLiteral("Errore di Comunicazione sulla Porta %1.\r\n"
                          "La Ricezione è Stata Interrotta: Nessun Tempo è Stato Ricevuto.\r\n"
                          "Controllare I Collegamenti e Quindi Riprovare.")
        .arg(porta);
}

RicezioneCronometro::RicezioneCronometro(ModelloCronometro modello, ApriLinea apri, QString porta,
                                         TempiRicezione tempi, QObject *parent)
    : QObject(parent), modello_(modello), apri_(std::move(apri)), porta_(std::move(porta)),
      tempi_(tempi)
{
    silenzio_.setSingleShot(true);
    risposta_.setSingleShot(true);
    connect(&silenzio_, &QTimer::timeout, this, &RicezioneCronometro::silenzio);
    connect(&risposta_, &QTimer::timeout, this, &RicezioneCronometro::nessunaRisposta);
}

RicezioneCronometro::~RicezioneCronometro()
{
    silenzio_.stop();
    risposta_.stop();
    chiudiLinea();
}

bool RicezioneCronometro::avvia()
{
    if (inCorso()) return false;
    ++sessione_;
    buffer_.clear();
    identificazione_.clear();
    numeroSerie_.clear();
    const bool cp520 = modello_ == ModelloCronometro::CP520;
    fase_ = cp520 ? Fase::AttesaDati : Fase::Identificazione;
    emit cursoreAttesa(true);
    if (!apriLinea()) return false;
    if (cp520) {
        // Nothing is ever sent to a CP520, and no time limit guards its first byte: the
        // timekeeper starts the print-out on the printer when ready.
        emit attesaDati();
        return true;
    }
    ErroreLinea errore;
    if (!ScriviTutto(*linea_, ComandoIdentificazioneCP540(), errore)) {
        // A line that failed has already said so.
        if (inCorso()) MostraErroreLinea(errore);
        arresta();
        return false;
    }
    risposta_.start(tempi_.rispostaCP540);
    return true;
}

void RicezioneCronometro::arresta()
{
    ++sessione_;
    silenzio_.stop();
    risposta_.stop();
    chiudiLinea();
    if (fase_ == Fase::Ferma) return;
    fase_ = Fase::Ferma;
    emit cursoreAttesa(false);
    emit fermata();
}

bool RicezioneCronometro::apriLinea()
{
    ErroreLinea errore;
    std::unique_ptr<QIODevice> linea = apri_(errore);
    if (!linea) {
        MostraErroreLinea(errore);
        arresta();
        return false;
    }
    linea->setParent(this);
    linea_ = linea.release();
    connect(linea_, &QIODevice::readyRead, this, &RicezioneCronometro::leggi);
    if (auto *porta = qobject_cast<QSerialPort *>(linea_.data()))
        connect(porta, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) {
            if (e != QSerialPort::NoError && e != QSerialPort::TimeoutError) lineaGuasta();
        });
    return true;
}

void RicezioneCronometro::chiudiLinea()
{
    RilasciaLinea(linea_);
}

void RicezioneCronometro::leggi()
{
    if (!linea_) return;
    const QByteArray dati = linea_->readAll();
    switch (fase_) {
    case Fase::AttesaDati:
    case Fase::RicezioneCP520: ricevutoCP520(dati); break;
    case Fase::Identificazione: ricevutoIdentificazione(dati); break;
    case Fase::RichiestaScarico:
    case Fase::ScaricoCP540: ricevutoScarico(dati); break;
    case Fase::Ferma:
    case Fase::Manche: break;
    }
}

void RicezioneCronometro::ricevutoCP520(const QByteArray &dati)
{
    silenzio_.stop();
    fase_ = Fase::RicezioneCP520;
    emit ricezioneInCorso();
    buffer_ += dati;
    silenzio_.start(tempi_.silenzioCP520);
}

void RicezioneCronometro::silenzio()
{
    // A CP540 ends its run with the end record: going quiet before it is a line that failed.
    // One that came with a damaged byte, or with bytes after it, still ended the run.
    if (fase_ == Fase::ScaricoCP540) {
        if (!ScaricoCP540Chiuso(buffer_, manche_)) {
            lineaGuasta();
            return;
        }
        chiudiLinea();
        termina();
        return;
    }
    if (fase_ != Fase::RicezioneCP520) return;
    emit elaborazione();
    chiudiLinea();
    termina();
}

void RicezioneCronometro::lineaGuasta()
{
    if (fase_ == Fase::Ferma || fase_ == Fase::Manche) return;
    // What came so far may look like a whole download: it is never handed on.
    silenzio_.stop();
    risposta_.stop();
    chiudiLinea();
    emit cursoreAttesa(false);
    Messaggio(Icona::Esclamazione, QStringLiteral("Errore di Comunicazione"),
              TestoErroreComunicazione(porta_));
    arresta();
}

void RicezioneCronometro::ricevutoIdentificazione(const QByteArray &dati)
{
    identificazione_ += dati;
    // Whatever the printer sends before it, the reply counts once it ends with the acceptance.
    if (!identificazione_.endsWith(RigaAccettazioneCP540())) return;
    risposta_.stop();
    emit cursoreAttesa(false);
    numeroSerie_ = QString::fromLatin1(identificazione_.mid(3, 5));
    emit collegato(numeroSerie_);
    chiudiLinea();
    fase_ = Fase::Manche;
    dopo(&RicezioneCronometro::chiediManche);
}

void RicezioneCronometro::ricevutoScarico(const QByteArray &dati)
{
    buffer_ += dati;
    if (buffer_.startsWith(RigaRifiutoCP540())) {
        risposta_.stop();
        emit cursoreAttesa(false);
        buffer_.clear();
        chiudiLinea();
        fase_ = Fase::Manche;
        Messaggio(Icona::Esclamazione, QStringLiteral("Impossibile Ricevere i Tempi"),
                  QStringLiteral("Numero di Manche Errato"));
        dopo(&RicezioneCronometro::chiediManche);
        return;
    }
    if (buffer_.startsWith(RigaAccettazioneCP540())) {
        // Once the printer has accepted, a long download may take its time as long as it keeps
        // sending: the silence is counted again from every chunk.
        risposta_.stop();
        fase_ = Fase::ScaricoCP540;
        emit ricezioneInCorso();
        silenzio_.start(tempi_.silenzioCP540);
    }
    if (buffer_.endsWith(RecordFineCP540(manche_))) {
        chiudiLinea();
        termina();
    }
}

void RicezioneCronometro::chiediManche()
{
    while (fase_ == Fase::Manche) {
        manche_.clear();
        emit cursoreAttesa(false);
        const std::optional<QString> risposta =
            InputBox(QStringLiteral("Numero della Manche da Scaricare"),
                     QStringLiteral("Inserimento Numero della Manche da Scaricare"));
        if (fase_ != Fase::Manche) return;
        if (!risposta || risposta->isEmpty()) {
            arresta();
            return;
        }
        if (!MancheValida(*risposta)) {
            Messaggio(Icona::Esclamazione, QStringLiteral("Attenzione"),
                      QStringLiteral("Numero di Manche NON Corretto"));
            continue;
        }
        manche_ = *risposta;
        emit cursoreAttesa(true);
        if (!apriLinea()) return;
        fase_ = Fase::RichiestaScarico;
        ErroreLinea errore;
        if (!ScriviTutto(*linea_, ComandoScaricoCP540(manche_), errore)) {
            if (inCorso()) MostraErroreLinea(errore);
            arresta();
            return;
        }
        risposta_.start(tempi_.rispostaCP540);
    }
}

void RicezioneCronometro::nessunaRisposta()
{
    if (fase_ != Fase::Identificazione && fase_ != Fase::RichiestaScarico) return;
    emit cursoreAttesa(false);
    Messaggio(Icona::Esclamazione, QStringLiteral("Errore di Comunicazione"),
              QStringLiteral("Nessuna Risposta Ricevuta dal CP540.\r\n"
                             "Controllare I Collegamenti e Quindi Riprovare."));
    arresta();
}

void RicezioneCronometro::termina()
{
    silenzio_.stop();
    risposta_.stop();
    fase_ = Fase::Ferma;
    emit completata(buffer_);
}

void RicezioneCronometro::dopo(void (RicezioneCronometro::*passo)())
{
    // The next step may open a modal box: let the handler of the line that brought us here
    // return first.
    const quint64 sessione = sessione_;
    QMetaObject::invokeMethod(
        this,
        [this, passo, sessione] {
            if (sessione == sessione_) (this->*passo)();
        },
        Qt::QueuedConnection);
}
