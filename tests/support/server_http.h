#pragma once
// A small HTTP server on 127.0.0.1 (port chosen by the system) that serves fixed files by path,
// for the update check and the updater; no test leaves the machine.

#include <QHash>
#include <QTcpServer>
#include <QUrl>

class ServerHttpTest : public QObject {
    Q_OBJECT
public:
    ServerHttpTest();
    // The base address, "http://127.0.0.1:port".
    QString indirizzo() const;
    void pubblica(const QString &percorso, const QByteArray &contenuto) { file_.insert(percorso, contenuto); }
    void ritira(const QString &percorso) { file_.remove(percorso); }
    // Served with its whole length announced, but only the first inviati bytes are sent: then
    // the connection stays open and silent.
    void pubblicaBloccato(const QString &percorso, const QByteArray &contenuto, qsizetype inviati)
    {
        file_.insert(percorso, contenuto);
        bloccati_.insert(percorso, inviati);
    }
    QStringList richieste;

private:
    void rispondi(QTcpSocket *s);
    QTcpServer server_;
    QHash<QString, QByteArray> file_;
    QHash<QString, qsizetype> bloccati_;
};
