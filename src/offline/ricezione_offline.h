#pragma once
// The offline reception window and its reduced average-speed variant: the operator ticks the
// switches whose times are in the printer, downloads its memory through the timing subsystem's
// engine, reviews the staged times in the grid and saves them. One class serves both windows;
// the variant says what differs.

#include "offline/assegnazione.h"
#include "offline/pressostati.h"
#include "timing/ricezione_cronometro.h"

#include <QDialog>
#include <memory>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QTableView;
class QTreeWidget;
class ModelloStaging;

struct VarianteRicezione {
    QString nome;
    QString titolo;
    int porte = 9;
    // The printer-model choice, and with it the CP540 and the setting "chrono"/"offline".
    bool sceltaModello = true;
    // ErroriSca and TempScar are emptied, and a CP520 download goes through the error search.
    bool ricercaErrori = true;
    // The closing report gives the expected count.
    bool previsti = true;
    // The save empties the staging table and marks the chosen tests done.
    bool salvataggioCompleto = true;
};

class RicezioneOffline : public QDialog {
    Q_OBJECT
public:
    RicezioneOffline(const VarianteRicezione &variante, QWidget *genitore);
    ~RicezioneOffline() override;

    int portaOffline() const { return portaOffline_; }
    bool ricezioneInCorso() const { return ricezioneInCorso_; }
    // Tests shorten the printer's silence and answer times.
    void impostaTempiRicezione(TempiRicezione tempi) { tempi_ = tempi; }

    void cmdIniziaRicezione_Click();
    void cmdArrestaRicezione_Click();
    void cmdSalva_Click();

protected:
    void closeEvent(QCloseEvent *evento) override;
    void reject() override;
    bool eventFilter(QObject *o, QEvent *e) override;
    void resizeEvent(QResizeEvent *evento) override;

private:
    // Twips the captions need beyond their design widths, and where the buttons start.
    double allargamentoEtichette() const;
    double inizioPulsanti() const;
    // The row of buttons, left to right, each with its share of the width beyond the captions.
    std::vector<std::pair<QPushButton *, double>> quotePulsanti() const;

    void caricaElenchi();
    void caricaImpostazioni();
    void aggiornaGriglia();
    void abilita(bool pronta);
    void stato(const QString &testo, const QColor &sfondo, const QColor &testoColore);
    void cursore(bool attesa);
    void elabora(const QByteArray &testo);
    void fermata();
    bool puoChiudere();

    VarianteRicezione variante_;
    TempiRicezione tempi_;
    QString nomeConnessione_;
    std::vector<RigaPressostato> righe_;
    SceltaPressostati scelta_;
    std::unique_ptr<RicezioneCronometro> ricezione_;
    ModelloCronometro modello_ = ModelloCronometro::CP520;
    int portaOffline_ = 1;
    bool ricezioneInCorso_ = false;
    bool cursore_ = false;
    bool chiusuraAccettata_ = false;

    QLabel *lblPro_;
    QTreeWidget *lstPre_;
    QTableView *grTempi_;
    ModelloStaging *modelloTempi_ = nullptr;
    QFrame *frmStatus_;
    QLabel *lblStatus_;
    QLabel *lblInfo_;
    QLabel *lblChrono_ = nullptr;
    QComboBox *cboChrono_ = nullptr;
    QLabel *lblPortaCOM_;
    QComboBox *cboPortaCOM_;
    QCheckBox *chkNumero_;
    QPushButton *cmdIniziaRicezione_;
    QPushButton *cmdArrestaRicezione_;
    QPushButton *cmdSalva_;
    QPushButton *cmdEsci_;
};
