/*
 * Asks the user for a file, through either a replaceable function or Qt's own dialogs, starting
 * from a remembered folder. The replacement is one value shared by the whole process and is
 * consulted at each call.
 */
#include "exchange/scelta_file.h"

#include "platform/cartelle_utente.h"

#include <QFileDialog>

namespace {
SceltaFile &scelta()
{
    static SceltaFile s;
    return s;
}
} // namespace

// Takes effect from the next ScegliFile on, and stays until replaced by another function.
void ImpostaSceltaFile(SceltaFile s) { scelta() = std::move(s); }

namespace {
QString dialogo(QWidget *genitore, DialogoFile dialogo, const QString &titolo, const QString &proposto)
{
    if (scelta()) return scelta()(genitore, dialogo, titolo, proposto);
    if (dialogo == DialogoFile::Apri) return QFileDialog::getOpenFileName(genitore, titolo, proposto);
    // The overwrite question is the command's own, with its own words.
    return QFileDialog::getSaveFileName(genitore, titolo, proposto, QString(), nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}
} // namespace

QString ScegliFile(QWidget *genitore, DialogoFile modo, const QString &titolo,
                   const QString &nomeFile)
{
    const QString scelto =
        dialogo(genitore, modo, titolo, PercorsoIniziale(TipoFile::Scambio, nomeFile));
    // Runs after a cancelled dialog too, with an empty path.
    RicordaCartella(TipoFile::Scambio, scelto);
    return scelto;
}
