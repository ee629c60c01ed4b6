#pragma once
// The test classification and the time sheets: six windows (printed and in a spreadsheet) over
// tests the user picks, sharing one build of the work table ClassificaProva. What differs
// between the six is a row of one table.

#include <QList>
#include <QString>
#include <QVariantList>
#include <functional>

enum class UscitaProve { Stampa, Excel };
// How a window shows the progress of a build over the crews.
enum class BarraProve { Guidata, Ferma, Assente };

struct MembroClassificaProva {
    QString finestra;   // the window's name, under which it is registered
    QString didascalia; // its caption
    QString istruzione; // Label1
    QString pulsante;   // cmdStampa
    int massimo;        // the most tests accepted, and the slots the printer fills
    UscitaProve uscita;
    QString chiave; // the report or spreadsheet key
    QString titolo;
    bool perNumero; // crews read in number order (else in registration order)
    BarraProve barra;
};

const QList<MembroClassificaProva> &MembriClassificaProva();
const MembroClassificaProva *MembroClassificaProvaDi(const QString &finestra);

// One entry of a window's test list: "Tip-Nom Tem" and the test's key.
struct VoceProva {
    QString testo;
    qint32 idPro = 0;
};
// The current event's tests in running order, done or not. Throws db::Errore.
QList<VoceProva> ElencoProveManifestazione();

// Called with the crews done so far and the number of crews.
using AvanzamentoProve = std::function<void(int valore, int massimo)>;

// Rewrites ClassificaProva, in one transaction, for the tests in slot order: one row per crew of
// the current event with each test's name, imposed time and net time, the additional penalties
// and the total penalty over those tests, and places 1..n by total (ties keep the crews' reading
// order: by number when perNumero, else by registration). Throws db::Errore; the table is then
// as it was.
void CostruisciClassificaProva(const QList<qint32> &prove, bool perNumero,
                               const AvanzamentoProve &avanzamento = {});

// The test list the printer takes: the ids, then 0 up to the number of slots.
QVariantList ListaProveSlot(const QList<qint32> &prove, int slot);

// A click of cmdStampa: refuses no test or too many, builds behind the hourglass, reopens the
// connections and hands the table to the member's output (returning when the preview is closed
// or the workbook shown). A failure of the build is shown as "Errore : n --> description" and
// nothing is output. Returns whether the table was built.
bool CreaClassificaProva(const MembroClassificaProva &membro, const QList<qint32> &prove,
                         const AvanzamentoProve &avanzamento = {});
