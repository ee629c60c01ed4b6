#pragma once
// The main window's menu as one table: caption, objectName and what the entry runs. Entries
// follow one another in menu order; the level says where each belongs (0 the menu bar, 1 a
// submenu of it, 2 a submenu of that).

#include <QString>
#include <vector>

class QAction;
class QMenuBar;

enum class Azione {
    Sottomenu,
    Separatore,
    Guardia,  // bersaglio: the guard ("ApriIscrizioni")
    Finestra, // bersaglio: a registered window opened with no guard, after the event check
              // titled controllo when controllo is given
    Comando,  // a command registered under the entry's objectName
    Interna,  // handled by the main window itself (choose, delete, About, exit)
};

struct VoceMenu {
    int livello;
    QString testo;
    QString nome;
    Azione azione;
    QString bersaglio;
    QString controllo;
};

const std::vector<VoceMenu> &VociMenu();

// Fills barra from the table. Every command entry's QAction carries its VoceMenu's index in
// the table as data() and has the entry's objectName.
QList<QAction *> CostruisciMenu(QMenuBar *barra);
// Whether what the entry runs exists in this build: a registered window, guard or command.
bool VoceDisponibile(const VoceMenu &voce);
