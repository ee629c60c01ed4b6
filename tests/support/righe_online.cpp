/*
 * Builds the start and time impulses of both printers for an online run, the CP520's from the
 * stored-line builder and the CP540's from a layout of its own without a checksum.
 */
#include "support/righe_online.h"

#include "support/righe_cronometro.h"

namespace {

QByteArray PrimaRigaCP540(const QByteArray &numero, const QByteArray &campo)
{
    Q_ASSERT(numero.size() == 4 && campo.size() == 14);
    // 3 + 4 + 9 + 14 + 12 characters and the LF make the 43 bytes.
    return "T01" + numero + " 0001 C1 " + campo + QByteArray(12, ' ') + '\n';
}

} // namespace

QByteArray PartenzaCP520(const QByteArray &numero)
{
    return RigaCP520(numero, "00:00:00.00", 'A');
}

QByteArray TempoCP520(const QByteArray &corsa, const QByteArray &numero)
{
    return RigaCP520(numero, corsa, 'T') + RigaCP520(numero, "           ", 'T');
}

QByteArray PartenzaCP540(const QByteArray &numero)
{
    return PrimaRigaCP540(numero, "       0.00000");
}

QByteArray TempoCP540(const QByteArray &corsa, const QByteArray &numero)
{
    return PrimaRigaCP540(numero, corsa) + "R 0001 C1 " + QByteArray(26, ' ') + '\n';
}
