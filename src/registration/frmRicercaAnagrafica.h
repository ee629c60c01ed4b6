#pragma once
// The archive search: finds a crew of any event by surname and first name and hands its key to
// the registration window that opened it through IDEquRicerca (0 when nothing was chosen).

#include "registration/archivio.h"

#include <QDialog>

class QLineEdit;
class QTreeWidget;

class frmRicercaAnagrafica : public QDialog {
    Q_OBJECT
public:
    explicit frmRicercaAnagrafica(QWidget *genitore = nullptr);

private:
    void RiempiElencoAnagrafica();
    void SelezionaEquipaggio();

    QLineEdit *txtRic;
    QTreeWidget *lstEqu;
    // Read once when the window opens; each keystroke only filters it.
    QList<RigaArchivio> archivio_;
};

// Shows the archive search over genitore and returns the crew chosen (0: none), leaving
// IDEquRicerca at 0 for the next use.
qint32 EquipaggioDallArchivio(QWidget *genitore);
