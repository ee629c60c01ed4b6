#pragma once
// The price list of the current event: items added, changed and deleted at once.

#include <QDialog>

class QLineEdit;
class QTreeWidget;

class frmPrezzi : public QDialog {
    Q_OBJECT
public:
    explicit frmPrezzi(QWidget *genitore = nullptr);

protected:
    void keyPressEvent(QKeyEvent *evento) override;

private:
    void CaricaPrezzi();
    void CopiaSelezionato();
    void Aggiungi();
    void Modifica();
    void Elimina();
    // The two boxes read for a write; nullopt after telling the user what is missing.
    std::optional<double> prezzoDaCaselle(const QString &titolo);
    qint32 selezionato() const;
    void ricomincia();

    QLineEdit *txtDes;
    QLineEdit *txtPre;
    QTreeWidget *lstPre;
};
