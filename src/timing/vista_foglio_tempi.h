#pragma once
// The crew time sheet as a widget: the time grid (grT) over the crew's records, the result grid
// (grS) beside it with elapsed time, deviation and penalty, and one scroll bar (vBar) that moves
// both. The windows that show one crew at a time hold one and pick the crew; the options say
// whether typed times are cut to the event's precision and carried into the chained tests.

#include "scoring/regole.h"
#include "timing/foglio_tempi.h"
#include "timing/penalita_foglio.h"

#include <QWidget>

class QColor;
class QScrollBar;
class QTableView;
class ModelloTempi;
class ModelloRisultati;
class DelegatoFoglio;

namespace db {
class Errore;
}

// "Errore n. : " n " - " description, title "Errore": what the time windows show for a failure.
void MostraErroreTempi(const db::Errore &errore);

// The question the Delete key asks before one time is emptied, in every grid of times: true for
// Yes.
bool ConfermaCancellazioneTempo();

class VistaFoglioTempi : public QWidget {
    Q_OBJECT
public:
    // Reads the current event's penalty parameters once: they hold while the sheet lives.
    explicit VistaFoglioTempi(OpzioniFoglio opzioni, QWidget *genitore = nullptr);
    ~VistaFoglioTempi() override;

    // Shows the crew (asi: its class), "Tempo Start" the current column, and recomputes. A
    // failure to read is reported and leaves the sheet empty.
    void mostraEquipaggio(qint32 idEqu, bool asi);
    // Recomputes every row's results and the total from the rows in memory.
    void CalcolaTempiRiga();
    // Reads the shown crew's rows from the database again (the records changed elsewhere).
    void ricarica();

    const FoglioTempi &foglio() const { return foglio_; }
    const RisultatiFoglio &risultati() const { return risultati_; }
    double totale() const { return risultati_.totale; }
    QTableView *grigliaTempi() const { return grT_; }

    // Writes what was typed into a cell (the grid's editor and the Delete key both end here),
    // then recomputes. A refused write is reported and changes nothing; false then.
    bool modificaCella(int riga, int colonna, const QString &testo);
    // The Delete key on the current cell: asks, then empties it.
    void cancellaCellaCorrente();
    // The background of an early arrival ("Positivo"), light blue unless a window says otherwise.
    void impostaColorePositivo(const QColor &colore);
    // Writes what the grid's open editor holds, as Enter would; false when it holds a value that
    // cannot be written (the user was told, the editor stays open).
    bool confermaEditorAperto();

signals:
    // The crew total as text, after every recomputation.
    void totaleCambiato(const QString &testo);
    // After every written edit: a window that lists missing times refreshes it.
    void scritto();

protected:
    void showEvent(QShowEvent *evento) override;

private:
    void impostaBarra();
    void allineaGriglie();

    FoglioTempi foglio_;
    ParametriPunteggio parametri_;
    RisultatiFoglio risultati_;
    QTableView *grT_;
    QTableView *grS_;
    QScrollBar *vBar_;
    ModelloTempi *modelloTempi_;
    ModelloRisultati *modelloRisultati_;
    DelegatoFoglio *delegato_;
};
