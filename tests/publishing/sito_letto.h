#pragma once
// A published page read back as the browser would: ISO-8859-1 bytes, lines ended by CR LF; and
// a site's folder whole, as a map of its entries.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QStringList>
#include <QTest>

inline QStringList RighePagina(const QString &percorso)
{
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList righe = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
    if (!righe.isEmpty() && righe.constLast().isEmpty()) righe.removeLast();
    return righe;
}

inline QString TestoPagina(const QString &percorso) { return RighePagina(percorso).join('\n'); }

// Every entry under a folder, hidden ones included, with the bytes of each file.
inline QMap<QString, QByteArray> istantanea(const QString &cartella)
{
    QMap<QString, QByteArray> voci;
    QDirIterator it(cartella, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        QFile f(p);
        const bool file = QFileInfo(p).isFile() && f.open(QIODevice::ReadOnly);
        voci.insert(QDir(cartella).relativeFilePath(p), file ? f.readAll() : QByteArray("<cartella>"));
    }
    return voci;
}

// A published site as an earlier publication left it: each page told apart from the new ones.
inline QMap<QString, QByteArray> comeVecchio(QMap<QString, QByteArray> sito)
{
    for (QByteArray &contenuto : sito)
        if (contenuto != "<cartella>") contenuto += "<!-- vecchia -->";
    return sito;
}

// Makes a folder of an istantanea.
inline void ricrea(const QString &cartella, const QMap<QString, QByteArray> &voci)
{
    QDir().mkpath(cartella);
    for (auto it = voci.cbegin(); it != voci.cend(); ++it) {
        const QString p = QDir(cartella).filePath(it.key());
        if (it.value() == "<cartella>") {
            QDir().mkpath(p);
            continue;
        }
        QDir().mkpath(QFileInfo(p).path());
        QFile f(p);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(it.value());
    }
}
