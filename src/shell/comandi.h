#pragma once
// The main window's commands that are not a window of their own (the classifications, the start
// and penalty lists, exports and imports, the update check) are reached through here, by the
// objectName of their menu entry ("mnuClasAssoluta"). The subsystem that builds a command
// registers it at start; a menu entry whose command is not registered stays present but disabled.

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// Runs the command; genitore is the main window, the owner of whatever it opens.
using Comando = std::function<void(QWidget *genitore)>;

void RegistraComando(const QString &nome, Comando comando);
bool ComandoRegistrato(const QString &nome);
// false when nothing is registered under that name.
bool EseguiComando(const QString &nome, QWidget *genitore);
QStringList ComandiRegistrati();
// Tests only: forget every registration.
void DimenticaComandi();
