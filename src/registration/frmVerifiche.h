#pragma once
// The checks grid: the documents of all, ASI or non-ASI crews of the current event, incomplete
// crews in red, completed in place; prints or exports the checks sheet of the same crews.

#include "registration/verifiche.h"

#include <QDialog>

class GrigliaModifica;

class frmVerifiche : public QDialog {
    Q_OBJECT
public:
    explicit frmVerifiche(QWidget *genitore = nullptr);
    ~frmVerifiche() override;

    // Set by the caller before the window is shown; exactly one is true.
    bool VerificheModoTutti = true;
    bool VerificheModoASI = false;
    bool VerificheModoNONASI = false;

    // Reads the crews of the mode again (on showing, and after the sheet was printed or exported).
    void Carica();
    void done(int risultato) override;

protected:
    void showEvent(QShowEvent *evento) override;

private:
    ModoVerifiche modo() const;
    void Stampa(bool excel);

    GrigliaModifica *grIS;
    ModelloGriglia *modello_ = nullptr;
};
