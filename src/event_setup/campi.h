#pragma once
// Entry aids of the event set-up windows: masked date and time boxes, a check that keeps the
// focus in a box while its text is not acceptable, and the lists in report view that hold the
// rows the wizard collects.

#include "shell/aiuti.h"

#include <QStringList>
#include <initializer_list>

class QLineEdit;
class QTreeWidget;
class QWidget;

// Sizes that the windows take from the layouts they replace are given in twips.
constexpr int Twips(int twips) { return twips / 15; }

// "##/##/####" and "##:##:##" with "_" for a position not typed yet.
void MascheraData(QLineEdit *campo);
void MascheraOrario(QLineEdit *campo);
// No digit typed: an empty box, which may always be left.
bool MascheraVuota(const QLineEdit *campo);
// Empty, or its whole text passes valida.
bool MascheraAccettabile(const QLineEdit *campo, bool (*valida)(const QString &));

// Every box empty or valid by its rule; otherwise a message saying why, the focus on the first
// that is not, and false (what leaving it would have done).
struct MascheraDaVerificare {
    QLineEdit *campo;
    bool (*valida)(const QString &);
};
bool MaschereAccettabili(std::initializer_list<MascheraDaVerificare> caselle);

// The usual rule of masked boxes: empty, or valid; otherwise a message saying why.
void ConvalidaMaschera(QLineEdit *campo, bool (*valida)(const QString &));

// A read-only box at least as wide as the text it shows.
void LarghezzaPerTesto(QLineEdit *campo);

// A list in report view with these column headers, one row per entry, in the order added.
QTreeWidget *NuovoElenco(QWidget *genitore, const char *nome, const QStringList &colonne);
void AggiungiRiga(QTreeWidget *elenco, const QStringList &celle);
void ImpostaRiga(QTreeWidget *elenco, int riga, const QStringList &celle);
QStringList CelleRiga(const QTreeWidget *elenco, int riga);
QList<QStringList> RigheElenco(const QTreeWidget *elenco);
void CopiaElenco(const QTreeWidget *da, QTreeWidget *a);
// The selected row, -1 when none is.
int RigaSelezionata(const QTreeWidget *elenco);
// The selected row; with none, the warning (exclamation) titolo / testo and -1.
int RigaScelta(const QTreeWidget *elenco, const char *titolo, const char *testo);
