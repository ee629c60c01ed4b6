/*
 * Chooses the folder a file dialog opens in, by kind of file: the one last used, or else a Tarvo
 * folder under the user's documents. RicordaCartella stores what CartellaIniziale later reads,
 * both through the same key.
 */
#include "platform/cartelle_utente.h"

#include "platform/impostazioni.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

const QString Sezione = QStringLiteral("Cartelle");

// These strings are the keys in the stored settings: changing one loses the folder remembered
// under it.
QString chiave(TipoFile tipo)
{
    switch (tipo) {
    case TipoFile::Pdf: return QStringLiteral("PDF");
    case TipoFile::Pubblicazione: return QStringLiteral("Pubblicazione");
    case TipoFile::Scambio: return QStringLiteral("Scambio");
    case TipoFile::IscrizioniExcel: return QStringLiteral("IscrizioniExcel");
    }
    return QString();
}

} // namespace

QString CartellaDocumentiTarvo()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
        .filePath(QStringLiteral("Tarvo"));
}

QString CartellaIniziale(TipoFile tipo)
{
    const QString ultima = LeggiImpostazione(Sezione, chiave(tipo));
    // A remembered folder that has since been removed falls through to the default, which is
    // created if needed.
    if (!ultima.isEmpty() && QFileInfo(ultima).isDir()) return ultima;
    const QString documenti = CartellaDocumentiTarvo();
    QDir().mkpath(documenti);
    return documenti;
}

QString PercorsoIniziale(TipoFile tipo, const QString &nomeFile)
{
    // Names come from titles such as "... DEL 14/12/2026": a separator would make sub-folders.
    QString nome = nomeFile;
    // "DEL 14/12/2026" becomes "DEL 14-12-2026".
    nome.replace(QLatin1Char('/'), QLatin1Char('-')).replace(QLatin1Char('\\'), QLatin1Char('-'));
    return QDir(CartellaIniziale(tipo)).filePath(nome);
}

void RicordaCartella(TipoFile tipo, const QString &fileScelto)
{
    // An empty name, as a cancelled dialog gives, leaves the remembered folder alone.
    if (fileScelto.isEmpty()) return;
    // The file goes where it was chosen either way: a folder not remembered is told.
    SalvaImpostazioniOAvvisa({{Sezione, chiave(tipo), QFileInfo(fileScelto).absolutePath()}});
}
