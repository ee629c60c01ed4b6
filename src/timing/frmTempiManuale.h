#pragma once
// Times typed and corrected by hand, crew after crew: the current event's crews on one side, the
// chosen crew's time sheet with live penalties and total on the other; "+" and "-" step from crew
// to crew and Enter moves to the next field. The search for missing and wrong times lists the
// suspect records in a tree lying over the crew list; a click on it brings the record to the
// sheet, and while it is shown every edit runs the search again.

#include "timing/elenco_equipaggi.h"

#include <QDialog>
#include <vector>

class EtichettaNome;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;
class VistaFoglioTempi;

class frmTempiManuale : public QDialog {
    Q_OBJECT
public:
    explicit frmTempiManuale(QWidget *genitore = nullptr);
    ~frmTempiManuale() override;

    VistaFoglioTempi *foglio() const { return foglio_; }
    // The next (passo 1) or previous (-1) crew; nothing past either end.
    void passaEquipaggio(int passo);
    // Rebuilds the list of suspect records and shows it when anything is found.
    void CercaTempiMancanti();
    // Digits still in an open cell are written before the window goes, whichever way it is closed.
    void done(int esito) override;

protected:
    // conRicerca false: no search button, so the tree of suspect records never shows.
    frmTempiManuale(QWidget *genitore, bool conRicerca);
    // For the windows that show the same crew list and sheet with controls of their own.
    QTreeWidget *listaEquipaggi() const { return lstEq_; }
    const std::vector<VoceEquipaggio> &equipaggi() const { return equipaggi_; }
    // The crew shown, or nullptr.
    const VoceEquipaggio *equipaggioCorrente() const;
    // A band of controls above the sheet.
    void aggiungiFascia(QWidget *fascia);
    // A crew has been chosen: called before its sheet is shown.
    virtual void equipaggioScelto(const VoceEquipaggio &) {}

    void resizeEvent(QResizeEvent *evento) override;

private:
    void scegliEquipaggio(QTreeWidgetItem *voce);
    void cmdTempiMancanti_Click();
    // The search button's caption, on the windows that have one.
    void didascaliaRicerca(const QString &testo);
    void treeEq_Click(QTreeWidgetItem *nodo);
    bool selezionaEquipaggio(const QString &idEqu);
    void ripristinaSelezione(const QString &ricordata);
    void dopoScrittura();

    std::vector<VoceEquipaggio> equipaggi_;
    QTreeWidget *lstEq_;
    QTreeWidget *treeEq_;
    EtichettaNome *lblEqu_;
    QLabel *lblTotPen_;
    QPushButton *cmdTempiMancanti_;
    QGroupBox *frmRicerca_;
    QProgressBar *pBar_;
    QLabel *lblPerc_;
    QVBoxLayout *destra_;
    VistaFoglioTempi *foglio_;
    bool ricercaInAttesa_ = false;
};
