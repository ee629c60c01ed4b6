/*
 * Finds out whether a newer version is on the update server and downloads files from it. The
 * version file's bytes become a VersioneSoftware to compare with the built-in one. ScaricaFile
 * blocks its caller in a local event loop and reports network and disk failures separately, which
 * TestoScaricamentoFallito turns into a message.
 */
#include "shell/aggiornamento.h"

#include "platform/descrittore.h"
#include "platform/errori_sistema.h"
#include "platform/impostazioni.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

VersioneSoftware VersioneCorrente()
{
    return {TARVO_VERSION_MAJOR, TARVO_VERSION_MINOR, TARVO_VERSION_PATCH};
}

QString TestoVersione(const VersioneSoftware &v)
{
    return QStringLiteral("%1.%2.%3").arg(v.maggiore).arg(v.minore).arg(v.revisione);
}

VersioneSoftware LeggiFileVersione(const QByteArray &contenuto)
{
    qint16 slot[3] = {0, 0, 0};
    const QList<QByteArray> righe = contenuto.split('\n');
    for (int i = 0; i < 3 && i < righe.size(); ++i) {
        bool ok = false;
        // trimmed() also drops the \r of Windows line ends. A line "40000" exceeds 16 bits, so its
        // slot becomes 0.
        const qint16 n = righe.at(i).trimmed().toShort(&ok);
        slot[i] = ok ? n : 0;
    }
    return {slot[0], slot[1], slot[2]};
}

bool VersionePiuRecente(const VersioneSoftware &server, const VersioneSoftware &locale)
{
    // The first differing number decides, so 2.0.0 is newer than 1.9.9; equal versions give false.
    if (server.maggiore != locale.maggiore) return server.maggiore > locale.maggiore;
    if (server.minore != locale.minore) return server.minore > locale.minore;
    return server.revisione > locale.revisione;
}

QUrl IndirizzoAggiornamento(const QString &file)
{
    QString server = LeggiImpostazione(QStringLiteral("aggiornamento"), QStringLiteral("server"),
                                       QStringLiteral("https://www.tarvo.it"));
    while (server.endsWith(QLatin1Char('/'))) server.chop(1);
    return QUrl(server + QStringLiteral("/software/tarvo/update/") + file);
}

EsitoScaricamento ScaricaFile(const QUrl &url, const QString &destinazione, int attesaMs)
{
    QNetworkAccessManager rete;
    QNetworkRequest richiesta(url);
    richiesta.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                           QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply *risposta = rete.get(richiesta);
    QEventLoop attesa;
    QTimer scadenza;
    scadenza.setSingleShot(true);
    // abort() makes the reply emit finished with an error, so a timeout also ends the loop below
    // and counts as a network failure.
    QObject::connect(&scadenza, &QTimer::timeout, risposta, &QNetworkReply::abort);
    QObject::connect(risposta, &QNetworkReply::finished, &attesa, &QEventLoop::quit);
    scadenza.start(attesaMs);
    attesa.exec(QEventLoop::ExcludeUserInputEvents);
    // Deletion is deferred, so the reply can still be read below.
    risposta->deleteLater();

    EsitoScaricamento esito;
    esito.statoHttp = risposta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Status 0 means no HTTP answer, leaving error() to decide; 204 / 100 is 2 and passes, 304 /
    // 100 is 3 and fails.
    esito.reteFallita = risposta->error() != QNetworkReply::NoError
                        || (esito.statoHttp != 0 && esito.statoHttp / 100 != 2);
    // The body is written only on success, so a server's error page never replaces the
    // destination.
    if (!esito.reteFallita) esito.erroreDisco = ScriviFileIntero(destinazione, risposta->readAll());
    return esito;
}

QString TestoScaricamentoFallito(int erroreDisco, const QString &destinazione)
{
    if (erroreDisco)
        return QStringLiteral("Impossibile Scrivere il File Scaricato dal Server di Aggiornamento:\r\n")
               + DescrizioneSistema(erroreDisco, destinazione, OggettoSistema::File) + QStringLiteral("\r\n")
               + RimedioSistema(erroreDisco, Scelta::Fissa);
    return QStringLiteral("La Connessione ad Internet Potrebbe Essere non Disponibile\r\n"
                          "Oppure il Server di Aggiornamento \u00E8 Momentaneamente Irraggiungibile");
}
