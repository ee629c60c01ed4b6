#pragma once
// The registration table: the current event's crews as rows of an editable grid. A row is
// written when the user leaves it, after the number, date, year and group rules; a new crew gets
// its empty timing records in the same transaction. The grid has its own connection and keeps
// its layout in GrIsSet.grx.

#include <QDialog>

class GrigliaModifica;
class ModelloGriglia;
class QFrame;

class frmIscrizioni : public QDialog {
    Q_OBJECT
public:
    explicit frmIscrizioni(QWidget *genitore = nullptr);
    ~frmIscrizioni() override;

    // Every way of closing (Esci, the close box) goes through here.
    void done(int risultato) override;

    static QString FileLayout();

private:
    void RicercaInArchivio();
    void Ordina(int colonna);

    GrigliaModifica *grIS;
    ModelloGriglia *modello_ = nullptr;
    QFrame *frmSave;
    bool chiuso_ = false;
};
