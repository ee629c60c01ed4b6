#pragma once
// The guards of the main window's commands: each checks that the current event is ready for one
// window of another subsystem and then opens it modally through the window registry. A guard is
// named "Apri" followed by its window's name without "frm".

#include "shell/requisiti.h"

#include <QString>
#include <QVariantMap>
#include <vector>

class QWidget;

struct Guardia {
    QString nome;      // "ApriIscrizioni"
    QString finestra;  // "frmIscrizioni"
    QList<Requisito> requisiti;
    TitoliRifiuto titoli;
    QVariantMap parametri; // set on the window after it loads, before it shows
};

const std::vector<Guardia> &Guardie();
// nullptr for an unknown name.
const Guardia *TrovaGuardia(const QString &nome);
// Whether the guard's window is registered, so that its command can work.
bool GuardiaDisponibile(const QString &nome);
// Checks, then opens the window over genitore and returns when it has closed. false when refused,
// or when the guard or its window is unknown (then nothing is checked or said).
bool EseguiGuardia(const QString &nome, QWidget *genitore);
