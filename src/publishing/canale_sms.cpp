#include "publishing/canale_sms.h"

#include "platform/porte_seriali.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <cstdlib>
#include <cstring>
#include <gammu.h>

namespace {

CanaleSMS *installato = nullptr;

// libgammu's Unicode strings: big-endian UTF-16 units ended by two zero bytes.
QByteArray unicodeGammu(const QString &testo)
{
    QByteArray r(qsizetype(testo.size() + 1) * 2, '\0');
    for (qsizetype i = 0; i < testo.size(); ++i) {
        r[2 * i] = char(testo.at(i).unicode() >> 8);
        r[2 * i + 1] = char(testo.at(i).unicode() & 0xFF);
    }
    return r;
}

void sostituisci(char *&campo, const QString &valore)
{
    std::free(campo);
    campo = strdup(valore.toLocal8Bit().constData());
}

// A concatenated text goes in at most GSM_MAX_MULTI_SMS parts of 153 characters of the GSM
// alphabet: libgammu drops what does not fit without a word, and texts many times longer make
// it abort the whole program. Such a text is refused before it reaches the library.
constexpr qsizetype MassimoCaratteriSMS = qsizetype(GSM_MAX_MULTI_SMS) * 153;

EsitoSMS testoTroppoLungo(qsizetype caratteri)
{
    return {int(ERR_INVALIDDATA), QStringLiteral("Testo Troppo Lungo (%1 Caratteri, Massimo %2)")
                                      .arg(caratteri)
                                      .arg(MassimoCaratteriSMS)};
}

// What the library's failure means for the user with the phone in hand; its English words follow.
QString fraseGammu(GSM_Error errore)
{
    switch (errore) {
    case ERR_DEVICENOTEXIST:
        return QStringLiteral("Il Dispositivo Non Esiste: Nessun Telefonino è Collegato a Questa Porta");
    case ERR_DEVICEOPENERROR:
    case ERR_DEVICENOTWORK:
        return QStringLiteral("Impossibile Aprire il Dispositivo: Controllare il Collegamento del Telefonino");
    case ERR_DEVICELOCKED:
    case ERR_DEVICEBUSY: return QStringLiteral("Il Dispositivo è già in Uso da un Altro Programma");
    case ERR_DEVICENOPERMISSION:
    case ERR_PERMISSION: return QStringLiteral("Accesso Negato al Dispositivo");
    case ERR_DEVICEREADERROR:
    case ERR_DEVICEWRITEERROR:
        return QStringLiteral("Errore di Comunicazione con il Telefonino");
    case ERR_TIMEOUT:
    case ERR_NOTCONNECTED:
    case ERR_PHONEOFF: return QStringLiteral("Il Telefonino Non Risponde: Controllare che Sia Acceso e Collegato");
    case ERR_NOSIM: return QStringLiteral("Nel Telefonino Non C'è la SIM");
    case ERR_SECURITYERROR: return QStringLiteral("Il Telefonino Chiede il PIN: Sbloccarlo e Quindi Riprovare");
    case ERR_NETWORK_ERROR:
    case ERR_NOSERVICE: return QStringLiteral("Rete Non Disponibile");
    case ERR_EMPTYSMSC:
    case ERR_GETTING_SMSC: return QStringLiteral("Numero del Centro Servizi SMS Non Impostato nel Telefonino");
    case ERR_INVALIDDATA: return QStringLiteral("Numero di Cellulare o Testo Non Valido");
    case ERR_NOTSUPPORTED:
    case ERR_NOTIMPLEMENTED: return QStringLiteral("Operazione Non Supportata dal Telefonino");
    default: return QStringLiteral("Errore del Telefonino");
    }
}

EsitoSMS esito(GSM_Error errore)
{
    if (errore == ERR_NONE) return {};
    return {int(errore), fraseGammu(errore) + QStringLiteral(" (")
                             + QString::fromLocal8Bit(GSM_ErrorString(errore)) + QLatin1Char(')')};
}

struct StatoInvio {
    bool concluso = false;
    int stato = 0;
};

void riceviStato(GSM_StateMachine *, int stato, int, void *dati)
{
    auto *s = static_cast<StatoInvio *>(dati);
    s->concluso = true;
    s->stato = stato;
}

// One connection to the device for one SMS: opened here, closed and freed on every way out.
class Connessione {
public:
    Connessione() : s_(GSM_AllocStateMachine()) {}
    ~Connessione()
    {
        if (aperta_) GSM_TerminateConnection(s_);
        GSM_FreeStateMachine(s_);
    }
    Connessione(const Connessione &) = delete;
    Connessione &operator=(const Connessione &) = delete;

