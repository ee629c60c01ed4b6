#pragma once
class QWidget;

// The menu's update check: asks the server which version it offers and, when it is newer and the
// user agrees, starts the updater. True when the updater has started and the program must end at
// once, without its exit work (the updater replaces the program's files).
bool ControllaAggiornamento(QWidget *genitore);
