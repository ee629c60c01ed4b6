/*
 * Picks a port's device, a configured one winning over the platform's default.
 */
#include "platform/porte_seriali.h"

#include "platform/impostazioni.h"

QString DispositivoPorta(int porta)
{
    const QString nome = QStringLiteral("COM%1").arg(porta);
    const QString scelto = LeggiImpostazione(QStringLiteral("porte"), nome).trimmed();
    // A setting of only spaces counts as unset.
    if (!scelto.isEmpty()) return scelto;
#ifdef Q_OS_WIN
    return nome;
#else
    // Numbering here starts at 0: port 1 gives /dev/ttyUSB0.
    return QStringLiteral("/dev/ttyUSB%1").arg(porta - 1);
#endif
}
