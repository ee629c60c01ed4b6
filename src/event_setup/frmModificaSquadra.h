#pragma once
// The team editor: adds, renames or deletes one team of the current event. Opened from the event
// editor.

#include "event_setup/dialogo_modifica.h"

class QLineEdit;

class frmModificaSquadra : public DialogoModifica {
    Q_OBJECT
public:
    explicit frmModificaSquadra(QWidget *genitore = nullptr);

    QLineEdit *txtNom;

protected:
    bool carica(qint32 id) override;
    QWidget *primoCampo() const override;

private:
    // A name of blanks passes; no characters at all is refused under titolo.
    bool nomeDato(const char *titolo);
};
