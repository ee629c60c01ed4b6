#pragma once
// The quick registration form: the full form with the number, group, team, the driver's names
// and club, the vehicle and the co-driver's names only. It reads and writes no other field.

#include "registration/frmModuloIscrizioni.h"

class frmModuloIscrizioniRapido : public frmModuloIscrizioni {
    Q_OBJECT
public:
    explicit frmModuloIscrizioniRapido(QWidget *genitore = nullptr) : frmModuloIscrizioni(genitore, true) {}
};
