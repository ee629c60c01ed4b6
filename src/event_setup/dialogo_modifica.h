#pragma once
// What the editors of one row of the current event (a group, a team, a test) share: the hidden
// id label whose text loads the row ("0" = a new one), the buttons Aggiungi / Modifica / Elimina /
// Annulla, Enter as Tab, the focus colours, and the end of every operation: the window hides, the
// confirmation shows for its two seconds, the window closes. A database failure is told and
// leaves the window open with what was typed.

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;

class DialogoModifica : public QDialog {
    Q_OBJECT
public:
    // Writing the id (decimal text, "0" for a new row) loads the row; without one, "Modifica"
    // and "Elimina" are disabled.
    void impostaId(const QString &id);
    qint32 id() const;

    QLabel *lblID;
    QPushButton *cmdAgg, *cmdMod, *cmdEli, *cmdAnnulla;

protected:
    DialogoModifica(const char *nome, const char *titolo, const char *nomeEtichettaId,
                    QWidget *genitore);
    // Shows the row; false when there is none.
    virtual bool carica(qint32 id) = 0;
    virtual QWidget *primoCampo() const = 0;
    // Buttons and tab order are complete: the shared aids can be installed.
    void completa();
    // Runs the write; on success closes with the confirmation, on failure tells why.
    void scrivi(const std::function<void()> &scrittura, const QString &conferma);

    void showEvent(QShowEvent *e) override;
};
