#include "shell/uscita.h"

#include "platform/orologio.h"
#include "platform/spostamenti.h"
#include "shell/database.h"
#include "shell/verifica_archivio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

std::filesystem::path percorsoNativo(const QString &p)
{
#ifdef Q_OS_WIN
    return std::filesystem::path(p.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(p).toStdString());
#endif
}

QString righe(const QString &titolo, const QString &file, const QString &motivo)
{
    return titolo + QLatin1Char('\n') + QDir::toNativeSeparators(file)
           + (motivo.isEmpty() ? QString() : QLatin1Char('\n') + motivo);
}

QString motivoSistema(int numero) { return QString::fromLocal8Bit(std::strerror(numero)); }

// What a failed write means for the user, the system's own reason after it.
QString causaScrittura(int numero)
{
    QString causa;
    switch (numero) {
    case ENOSPC: causa = QStringLiteral("Il Disco \u00E8 Pieno"); break;
#ifdef EDQUOT
    case EDQUOT: causa = QStringLiteral("Lo Spazio Concesso sul Disco \u00E8 Esaurito"); break;
#endif
    case EFBIG: causa = QStringLiteral("Il File Supera la Dimensione Consentita"); break;
    case EACCES:
    case EPERM: causa = QStringLiteral("La Cartella Non Pu\u00F2 Essere Scritta"); break;
    case EROFS: causa = QStringLiteral("Il Disco \u00E8 in Sola Lettura"); break;
    default: causa = QStringLiteral("Errore di Scrittura"); break;
    }
    return causa + QStringLiteral(" (") + motivoSistema(numero) + QLatin1Char(')');
}

QStringList svuotaCartella(const QString &cartella)
{
    QStringList errori;
    const QFileInfoList file =
        QDir(cartella).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &f : file) {
        QFile q(f.filePath());
        if (!q.remove())
            errori << righe(QStringLiteral("Impossibile Eliminare il File:"), f.filePath(),
                            q.errorString());
    }
    return errori;
}

} // namespace

bool NomeDellAggiornamento(const QStringList &parti)
{
    return parti.size() == 1 && !parti.first().startsWith(QLatin1Char('.'))
           && parti.first() != NomeFileAggiornatore()
           && parti.first() != QLatin1String("update");
}

QString RipristinaAggiornamentoInterrotto(const QString &cartellaProgramma)
{
    QString motivo;
    if (RipristinaCartelleLavoro(cartellaProgramma, LavoroAggiornamento, &motivo))
        return QString();
    return righe(QStringLiteral("Aggiornamento Interrotto: Impossibile Ripristinare i File in:"),
                 cartellaProgramma, motivo);
}

#ifndef Q_OS_WIN
namespace {
void chiudiFile(int fd)
{
    if (fd >= 0) ::close(fd);
}
} // namespace

