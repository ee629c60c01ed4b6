#pragma once
// The updater's only window: what the run is doing, the bytes received, the connection's step
// and the cancel button. The run itself is EsecuzioneAggiornamento; the window shows it.

#include "platform/cursore.h"
#include "updater/esecuzione.h"

#include <QWidget>
#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;

class fmMain : public QWidget {
    Q_OBJECT
public:
    explicit fmMain(const QString &cartella, int attesaMs = 5000, QWidget *genitore = nullptr);
    // Shows the window centred on the screen and starts the run.
    void avvia();
    EsecuzioneAggiornamento &esecuzione() { return esecuzione_; }

protected:
    void closeEvent(QCloseEvent *evento) override;

private:
    void mostraFase(EsecuzioneAggiornamento::Fase fase);
    void mostraProgresso(qint64 ricevuti, qint64 totale, int percentuale);

    EsecuzioneAggiornamento esecuzione_;
    QLabel *lblInfo_;
    QLabel *lblScaricati_;
    QLabel *lblTotali_;
    QProgressBar *prbProgress_;
    QLabel *lblPerc_;
    QPushButton *cmdStop_;
    QLabel *lblStato_;
    std::optional<CursoreAttesa> cursore_;
    bool terminata_ = false;
};
