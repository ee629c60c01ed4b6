#pragma once
// The event editor: the current event's name, place, club, dates and every scoring setting,
// saved together by "Salva Modifiche"; below them the event's groups, teams and tests, whose
// editors open on a double-click and write their rows themselves.

#include "event_setup/campi_manifestazione.h"

#include <QDialog>

class QPushButton;
class QTreeWidget;

class frmModificaManifestazione : public QDialog, public CampiManifestazione {
    Q_OBJECT
public:
    explicit frmModificaManifestazione(QWidget *genitore = nullptr);

    // The settings controls are CampiManifestazione's.
    QTreeWidget *lstRag, *lstSqu, *lstProve;
    QPushButton *cmdAnnulla, *cmdSalva;

    // A double-click on a list: the editor of the selected row, or of a new one ("0").
    void lstRag_DblClick();
    void lstSqu_DblClick();
    void lstProve_DblClick();

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void costruisci();
    void CaricaManifestazione();
    void CaricaElenchiManifestazione();
    void SalvaManifestazione();
    void opzioneNonASI(bool attiva) override;
    void ragAutoCliccato(bool spuntato) override;
    QWidget *corniceNonASI_ = nullptr;
    QWidget *elenchi_ = nullptr; // the lists, as wide as the tests ask
    // The selected row's key as text, "0" when no row is selected.
    static QString chiaveScelta(const QTreeWidget *elenco);
};