// A byte copy that keeps the system's error number: Qt's own copy turns a full disk into
// "Unknown error". The copy is synced, so a full disk that the file system reports only at the
// flush is caught here and not after the rename.
bool CopiaFile(const QString &da, const QString &a, QString *errore)
{
    int ingresso = -1, uscita = -1;
    auto fallito = [&](const QString &motivo) {
        chiudiFile(ingresso);
        chiudiFile(uscita);
        if (errore) *errore = motivo;
        return false;
    };
    ingresso = ::open(QFile::encodeName(da).constData(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (ingresso < 0 || ::fstat(ingresso, &info) != 0)
        return fallito(QStringLiteral("Impossibile Leggere il File da Copiare (%1)")
                           .arg(motivoSistema(errno)));
    uscita = ::open(QFile::encodeName(a).constData(),
                    O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (uscita < 0) return fallito(causaScrittura(errno));
    char blocco[65536];
    for (;;) {
        const ssize_t letti = ::read(ingresso, blocco, sizeof blocco);
        if (letti < 0 && errno == EINTR) continue;
        if (letti < 0)
            return fallito(QStringLiteral("Impossibile Leggere il File da Copiare (%1)")
                               .arg(motivoSistema(errno)));
        if (letti == 0) break;
        for (ssize_t fatti = 0; fatti < letti;) {
            const ssize_t scritti = ::write(uscita, blocco + fatti, size_t(letti - fatti));
            if (scritti < 0 && errno == EINTR) continue;
            if (scritti < 0) return fallito(causaScrittura(errno));
            fatti += scritti;
        }
    }
    // The copy keeps the permissions of its source (an updater stays executable).
    if (::fchmod(uscita, info.st_mode & 07777) != 0 || ::fsync(uscita) != 0)
        return fallito(causaScrittura(errno));
    const int chiusura = ::close(uscita);
    uscita = -1;
    if (chiusura != 0) return fallito(causaScrittura(errno));
    ::close(ingresso);
    return true;
}
#else
bool CopiaFile(const QString &da, const QString &a, QString *errore)
{
    QFile::remove(a);
    QFile sorgente(da);
    if (sorgente.copy(a)) return true;
    if (errore) *errore = sorgente.errorString();
    return false;
}
#endif

bool CopiaSicura(const QString &da, const QString &a, QString *errore)
{
    const QString temporaneo = a + QStringLiteral(".tmp");
    auto fallito = [&](const QString &perche) {
        QFile::remove(temporaneo);
        if (errore) *errore = perche;
        return false;
    };
    // A temporary file left by an exit that was cut short.
    if (QFileInfo::exists(temporaneo) && !QFile::remove(temporaneo))
        return fallito(QStringLiteral("Impossibile eliminare %1")
                           .arg(QDir::toNativeSeparators(temporaneo)));
    QString motivo;
    if (!CopiaFile(da, temporaneo, &motivo)) return fallito(motivo);
    std::error_code ec;
    std::filesystem::rename(percorsoNativo(temporaneo), percorsoNativo(a), ec);
    if (ec) return fallito(QString::fromLocal8Bit(ec.message()));
    return true;
}

QString NomeCopiaGiornaliera(const QDate &giorno)
{
    return QStringLiteral("tarvodb-%1.mdb").arg(giorno.toString(QStringLiteral("dd-MM-yyyy")));
}

QString NomeFileAggiornatore()
{
#ifdef Q_OS_WIN
    return QStringLiteral("TarvoUpdater.exe");
#else
    return QStringLiteral("TarvoUpdater");
#endif
}

QString NomeFileSostituito(const QString &nome)
{
    return nome.isEmpty() ? nome : nome.left(nome.size() - 1) + QLatin1Char('_');
}

QString NomeCopiaDanneggiata(const QDate &giorno)
{
    return QStringLiteral("tarvodb-%1-danneggiato.mdb")
        .arg(giorno.toString(QStringLiteral("dd-MM-yyyy")));
}

QString CartellaCopie() { return QDir(PercorsoDati).filePath(QStringLiteral("Backup")); }

QString UltimaCopiaGiornaliera()
{
    // Only the day's own name: a copy kept as damaged is never offered as the way back.
    static const QRegularExpression nome(
        QStringLiteral("^tarvodb-(\\d\\d)-(\\d\\d)-(\\d{4})\\.mdb$"),
        QRegularExpression::CaseInsensitiveOption);
    QString ultima;
    QDate giornoUltima;
    const QFileInfoList file = QDir(CartellaCopie()).entryInfoList(QDir::Files);
    for (const QFileInfo &f : file) {
        const QRegularExpressionMatch m = nome.match(f.fileName());
        if (!m.hasMatch()) continue;
        const QDate giorno(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
        if (giorno.isValid() && (giornoUltima.isNull() || giorno > giornoUltima)) {
            giornoUltima = giorno;
            ultima = f.filePath();
        }
    }
    return ultima;
}

namespace {

// Which copy the user still has after an exit that did not write today's.
QString copiaRimasta(const QString &copiaDiOggi)
{
    if (QFileInfo::exists(copiaDiOggi))
        return QStringLiteral("Resta la Copia Precedente di Oggi:\n")
               + QDir::toNativeSeparators(copiaDiOggi);
    const QString ultima = UltimaCopiaGiornaliera();
    if (ultima.isEmpty()) return QStringLiteral("Non Esiste Alcuna Copia Giornaliera.");
    return QStringLiteral("Resta l'Ultima Copia Giornaliera:\n") + QDir::toNativeSeparators(ultima);
}

} // namespace

QStringList CopiaGiornaliera()
{
    const QDir programma(PercorsoDati);
    const QString cartella = CartellaCopie();
    if (!QFileInfo(cartella).isDir() && !programma.mkpath(QStringLiteral("Backup")))
        return {righe(QStringLiteral("Impossibile Creare la Cartella delle Copie:"), cartella,
                      QString())};
    const QString copia = QDir(cartella).filePath(NomeCopiaGiornaliera(Oggi()));
    QString motivo;
    // A damaged file never takes the place of a sound copy: it goes beside it, for whoever
    // tries to save what it holds.
    if (const QString danno = VerificaFileArchivio(FileDatabase()); !danno.isEmpty()) {
        const QString danneggiata = QDir(cartella).filePath(NomeCopiaDanneggiata(Oggi()));
        const QString esito =
            CopiaSicura(FileDatabase(), danneggiata, &motivo)
                ? righe(QStringLiteral("L'Archivio Danneggiato \u00E8 Stato Copiato in:"),
                        danneggiata, QString())
                : righe(QStringLiteral("Impossibile Copiare l'Archivio Danneggiato in:"),
                        danneggiata, motivo);
        return {righe(QStringLiteral("Archivio Danneggiato: la Copia Giornaliera Non \u00E8 Stata "
                                     "Sostituita."),
                      FileDatabase(), danno)
                + QStringLiteral("\n\n") + copiaRimasta(copia) + QStringLiteral("\n\n") + esito};
    }
    if (!CopiaSicura(FileDatabase(), copia, &motivo))
        return {righe(QStringLiteral("Impossibile Creare la Copia Giornaliera dell'Archivio:"),
                      copia, motivo)
                + QStringLiteral("\n\nL'Archivio Non \u00E8 Stato Modificato. ")
                + copiaRimasta(copia)};
    return {};
}

QStringList ConsegnaAggiornatore()
{
    const QDir programma(PercorsoProgramma());
    const QString cartella = programma.filePath(QStringLiteral("update"));
    const QString nuovo = QDir(cartella).filePath(NomeFileAggiornatore());
    if (QFileInfo::exists(nuovo)) {
        const QString attuale = programma.filePath(NomeFileAggiornatore());
        const QString precedente = programma.filePath(NomeFileSostituito(NomeFileAggiornatore()));
        QString motivo;
        // The current updater is saved before it is replaced; without that copy it stays.
        const bool ok = (!QFileInfo::exists(attuale) || CopiaSicura(attuale, precedente, &motivo))
                        && CopiaSicura(nuovo, attuale, &motivo);
        if (!ok)
            return {righe(QStringLiteral("Impossibile Installare il Nuovo Programma di "
                                         "Aggiornamento:"),
                          attuale, motivo)};
    }
    return svuotaCartella(cartella);
}

QStringList LavoriDiUscita()
{
    // The copy is taken of the closed file, so it is always a consistent database.
    if (Conn().isOpen()) ChiudiDatabase();
    return CopiaGiornaliera() + ConsegnaAggiornatore();
}
