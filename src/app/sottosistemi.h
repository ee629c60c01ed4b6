#pragma once

// Registers every subsystem's windows and menu commands, before the main window shows. A new
// subsystem adds its one Registra...() call here; a menu entry whose window or command is not
// registered stays in the menu, disabled.
void RegistraSottosistemi();
