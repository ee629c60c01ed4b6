#pragma once
// The progress window of the publication: it runs as soon as it is shown, names each step in
// lblStato, and closes itself when the site is written and the user has answered the closing
// question, or at once when the user confirms the stop ("Arresta Esportazione"): the run then
// leaves the earlier site whole. Nothing else closes it meanwhile.

#include <QDialog>

class QLabel;
class Pubblicazione;

class frmPubblicazione : public QDialog {
    Q_OBJECT
public:
    explicit frmPubblicazione(QWidget *genitore = nullptr);

    // The folder that receives "start.htm" and "files"; set before the window is shown.
    QString CartellaPubblicazione;

    void PubblicaManifestazione();
    void done(int risultato) override;

protected:
    void showEvent(QShowEvent *evento) override;

private:
    QLabel *lblStato_;
    Pubblicazione *run_ = nullptr;
    bool avviata_ = false;
    bool chiudibile_ = false;
};
