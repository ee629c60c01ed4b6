#include "shell/aggiornamento.h"

#include "platform/impostazioni.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSaveFile>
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
        const qint16 n = righe.at(i).trimmed().toShort(&ok);
        slot[i] = ok ? n : 0;
    }
    return {slot[0], slot[1], slot[2]};
}

bool VersionePiuRecente(const VersioneSoftware &server, const VersioneSoftware &locale)
{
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

bool ScaricaFile(const QUrl &url, const QString &destinazione, int attesaMs, int *statoHttp)
{
    QNetworkAccessManager rete;
    QNetworkRequest richiesta(url);
    richiesta.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                           QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply *risposta = rete.get(richiesta);
    QEventLoop attesa;
    QTimer scadenza;
    scadenza.setSingleShot(true);
    QObject::connect(&scadenza, &QTimer::timeout, risposta, &QNetworkReply::abort);
    QObject::connect(risposta, &QNetworkReply::finished, &attesa, &QEventLoop::quit);
    scadenza.start(attesaMs);
    attesa.exec(QEventLoop::ExcludeUserInputEvents);
    risposta->deleteLater();

    const int stato = risposta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (statoHttp) *statoHttp = stato;
    if (risposta->error() != QNetworkReply::NoError || (stato != 0 && stato / 100 != 2))
        return false;
    QSaveFile file(destinazione);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(risposta->readAll());
    return file.commit();
}
