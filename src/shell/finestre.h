#pragma once
// The windows of the other subsystems are opened by name through here. Each subsystem registers
// its windows at start (the program's main() calls its Registra... function); the main window's
// menu and guards then reach them without including them, and a command whose window is not
// registered stays present but disabled.

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>

class QWidget;

// Opens the window modally over genitore and returns when it has closed. parametri carries what
// the caller sets on the window before showing it (a day, mode flags, a file name).
using AperturaFinestra = std::function<void(QWidget *genitore, const QVariantMap &parametri)>;

void RegistraFinestra(const QString &nome, AperturaFinestra apri);
bool FinestraRegistrata(const QString &nome);
// false when nothing is registered under that name.
bool ApriFinestraRegistrata(const QString &nome, QWidget *genitore,
                            const QVariantMap &parametri = {});
QStringList FinestreRegistrate();
// Tests only: forget every registration.
void DimenticaFinestre();
