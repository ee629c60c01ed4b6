#include "exchange/scelta_file.h"

#include <QFileDialog>

namespace {
SceltaFile &scelta()
{
    static SceltaFile s;
    return s;
}
} // namespace

void ImpostaSceltaFile(SceltaFile s) { scelta() = std::move(s); }

QString ScegliFile(QWidget *genitore, DialogoFile dialogo, const QString &titolo,
                   const QString &nomeFile)
{
    if (scelta()) return scelta()(genitore, dialogo, titolo, nomeFile);
    if (dialogo == DialogoFile::Apri)
        return QFileDialog::getOpenFileName(genitore, titolo, nomeFile);
    // The overwrite question is the command's own, with its own words.
    return QFileDialog::getSaveFileName(genitore, titolo, nomeFile, QString(), nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}
