#include "timing/linea_seriale.h"

#include "platform/messaggi.h"
#include "platform/porte_seriali.h"

#include <QDeadlineTimer>
#include <QSerialPort>

namespace {

// Nine bytes at 9600 baud take about 10 ms; this only bounds a line that has stopped taking data.
constexpr int AttesaScritturaMs = 2000;

ErroreLinea ErroreDi(const QIODevice &linea)
{
    if (auto *porta = qobject_cast<const QSerialPort *>(&linea))
        return {static_cast<int>(porta->error()), porta->errorString()};
    return {static_cast<int>(QSerialPort::UnknownError), linea.errorString()};
}

bool Svuota(QIODevice &linea)
{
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
    return QStringLiteral("Errore n. : %1 - %2").arg(errore.numero).arg(errore.descrizione);
}

void MostraErroreLinea(const ErroreLinea &errore)
{
    Messaggio(Icona::Esclamazione, QStringLiteral("Errore"), TestoErroreLinea(errore));
}

std::unique_ptr<QSerialPort> ApriLineaSeriale(const QString &dispositivo, qint32 velocita,
                                              ErroreLinea &errore)
{
    auto porta = std::make_unique<QSerialPort>(dispositivo);
    const bool aperta = porta->open(QIODevice::ReadWrite) && porta->setBaudRate(velocita)
                        && porta->setDataBits(QSerialPort::Data8)
                        && porta->setParity(QSerialPort::NoParity)
                        && porta->setStopBits(QSerialPort::OneStop)
                        && porta->setFlowControl(QSerialPort::NoFlowControl);
    if (!aperta) {
        errore = ErroreDi(*porta);
        porta->close();
        return nullptr;
    }
    return porta;
}

ApriLinea LineaSuDispositivo(const QString &dispositivo, qint32 velocita)
{
    return [dispositivo, velocita](ErroreLinea &errore) -> std::unique_ptr<QIODevice> {
        return ApriLineaSeriale(dispositivo, velocita, errore);
    };
}

ApriLinea LineaSuPorta(int porta, qint32 velocita)
{
    // The device is looked up at each opening: the setting may change while a window is open.
    return [porta, velocita](ErroreLinea &errore) -> std::unique_ptr<QIODevice> {
        return ApriLineaSeriale(DispositivoPorta(porta), velocita, errore);
    };
}

bool ScriviTutto(QIODevice &linea, const QByteArray &dati, ErroreLinea &errore)
{
    if (linea.write(dati) != dati.size() || !Svuota(linea)) {
        errore = ErroreDi(linea);
        return false;
    }
    return true;
}

void ChiudiLinea(QIODevice &linea)
{
    if (!linea.isOpen()) return;
    Svuota(linea);
    linea.close();
}

void RilasciaLinea(QPointer<QIODevice> &linea)
{
    if (!linea) return;
    QIODevice *l = linea;
    linea = nullptr;
    l->disconnect();
    ChiudiLinea(*l);
    l->deleteLater();
}
