#pragma once
// The GSM device that sends the SMS. The program talks to a telephone or modem through libgammu
// (its AT driver); tests use libgammu's dummy driver, or install a channel of their own.

#include <QString>
#include <QStringList>

struct EsitoSMS {
    int codice = 0; // 0 = sent
    QString descrizione;

    bool inviato() const { return codice == 0 || codice == CodiceAccodato; }
    // A message the device queued rather than sent counts as sent.
    static constexpr int CodiceAccodato = 23140;
};

class CanaleSMS {
public:
    virtual ~CanaleSMS() = default;
    // The GSM devices found on this computer (device paths), in a stable order.
    virtual QStringList dispositivi() = 0;
    // Sends testo to numero through dispositivo, logging the exchange into fileLog. Each call
    // opens the device anew and closes it before returning.
    virtual EsitoSMS invia(const QString &dispositivo, const QString &numero, const QString &testo,
                           const QString &fileLog) = 0;
};

// libgammu with the given connection and phone model: "at" and "" for a real telephone or modem,
// "none" and "dummy" for the emulated phone of the tests (the device is then a folder).
class CanaleGammu final : public CanaleSMS {
public:
    explicit CanaleGammu(QString connessione = QStringLiteral("at"), QString modello = QString());
    QStringList dispositivi() override;
    EsitoSMS invia(const QString &dispositivo, const QString &numero, const QString &testo,
                   const QString &fileLog) override;

private:
    QString connessione_;
    QString modello_;
};

// The channel in use: the installed one, else libgammu over its AT driver. Not owned; nullptr
// restores the default.
void ImpostaCanaleSMS(CanaleSMS *canale);
CanaleSMS &CanaleSMSCorrente();

// The device behind an entry of the device list: "COMn" is serial port n (DispositivoPorta),
// anything else is already a device.
QString DispositivoGSM(const QString &voce);
