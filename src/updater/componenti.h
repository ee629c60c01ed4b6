#pragma once
// Shared components that an update may bring (files ending in "dll" or "ocx"), which Windows
// registers for all programs. Here the program finds its libraries in its own folder, where the
// installation has already put them, so there is nothing more to do.

#include <QString>

// A file whose name ends in exactly "dll" or "ocx".
bool Componente(const QString &nome);

// Makes the installed component available; true when it is (always, here).
bool RegistraComponente(const QString &file);
