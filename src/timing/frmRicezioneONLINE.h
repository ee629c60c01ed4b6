#pragma once
// Where the timekeeper prepares the online reception of a chain of skill tests: the printer model
// and port, the optional scoreboard on a port of its own, the crew list with its time sheet and a
// crew number box; "INIZIA RICEZIONE" runs the chosen crew through the chain. The choices come
// back at the next opening; closing blanks the scoreboard.

#include "scoring/regole.h"
#include "timing/catena_online.h"
#include "timing/frmTempiManuale.h"
#include "timing/record_cronometro.h"
#include "timing/ricezione_online.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

class frmRicezioneONLINE : public frmTempiManuale {
    Q_OBJECT
public:
    explicit frmRicezioneONLINE(QWidget *genitore = nullptr);

    // The chain of the run, head first: set after loading, before showing.
    void impostaCatena(std::vector<ProvaOnline> catena);
    const std::vector<ProvaOnline> &catena() const { return catena_; }
    int NumeroProveCatena() const { return int(catena_.size()); }
    qint32 IDProvaScelta() const { return catena_.empty() ? 0 : catena_.front().idPro; }
    int PortaOnline() const;
    int PortaTabellone() const { return portaTabellone_; }
    ModelloCronometro modello() const;
    // The current event's scoring settings, read when the window was loaded.
    const ParametriPunteggio &parametri() const { return parametri_; }
    // The waits and the stopwatch of the runs (tests shorten them).
    void impostaTempi(TempiOnline tempi) { tempi_ = tempi; }

    // The buttons' actions.
    void iniziaRicezione();
    void mostraClassifica();

public slots:
    void done(int esito) override;

protected:
    void equipaggioScelto(const VoceEquipaggio &voce) override;

private:
    void tabelloneCambiato(bool attivo);
    void chiediPortaTabellone();
    void numeroCambiato(const QString &testo);
    void mostraPortaTabellone();

    std::vector<ProvaOnline> catena_;
    ParametriPunteggio parametri_;
    TempiOnline tempi_;
    int portaTabellone_ = 0;
    bool verificaTabellone_ = true;
    bool numeroValido_ = true;
    bool chiusa_ = false;
    QComboBox *cboChrono_;
    QComboBox *cboPortaCOM_;
    QCheckBox *chkTabellone_;
    QLabel *lblComTabellone_;
    QLineEdit *txtNum_;
};
