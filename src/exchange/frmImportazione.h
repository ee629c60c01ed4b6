#pragma once
// "Importazione Dati": the user ticks events of an exported copy and each comes over as a new
// event with everything that belongs to it.

#include "exchange/finestra_importazione.h"

class QPushButton;

class frmImportazione : public FinestraImportazione {
    Q_OBJECT
public:
    explicit frmImportazione(QWidget *genitore = nullptr);

    void ImportaManifestazioni();

private:
    QPushButton *cmdTutte, *cmdImporta, *cmdAnnulla;
};
