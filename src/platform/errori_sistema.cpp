/*
 * Turns errno numbers into Italian text for the user: a cause, the cause with its path, and a
 * remedy. Where a library hides the number, ErroreScrittura finds one by writing a trial file, and
 * its result can go to the same functions. The only state kept is the fault number set for tests,
 * which ErroreScrittura looks at before it touches the disk.
 */
#include "platform/errori_sistema.h"

#include "platform/descrittore.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

QString CausaSistema(int numero, OggettoSistema oggetto)
{
    // The kind of object changes the sentence only for EACCES, EPERM, ENOENT and ELOOP; the other
    // numbers read the same for a file and a folder.
    const bool file = oggetto == OggettoSistema::File;
    QString causa;
    switch (numero) {
    case ENOSPC: causa = QStringLiteral("Il Disco \u00E8 Pieno"); break;
#ifdef EDQUOT
    case EDQUOT: causa = QStringLiteral("Lo Spazio Concesso sul Disco \u00E8 Esaurito"); break;
#endif
    case EFBIG: causa = QStringLiteral("Il File Supera la Dimensione Consentita"); break;
    case EACCES:
    case EPERM:
        causa = file ? QStringLiteral("Il File Non Pu\u00F2 Essere Letto o Scritto (Permessi)")
                     : QStringLiteral("La Cartella Non Pu\u00F2 Essere Scritta");
        break;
    case EROFS: causa = QStringLiteral("Il Disco \u00E8 in Sola Lettura"); break;
    case ENOENT:
        causa = file ? QStringLiteral("Il File Non Esiste") : QStringLiteral("La Cartella Non Esiste");
        break;
    case ENOTDIR: causa = QStringLiteral("Una Parte del Percorso Non \u00E8 una Cartella"); break;
    case EISDIR: causa = QStringLiteral("Al Posto del File C'\u00E8 una Cartella"); break;
    case EEXIST: causa = QStringLiteral("Esiste Gi\u00E0 un File con lo Stesso Nome"); break;
    case ETXTBSY: causa = QStringLiteral("Il File \u00E8 in Uso da un Programma in Esecuzione"); break;
    case EIO: causa = QStringLiteral("Errore di Lettura o Scrittura sul Disco"); break;
    case ENAMETOOLONG: causa = QStringLiteral("Il Nome del File \u00E8 Troppo Lungo"); break;
    case ELOOP:
        causa = file ? QStringLiteral("Al Posto del File C'\u00E8 un Collegamento")
                     : QStringLiteral("Al Posto di una Cartella C'\u00E8 un Collegamento");
        break;
    default:
        // Only here do the system's own words say more than the sentence.
        return QStringLiteral("Operazione sul Disco Non Riuscita (Errore %1: %2)")
            .arg(numero)
            .arg(MotivoSistema(numero));
    }
    return causa;
}

QString DescrizioneSistema(int numero, const QString &percorso, OggettoSistema oggetto)
{
    return CausaSistema(numero, oggetto) + QStringLiteral(": ") + QDir::toNativeSeparators(percorso);
}

namespace {
// Returned by reference, so that the setter and ErroreScrittura share one number for the whole
// process; 0 means no fault is set.
int &guastoScrittura()
{
    static int numero = 0;
    return numero;
}
} // namespace

void ImpostaGuastoScrittura(int numero) { guastoScrittura() = numero; }

int ErroreScrittura(const QString &cartella, qint64 byte)
{
    if (guastoScrittura()) return guastoScrittura();
    QByteArray modello;
    // Creating the file is already part of the test: a missing or unwritable folder fails here,
    // and with byte 0 nothing more is tried. The leading dot keeps the file out of
    // FileNellaCartella's list while it exists.
    Descrittore prova = CreaFileNuovo(QFile::encodeName(QDir(cartella).filePath(QStringLiteral(".prova-"))), &modello);
    if (!prova) return errno;
    const int fd = prova.fd();
    int errore = 0;
    const QByteArray blocco(int(std::min<qint64>(byte, 65536)), ' ');
    // Blocks of at most 65536 bytes spare a buffer as large as the whole size: 150000 bytes go as
    // 65536, 65536 and 18928. A short write only advances scritti by what was taken, and the first
    // error ends the loop.
    for (qint64 scritti = 0; scritti < byte && !errore;) {
        const ssize_t n = ::write(fd, blocco.constData(), size_t(std::min<qint64>(byte - scritti, blocco.size())));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) errore = n < 0 ? errno : EIO;
        else scritti += n;
    }
    prova.chiudi();
    ::unlink(modello.constData());
    return errore;
}

QString MotivoSistema(int numero) { return QString::fromLocal8Bit(std::strerror(numero)); }

QString RimedioSistema(int numero, Scelta scelta)
{
    // The program's own folders are where they are: only the disk can change.
    const bool altrove = scelta == Scelta::Libera;
    switch (numero) {
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return altrove ? QStringLiteral("Liberare Spazio sul Disco o Scegliere un Altro Disco, Quindi Riprovare")
                       : QStringLiteral("Liberare Spazio sul Disco, Quindi Riprovare");
    case EACCES:
    case EPERM:
    case EROFS:
    case ENOENT:
    case ENOTDIR:
    case EISDIR:
    case EEXIST:
    case ELOOP:
    case ENAMETOOLONG:
        // With a fixed folder these numbers part: EACCES and EPERM get the advice on permissions,
        // while the rest, such as EROFS and ENOENT, leave the switch for the general sentence at
        // the end, as unlisted numbers do.
        if (altrove) return QStringLiteral("Scegliere un'Altra Cartella o un Altro Nome, Quindi Riprovare");
        if (numero == EACCES || numero == EPERM)
            return QStringLiteral("Controllare i Permessi della Cartella, Quindi Riprovare");
        break;
    default: break;
    }
    return QStringLiteral("Controllare il Disco e Quindi Riprovare");
}

QString DescrizioneEccezione(const std::exception &e)
{
    // The cast also matches classes derived from bad_alloc, such as std::bad_array_new_length; any
    // other exception is worded as an internal error.
    const QString frase = dynamic_cast<const std::bad_alloc *>(&e)
                              ? QStringLiteral("Memoria Insufficiente: Chiudere Altri Programmi e Quindi Riprovare")
                              : QStringLiteral("Errore Interno del Programma: Riprovare, e Se si Ripete Riavviare Tarvo");
    return frase + QStringLiteral(" (") + QString::fromLocal8Bit(e.what()) + QLatin1Char(')');
}
