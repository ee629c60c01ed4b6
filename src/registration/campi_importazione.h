#pragma once
// The crew fields a registration workbook can carry, in the order of the import window's column
// boxes: which box names the sheet column, its label, the Equipaggi column it fills and the test
// a value must pass before it is written.

#include <span>

enum class ProvaValore {
    Nessuna, // any value
    Data,    // a date
    Sesso,   // first letter F or M
    Anno,    // a number from 1850 to this year minus 20
    Numero,  // a number
};

struct CampoImportazione {
    const char *casella;   // objectName of the column box
    const char *etichetta; // its label
    const char *colonna;   // the Equipaggi column
    ProvaValore prova;
    const char *errore; // the fault line's text when the value fails its test
};

// Every field, the crew number first.
std::span<const CampoImportazione> CampiImportazione();
// The fields with a test, in the order a row's faults are listed.
std::span<const CampoImportazione *const> CampiControllati();
