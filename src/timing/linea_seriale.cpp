/*
 * Opens, writes and closes the serial lines, turning each failure into a number and an Italian
 * sentence. The two ApriLinea makers return functions that open nothing until called; both end in
 * apri, which hands back a fully configured port or null with the error filled. ScriviTutto and
 * ChiudiLinea share one bounded drain, so both block the calling thread until the output is gone
 * or the wait fails. RilasciaLinea builds on ChiudiLinea for a line that may still be delivering
 * signals.
 */
#include "timing/linea_seriale.h"

#include "platform/messaggi.h"
#include "platform/porte_seriali.h"

#include <QDeadlineTimer>
#include <QSerialPort>

namespace {

// Nine bytes at 9600 baud take about 10 ms; this only bounds a line that has stopped taking data.
constexpr int AttesaScritturaMs = 2000;

// What a port's failure means for the timekeeper at the cable, in Italian; Qt's own words follow.
QString FraseErrorePorta(QSerialPort::SerialPortError errore)
{
    switch (errore) {
    case QSerialPort::DeviceNotFoundError:
        return QStringLiteral("Il Dispositivo Non Esiste: Controllare il Cavo e l'Adattatore e Quindi Riprovare");
    case QSerialPort::PermissionError:
        return QStringLiteral("Accesso Negato, o Porta già in Uso da un Altro Programma");
    case QSerialPort::OpenError: return QStringLiteral("La Porta è già Aperta");
    case QSerialPort::WriteError: return QStringLiteral("Errore di Scrittura sulla Linea");
    case QSerialPort::ReadError: return QStringLiteral("Errore di Lettura sulla Linea");
    case QSerialPort::ResourceError:
        return QStringLiteral("Il Dispositivo è Stato Scollegato: Controllare il Cavo e Quindi Riprovare");
    case QSerialPort::UnsupportedOperationError:
        return QStringLiteral("Impostazione della Linea Non Accettata dal Dispositivo");
    case QSerialPort::TimeoutError: return QStringLiteral("Il Dispositivo Non Risponde");
    case QSerialPort::NotOpenError: return QStringLiteral("La Porta Non è Aperta");
    default: return QStringLiteral("Errore sulla Linea");
    }
}

// nome: the line as the user knows it ("Porta COM 5 (/dev/ttyUSB4)"), empty when unknown.
ErroreLinea ErroreDi(const QIODevice &linea, const QString &nome = QString())
{
    // A device that is not a serial port has no port error to read, so it reports UnknownError
    // with the general phrase.
    const auto *porta = qobject_cast<const QSerialPort *>(&linea);
    const QSerialPort::SerialPortError codice = porta ? porta->error() : QSerialPort::UnknownError;
    QString testo = FraseErrorePorta(codice);
    if (!nome.isEmpty()) testo = nome + QStringLiteral(": ") + testo;
    // The port's own words are the system's, in English: the error's code says it in Italian.
    return {static_cast<int>(codice), testo};
}

std::unique_ptr<QSerialPort> apri(const QString &dispositivo, qint32 velocita, const QString &nome,
                                 ErroreLinea &errore)
{
    auto porta = std::make_unique<QSerialPort>(dispositivo);
    // The chain stops at the first step that fails, so the error read below belongs to that step:
    // a refused speed leaves the data bits and the rest untried.
    const bool aperta = porta->open(QIODevice::ReadWrite) && porta->setBaudRate(velocita)
                        && porta->setDataBits(QSerialPort::Data8)
                        && porta->setParity(QSerialPort::NoParity)
                        && porta->setStopBits(QSerialPort::OneStop)
                        && porta->setFlowControl(QSerialPort::NoFlowControl);
    if (!aperta) {
        // The error is taken before the port is closed and destroyed, while it still holds the
        // code.
        errore = ErroreDi(*porta, nome);
        porta->close();
        return nullptr;
    }
    return porta;
}

bool Svuota(QIODevice &linea)
{
    // One deadline covers the whole drain, not each wait: if the first wait takes 1500 ms, the
    // next gets at most 500. With nothing pending the loop is skipped and the result is true.
    QDeadlineTimer scadenza(AttesaScritturaMs);
    while (linea.bytesToWrite() > 0) {
        if (scadenza.hasExpired() || !linea.waitForBytesWritten(int(scadenza.remainingTime())))
            return false;
    }
    return true;
}

} // namespace

QString TestoErroreLinea(const ErroreLinea &errore)
{
    // The description goes in last, so a percent sign inside it is not taken for a placeholder.
    return QStringLiteral("Errore n. : %1 - %2").arg(errore.numero).arg(errore.descrizione);
}

void MostraErroreLinea(const ErroreLinea &errore)
{
    Messaggio(Icona::Esclamazione, QStringLiteral("Errore"), TestoErroreLinea(errore));
}

std::unique_ptr<QSerialPort> ApriLineaSeriale(const QString &dispositivo, qint32 velocita,
                                              ErroreLinea &errore)
{
    return apri(dispositivo, velocita, QStringLiteral("Dispositivo ") + dispositivo, errore);
}

ApriLinea LineaSuDispositivo(const QString &dispositivo, qint32 velocita)
{
    // Both values are captured by copy, since the function may be called long after the arguments
    // are gone.
    return [dispositivo, velocita](ErroreLinea &errore) -> std::unique_ptr<QIODevice> {
        return ApriLineaSeriale(dispositivo, velocita, errore);
    };
}

ApriLinea LineaSuPorta(int porta, qint32 velocita)
{
    // The device is looked up at each opening: the setting may change while a window is open.
    return [porta, velocita](ErroreLinea &errore) -> std::unique_ptr<QIODevice> {
        const QString dispositivo = DispositivoPorta(porta);
        return apri(dispositivo, velocita,
                    QStringLiteral("Porta COM %1 (%2)").arg(porta).arg(dispositivo), errore);
    };
}

bool ScriviTutto(QIODevice &linea, const QByteArray &dati, ErroreLinea &errore)
{
    // A short write fails at once, without waiting for the part that was accepted.
    if (linea.write(dati) != dati.size() || !Svuota(linea)) {
        errore = ErroreDi(linea);
        return false;
    }
    return true;
}

void ChiudiLinea(QIODevice &linea)
{
    if (!linea.isOpen()) return;
    // The result is ignored on purpose: a device that takes no more data delays the close but
    // cannot prevent it.
    Svuota(linea);
    linea.close();
}

void RilasciaLinea(QPointer<QIODevice> &linea)
{
    if (!linea) return;
    QIODevice *l = linea;
    // The caller's pointer is cleared first and the signals are cut before the drain and the
    // close, so nothing that runs during them reaches the owner's slots or finds the line through
    // that pointer.
    linea = nullptr;
    l->disconnect();
    ChiudiLinea(*l);
    l->deleteLater();
}
