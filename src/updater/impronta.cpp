/*
 * Turns a published digest into 32 raw bytes and computes a file's digest in the same form, so
 * that the two compare directly.
 */
#include "updater/impronta.h"

#include <QCryptographicHash>
#include <QFile>

std::optional<QByteArray> LeggiImpronta(const QByteArray &testo)
{
    const QByteArray semplificato = testo.simplified();
    const QByteArray parola = semplificato.left(semplificato.indexOf(' ')).toLower();
    if (parola.size() != 64) return std::nullopt;
    // Checked here because fromHex skips invalid characters instead of failing.
    for (const char c : parola)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return std::nullopt;
    return QByteArray::fromHex(parola);
}

std::optional<QByteArray> ImprontaFile(const QString &percorso)
{
    QFile file(percorso);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    QCryptographicHash impronta(QCryptographicHash::Sha256);
    if (!impronta.addData(&file)) return std::nullopt;
    return impronta.result();
}
