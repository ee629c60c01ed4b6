#pragma once
// A published page read back as the browser would: ISO-8859-1 bytes, lines ended by CR LF.

#include <QFile>
#include <QStringList>

inline QStringList RighePagina(const QString &percorso)
{
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList righe = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
    if (!righe.isEmpty() && righe.constLast().isEmpty()) righe.removeLast();
    return righe;
}

inline QString TestoPagina(const QString &percorso) { return RighePagina(percorso).join('\n'); }
