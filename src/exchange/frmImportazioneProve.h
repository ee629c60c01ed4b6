#pragma once
// "Importazione Prove": the user picks an event of an exported copy and ticks some of its tests;
// each comes into the current event as a done test, with the timing records of the crews whose
// numbers the current event has.

#include "exchange/finestra_importazione.h"

class QLabel;
class QPushButton;

class frmImportazioneProve : public FinestraImportazione {
    Q_OBJECT
public:
    explicit frmImportazioneProve(QWidget *genitore = nullptr);

    // Lists the tests of the event chosen in lstMan, none ticked.
    void ElencaProveEsportate();
    void ImportaProve();

protected:
    void copiaAperta() override;

private:
    qint32 manifestazioneScelta() const;

    QLabel *lblMan, *Label1;
    QTreeWidget *lstPro;
    QPushButton *cmdImporta, *cmdAnnulla;
};