    GSM_Error apri(const QString &dispositivo, const QString &connessione, const QString &modello,
                   const QString &fileLog)
    {
        if (!s_) return ERR_MOREMEMORY;
        GSM_Config *c = GSM_GetConfig(s_, 0);
        const GSM_Error letta = GSM_ReadConfig(nullptr, c, 0); // defaults only: no gammurc
        if (letta != ERR_NONE && letta != ERR_USING_DEFAULTS) return letta;
        sostituisci(c->Device, dispositivo);
        sostituisci(c->Connection, connessione);
        sostituisci(c->DebugFile, fileLog);
        qstrncpy(c->Model, modello.toLatin1().constData(), sizeof c->Model);
        qstrncpy(c->DebugLevel, "textall", sizeof c->DebugLevel);
        c->UseGlobalDebugFile = FALSE;
        GSM_SetConfigNum(s_, 1);
        const GSM_Error e = GSM_InitConnection(s_, 1);
        aperta_ = e == ERR_NONE;
        return e;
    }
    GSM_StateMachine *s() const { return s_; }

private:
    GSM_StateMachine *s_;
    bool aperta_ = false;
};

} // namespace

CanaleGammu::CanaleGammu(QString connessione, QString modello)
    : connessione_(std::move(connessione)), modello_(std::move(modello))
{
}

QStringList CanaleGammu::dispositivi()
{
    // Telephones and modems show up as serial devices; the by-id names survive a replug.
    QStringList r;
    for (const QFileInfo &f : QDir(QStringLiteral("/dev/serial/by-id")).entryInfoList(QDir::System | QDir::Files, QDir::Name))
        r << f.absoluteFilePath();
    const QStringList nomi = {QStringLiteral("ttyACM*"), QStringLiteral("ttyUSB*")};
    for (const QFileInfo &f : QDir(QStringLiteral("/dev")).entryInfoList(nomi, QDir::System, QDir::Name))
        r << f.absoluteFilePath();
    return r;
}

EsitoSMS CanaleGammu::invia(const QString &dispositivo, const QString &numero, const QString &testo,
                            const QString &fileLog)
{
    // The recipient is copied into a fixed buffer: a longer number is refused, never cut.
    if (numero.size() > GSM_MAX_NUMBER_LENGTH) return esito(ERR_INVALIDDATA);
    if (testo.size() > MassimoCaratteriSMS) return testoTroppoLungo(testo.size());

    Connessione conn;
    if (GSM_Error e = conn.apri(dispositivo, connessione_, modello_, fileLog); e != ERR_NONE)
        return esito(e);

    // A text longer than one SMS goes as a concatenated message.
    QByteArray testoUnicode = unicodeGammu(testo);
    GSM_MultiPartSMSInfo info;
    GSM_ClearMultiPartSMSInfo(&info);
    info.Class = -1;
    info.EntriesNum = 1;
    info.Entries[0].ID = SMS_ConcatenatedTextLong;
    info.Entries[0].Buffer = reinterpret_cast<unsigned char *>(testoUnicode.data());
    GSM_MultiSMSMessage messaggi;
    std::memset(&messaggi, 0, sizeof messaggi);
    if (GSM_Error e = GSM_EncodeMultiPartSMS(GSM_GetDebug(conn.s()), &info, &messaggi); e != ERR_NONE)
        return esito(e);
    // Characters outside the basic alphabet take two places: the parts may still not hold it all.
    size_t codificati = 0;
    for (int i = 0; i < messaggi.Number; ++i) codificati += UnicodeLength(messaggi.SMS[i].Text);
    if (codificati != size_t(testo.size())) return testoTroppoLungo(testo.size());

    GSM_SMSC centro;
    std::memset(&centro, 0, sizeof centro);
    centro.Location = 1;
    if (GSM_Error e = GSM_GetSMSC(conn.s(), &centro); e != ERR_NONE) return esito(e);

    StatoInvio stato;
    GSM_SetSendSMSStatusCallback(conn.s(), riceviStato, &stato);
    const QByteArray destinatario = unicodeGammu(numero);
    for (int i = 0; i < messaggi.Number; ++i) {
        GSM_SMSMessage &sms = messaggi.SMS[i];
        std::memcpy(sms.Number, destinatario.constData(), size_t(destinatario.size()));
        CopyUnicodeString(sms.SMSC.Number, centro.Number);
        sms.PDU = SMS_Submit;
        stato = {};
        if (GSM_Error e = GSM_SendSMS(conn.s(), &sms); e != ERR_NONE) return esito(e);
        // The network's answer comes back through the callback; a minute is ample.
        QElapsedTimer attesa;
        attesa.start();
        while (!stato.concluso && attesa.elapsed() < 60000) GSM_ReadDevice(conn.s(), TRUE);
        if (!stato.concluso) return esito(ERR_TIMEOUT);
        // The network's own code, shown beside this, is all the library knows of the refusal.
        if (stato.stato != 0) return {stato.stato, QStringLiteral("SMS Rifiutato dalla Rete o dal Telefonino")};
    }
    return {};
}

void ImpostaCanaleSMS(CanaleSMS *canale) { installato = canale; }

CanaleSMS &CanaleSMSCorrente()
{
    static CanaleGammu gammu;
    return installato ? *installato : gammu;
}

QString DispositivoGSM(const QString &voce)
{
    static const QRegularExpression porta(QStringLiteral("^COM([0-9]+)$"));
    const QRegularExpressionMatch m = porta.match(voce);
    return m.hasMatch() ? DispositivoPorta(m.captured(1).toInt()) : voce;
}
