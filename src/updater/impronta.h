#pragma once
// The SHA-256 digest that an update server may publish beside the archive ("tarvo.zip.sha256"),
// so that an archive damaged on the way or not the one published is never installed.

#include <QByteArray>
#include <QString>
#include <optional>

// The digest as 32 bytes from the published text: its first word in hexadecimal, as sha256sum
// writes it ("<64 hex digits>  tarvo.zip"). nullopt when the text holds no such word.
std::optional<QByteArray> LeggiImpronta(const QByteArray &testo);

// The SHA-256 digest of a file; nullopt when it cannot be read.
std::optional<QByteArray> ImprontaFile(const QString &percorso);
