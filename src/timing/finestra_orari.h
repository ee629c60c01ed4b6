#pragma once
// The start-list windows (start times of the time controls, and the restart): a first time, an
// interval and a first crew number generate the list, or the timing printer sends it; the save
// writes it into the crews' start times. The list is the window's only state: closing with rows
// in it asks first, so no list is lost by a slip.

#include "timing/orari_partenza.h"

#include <QDialog>
#include <optional>
#include <vector>

class QLineEdit;
class QLabel;
class QPushButton;
class QTreeWidget;
class QVBoxLayout;

class FinestraOrari : public QDialog {
    Q_OBJECT
public:
    // The rows of lstOrari, and their replacement (the list reception writes here).
    std::vector<RigaOrario> righe() const;
    void impostaRighe(const std::vector<RigaOrario> &righe);

    void cmdGenera_Click();
    void cmdRicezione_Click();
    void cmdSalva_Click();
    void reject() override;

protected:
    struct Testi {
        const char *nome;      // the window's name, also what the list reception looks for
        const char *titolo;
        const char *genera;    // caption of cmdGenera
        const char *ricezione; // caption of cmdRicezione
        const char *tempo;     // caption of lblTempo
        const char *salvati;   // what the message window says after a save
    };
    FinestraOrari(const Testi &testi, QWidget *genitore);

    // Where a variant adds its own controls, above the list.
    QVBoxLayout *zonaVariante() const { return variante_; }
    // Checked after the interval, before the crews are read: false refuses the generation.
    virtual bool sceltaValida() { return true; }
    // The first test the save writes, when the window writes from a chosen one on; false
    // refuses the save.
    virtual bool provaIniziale(std::optional<qint32> &daIDPro)
    {
        daIDPro.reset();
        return true;
    }

private:
    bool orarioInserito() const;
    bool orarioValido() const;

    Testi testi_;
    QLineEdit *txtTem_;
    QLineEdit *txtIntervalloPartenze_;
    QLineEdit *txtPrimoNumero_;
    QTreeWidget *lstOrari_;
    QVBoxLayout *variante_;
};
