#pragma once
// The settings controls of an event, which the new-event wizard's first step and the event editor
// both show: one table makes them (names, lists, masks, key filters, the captions that follow the
// precision chosen), one routine reads them into the settings that are saved and one shows a
// stored event in them. Each window keeps its own captions where they differ, its layout, its tab
// order and what it does with the non-ASI column.

#include "event_setup/impostazioni_manifestazione.h"

#include <QList>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QWidget;

// What differs between the two windows' controls.
struct TestiCampiManifestazione {
    // The names of the list and the box of the fixed penalty for a test not done.
    const char *cboPenProNonSvo;
    const char *txtPenProNonSvo;
    const char *chkOpzASI_NONASI;
    const char *chkEscAuto;
    const char *optCOPar;
    // The end of each penalty caption, after "Penalità per Ogni " and the precision chosen
    // ("xxxxxx" until one is).
    const char *codaPA;
    const char *codaPM;
    const char *codaCO;
};

class CampiManifestazione {
public:
    QLineEdit *txtNom, *txtLoc, *txtClu, *DaDat, *ADat, *DatVer;
    QComboBox *cboPrePA, *cboPrePM, *cboPreCO, *cboPrePANoASI, *cboPrePMNoASI, *cboPreCONoASI;
    QLabel *lblPenUniPA, *lblPenUniPM, *lblPenUniCO, *Label1;
    QLineEdit *txtPenUniPA, *txtPenUniPM, *txtPenUniCO;
    QLineEdit *txtPenUniPANoASI, *txtPenUniPMNoASI, *txtPenUniCONoASI;
    QComboBox *cboMaxPen, *cboFatAnn, *cboPenProNonSvo, *cboFatNoASI;
    QLineEdit *txtMaxPen, *txtMaxPenNoASI, *txtPenProNonSvo, *txtNumFatNoASI;
    QCheckBox *chkOpzASI_NONASI, *chkEscAuto, *chkRagAuto;
    QGroupBox *frmTipoCO;
    QRadioButton *optCOCon, *optCOPar;

    // The settings as typed and chosen: the dates as their masks show them.
    ImpostazioniManifestazione impostazioni() const;
    // Every date box empty or a real day; otherwise a message saying why, the focus on the first
    // that is not, and false. A box that refuses the focus voids a click on a button, but a
    // button pressed by its key (Enter on the default one) still reaches here.
    bool dateAccettabili() const;

    virtual ~CampiManifestazione() = default;

protected:
    CampiManifestazione() = default;
    CampiManifestazione(const CampiManifestazione &) = delete;
    CampiManifestazione &operator=(const CampiManifestazione &) = delete;

    // Makes the controls as children of finestra and connects the lists that change captions or
    // show their value boxes. The type of the time controls is left to the window's layout.
    void creaCampi(QWidget *finestra, const TestiCampiManifestazione &testi);
    // A stored event's settings shown: a date only when there is one, the non-ASI set only when
    // it is on.
    void mostra(const ImpostazioniManifestazione &d);
    // Every list of the settings.
    QList<QComboBox *> scelte() const;
    void sceltaMaxPen();
    // The window's answer to the non-ASI option ticked or unticked, and to a click on automatic
    // grouping.
    virtual void opzioneNonASI(bool attiva) = 0;
    virtual void ragAutoCliccato(bool spuntato) = 0;
};
