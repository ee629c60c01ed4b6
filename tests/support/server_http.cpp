/*
 * Answers HTTP requests on the loopback address from a table of contents by path, on the event
 * loop of the test. Each request's path is recorded in richieste, then answered with the file, a
 * 404, or a part of the file followed by silence.
 */
#include "support/server_http.h"

#include <QTcpSocket>

ServerHttpTest::ServerHttpTest()
{
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *s = server_.nextPendingConnection()) {
            connect(s, &QTcpSocket::readyRead, this, [this, s] { rispondi(s); });
            connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        }
    });
}

QString ServerHttpTest::indirizzo() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort());
}

void ServerHttpTest::rispondi(QTcpSocket *s)
{
    // Peeking leaves the bytes in the socket, so a request that arrives in pieces is looked at
    // again from its start on the next readyRead.
    const QByteArray richiesta = s->peek(s->bytesAvailable());
    if (!richiesta.contains("\r\n\r\n")) return; // headers not complete yet
    s->readAll();
    // "GET /a HTTP/1.1" splits into three parts, the second being the path.
    const QList<QByteArray> prima = richiesta.left(richiesta.indexOf("\r\n")).split(' ');
    const QString percorso = prima.size() > 1 ? QString::fromLatin1(prima.at(1)) : QString();
    richieste << percorso;
    const auto it = file_.constFind(percorso);
    QByteArray risposta;
    if (it == file_.constEnd()) {
        risposta = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    } else {
        risposta = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: "
                   + QByteArray::number(it->size()) + "\r\nConnection: close\r\n\r\n";
        if (const auto bloccato = bloccati_.constFind(percorso); bloccato != bloccati_.constEnd()) {
            // With 100 bytes of content and inviati 40, the client is told 100, gets 40 and is
            // left waiting, as the connection is not closed here.
            s->write(risposta + it->left(*bloccato));
            return;
        }
        risposta += *it;
    }
    s->write(risposta);
    // Closes after the pending bytes have been written, so the answer is not cut short.
    s->disconnectFromHost();
}
