#pragma once
// Registers the crews of a workbook in the current event: the user names the sheet rows and, per
// field, the sheet column; the window checks the workbook, lists the values it would leave out
// and writes the crews. While a run is under way (or its list of faults waits for an answer)
// the inputs are off and the window cannot be closed.

#include "registration/foglio_excel.h"
#include "registration/importazione_iscrizioni.h"

#include "platform/avanzamento.h"

#include <QDialog>
#include <functional>
#include <optional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;

class frmImportazioneIscrizioniExcel : public QDialog {
    Q_OBJECT
public:
    explicit frmImportazioneIscrizioniExcel(QWidget *genitore = nullptr);

    // How the workbook is chosen: an open-file dialog starting in a folder; tests put their own
    // answer in. An empty name is a cancelled choice.
    using SceltaFile =
        std::function<QString(QWidget *genitore, const QString &titolo, const QString &cartella)>;
    static void ImpostaSceltaFile(SceltaFile scelta);

    void AbilitaControlli(bool abilita);
    void reject() override;

protected:
    void closeEvent(QCloseEvent *evento) override;

private:
    void costruisci();
    void Importa();
    void AnnullaImportazione();
    void ImportaDati();
    ParametriImportazione parametri() const;
    void avanzamento(const QString &fase, int valore, int massimo);
    // Runs a phase with the hourglass and the progress shown; a failure is told, the window
    // goes back to ready and the result is false.
    bool eseguiFase(const std::function<void()> &fase);
    // Back to ready after a stop or a failure.
    void ripristina();

    QLineEdit *txtPrimaRiga;
    QLineEdit *txtUltimaRiga;
    QList<QLineEdit *> caselleColonne;
    QLabel *lblStatus;
    QProgressBar *pBar;
    // The pace of the painting of a phase: each phase starts its own.
    std::optional<RitmoAvanzamento> ritmo_;
    QGroupBox *frmErrori;
    QPlainTextEdit *txtErrori;

    bool ChiusuraConsentita = true;
    QString FileExcel;
    // The workbook as the checks read it: the import writes exactly what was checked.
    FoglioExcel foglio_;
    ParametriImportazione parametri_;
};
