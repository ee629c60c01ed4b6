#pragma once
// The full registration form: the current event's crews one at a time, with the list of all of
// them beside. Browsing writes the crew on show back before every move, new crew and closing,
// each through the one leave step: the checks of the boxes the user changed (a date, a year and
// the group it gives) run first, and a refusal keeps the window and the crew. Inserting adds a
// crew with its empty timing records. The window cannot close while inserting.

#include "registration/campi_equipaggio.h"

#include <QDialog>

class LasciaRecord;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class frmModuloIscrizioni : public QDialog {
    Q_OBJECT
public:
    explicit frmModuloIscrizioni(QWidget *genitore = nullptr);

    // Every way of closing (Esci, the close box, Alt+F4) goes through the close check.
    void reject() override;

protected:
    // rapido: the quick variant, with the number, group, team, driver, vehicle and co-driver
    // only (frmModuloIscrizioniRapido).
    frmModuloIscrizioni(QWidget *genitore, bool rapido);
    void keyPressEvent(QKeyEvent *evento) override;

private:
    void costruisci();
    QWidget *campo(const char *nome) const;
    QString testo(const char *nome) const;

    void CaricaGruppiSquadre();
    void CaricaListaEquipaggi();
    void CaricaEquipaggio(qint32 idEqu);
    void PulisciCampi();
    bool SalvaModifiche();
    // The leave step, then the write of the crew on show: false when either refused.
    bool LasciaEquipaggio();
    void SalvaNuovoEquipaggio();

    void Nuovo();
    void Annulla();
    void Elimina();
    void Sposta(int passo, bool assoluto);
    void Ordina(int colonna);
    void RicercaInArchivio();

    // Shows the crew of riga, writing the one on show back first; false when that write was
    // refused (the list then points at the crew on show again).
    bool MostraRiga(QTreeWidgetItem *riga);
    QTreeWidgetItem *rigaDi(const QString &idEqu) const;
    void selezionaRiga(QTreeWidgetItem *riga);
    void impostaInserimento(bool inserimento);
    bool inserimento() const;

    bool ControllaNumero(qint32 idEquEscluso);
    bool ControllaAnno();
    bool ControllaData(QWidget *casella);
    QVariantMap valoriEquipaggio(bool nuovo) const;

    QLineEdit *txtNum;
    QLineEdit *txtIDEqu;
    QLineEdit *txtAnn;
    QComboBox *cboGruppo;
    QComboBox *cboSquadra;
    QCheckBox *chkEsc;
    QTreeWidget *lstEq;
    QWidget *pannelloRecord;
    QWidget *pannelloInserimento;
    QPushButton *cmdSalva;
    LasciaRecord *uscita_;
    bool rapido_ = false;
    bool ragAuto_ = false;
    bool sincronizzando_ = false;
    int colonnaOrdine_ = -1;
};
