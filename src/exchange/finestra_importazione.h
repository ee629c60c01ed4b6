#pragma once
// What the two import windows share: the working copy of the exported copy opened when the
// window first shows, the list of the copy's events, the progress frame, and the run's frame
// (hidden controls, hourglass, one transaction's outcome told to the user, the working copy
// removed, the window closed). While a run is under way only the program closes the window.

#include "exchange/copia_esportata.h"
#include "exchange/importazione.h"

#include <QDialog>
#include <QHash>
#include <memory>

class QGroupBox;
class QLabel;
class QPushButton;
class QTreeWidget;

struct RigaAvanzamento {
    FaseImportazione fase;
    const char *didascalia;
    const char *nome; // objectName of the progress label
};

class FinestraImportazione : public QDialog {
    Q_OBJECT
public:
    // The exported copy; set before the window is shown.
    QString FileImportazione;
    bool ImportazioneInCorso = false;

    void done(int risultato) override;

protected:
    FinestraImportazione(QWidget *genitore, const QString &titolo, bool spunte,
                         const QList<RigaAvanzamento> &righe);
    void showEvent(QShowEvent *evento) override;
    // Runs once the copy is open and listed.
    virtual void copiaAperta() {}

    // Runs lavoro with the list and buttons (nascosti) hidden behind the progress frame; then
    // tells the outcome, with what lavoro says was not imported, removes the working copy and
    // closes the window. lavoro runs on a thread of its own, where the event's file and the
    // working copy are connections of that thread (a whole event's records are seconds of work,
    // and its commit waits for the disk); this thread meanwhile draws the progress lines with its
    // events going, the user's input held back.
    void esegui(const std::function<QString(const AvanzamentoImportazione &)> &lavoro,
                const QList<QWidget *> &nascosti);
    // The copy's keys of the rows of a list whose check box is ticked, top to bottom; the key is
    // in the list's last, hidden column.
    static QList<qint32> Spuntate(QTreeWidget *lista);
    // The refusal of "Importa" with nothing ticked: true when it was shown.
    static bool RifiutaSenzaSpunte(const QList<qint32> &spuntate);
    static QTreeWidget *CreaLista(QWidget *genitore, const char *nome, const QStringList &colonne);
    static void AggiungiRiga(QTreeWidget *lista, const QStringList &testi, qint32 id, bool spunte);
    void chiudiDaCodice(int risultato);

    std::unique_ptr<CopiaEsportata> copia_;
    QTreeWidget *lstMan;
    QLabel *lblImp;
    QGroupBox *frmImp;

private:
    void ApriCopiaEsportata();
    QString inDisparte(const std::function<QString(const AvanzamentoImportazione &)> &lavoro);
    void mostra(FaseImportazione fase, const QString &testo);

    bool spunte_;
    bool avviata_ = false;
    bool daCodice_ = false;
    QHash<FaseImportazione, QLabel *> etichette_;
};
