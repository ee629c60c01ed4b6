#pragma once
// One step of the new-event wizard. The wizard dialog shows one step at a time under the step's
// caption; a step keeps what was typed into it until the wizard is saved or abandoned, and the
// later steps read the earlier ones' controls, as the summary and the save do.

#include <QWidget>

class PassoNuovaManifestazione : public QWidget {
    Q_OBJECT
public:
    PassoNuovaManifestazione(const char *nome, const char *titolo, QWidget *genitore = nullptr);

    QString titolo() const { return titolo_; }
    // Shown at least once since the wizard opened (the step's window was loaded).
    bool caricato() const { return caricato_; }
    // The first showing loads the step; every showing activates it.
    void mostra();
    // The window width the step asks for, in twips; 0 leaves it to the layout.
    virtual int larghezzaTwips() const { return 0; }
    // Where the focus goes when the step is shown.
    virtual QWidget *primoCampo() const = 0;

signals:
    void avanti();
    void indietro();
    // The user closes the wizard from inside the step ("Annulla").
    void chiudi();
    void larghezzaCambiata();

protected:
    virtual void carica() {}
    virtual void attiva() {}

private:
    QString titolo_;
    bool caricato_ = false;
};
