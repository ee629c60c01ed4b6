/*
 * Builds zip archives in memory from a list of entries, plus a small shell script that leaves a
 * trace when run. libzip writes to a temporary file, which is read back before its directory is
 * removed; any failure aborts the test program.
 */
#include "updater/archivi_zip.h"

#include <QFile>
#include <QTemporaryDir>
#include <zip.h>

QByteArray ArchivioZip(const QList<VoceZip> &voci)
{
    QTemporaryDir dir;
    const QString percorso = dir.filePath(QStringLiteral("prova.zip"));
    int errore = 0;
    zip_t *zip = zip_open(QFile::encodeName(percorso).constData(), ZIP_CREATE | ZIP_TRUNCATE, &errore);
    if (!zip) qFatal("zip_open: %d", errore);
    for (const VoceZip &v : voci) {
        const QByteArray nome = v.nome.toUtf8();
        zip_int64_t indice = -1;
        if (v.nome.endsWith(QLatin1Char('/'))) {
            indice = zip_dir_add(zip, nome.constData(), ZIP_FL_ENC_UTF_8);
        } else {
            // libzip reads the buffer at zip_close: it gets a copy of its own to free.
            void *copia = malloc(size_t(qMax(qsizetype(1), v.contenuto.size())));
            memcpy(copia, v.contenuto.constData(), size_t(v.contenuto.size()));
            // The final 1 makes libzip release the copy with free(), so it must come from malloc.
            zip_source_t *sorgente = zip_source_buffer(zip, copia, zip_uint64_t(v.contenuto.size()), 1);
            indice = zip_file_add(zip, nome.constData(), sorgente, ZIP_FL_ENC_UTF_8);
            if (indice < 0) zip_source_free(sorgente);
        }
        if (indice < 0) qFatal("zip add %s: %s", nome.constData(), zip_strerror(zip));
        // Unix permissions sit in the upper 16 bits of the attributes: octal 755 is 1ED hex,
        // stored as 01ED0000. A zero mode leaves libzip's default.
        if (v.modo != 0)
            zip_file_set_external_attributes(zip, zip_uint64_t(indice), 0, ZIP_OPSYS_UNIX,
                                             zip_uint32_t(v.modo) << 16);
    }
    if (zip_close(zip) != 0) qFatal("zip_close: %s", zip_strerror(zip));
    QFile file(percorso);
    if (!file.open(QIODevice::ReadOnly)) qFatal("archive not written");
    return file.readAll();
}

// Each run appends one line to avviato.txt beside the script, whatever the working directory, so
// two runs leave two lines.
QByteArray ProgrammaFinto(const QByteArray &marca)
{
    return "#!/bin/sh\necho " + marca + " >> \"$(dirname \"$0\")/avviato.txt\"\n";
}
