#pragma once
// The new-event wizard: its five steps shown one at a time in one modal window, which keeps
// every entry until the event is saved or the wizard is abandoned. Closing it before the save
// asks first; after the save the user may make the new event the current one.

#include <QDialog>
#include <QList>

class QStackedWidget;
class PassoNuovaManifestazione;
class frmNuovaManifestazione;
class frmNuovaManifestazione2;
class frmNuovaManifestazione2Bis;
class frmNuovaManifestazione3;
class frmNuovaManifestazione4;

class DialogoNuovaManifestazione : public QDialog {
    Q_OBJECT
public:
    explicit DialogoNuovaManifestazione(QWidget *genitore = nullptr);

    frmNuovaManifestazione *passo1() const { return passo1_; }
    frmNuovaManifestazione2 *passo2() const { return passo2_; }
    frmNuovaManifestazione2Bis *passo2Bis() const { return passo2Bis_; }
    frmNuovaManifestazione3 *passo3() const { return passo3_; }
    frmNuovaManifestazione4 *passo4() const { return passo4_; }
    PassoNuovaManifestazione *passoCorrente() const;

    // Closing before the save asks "Uscire dall'Inserimento ?"; No keeps the wizard open.
    void reject() override;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void vai(int passo);
    void adattaLarghezza();
    void concludi(qint32 idMan);

    QStackedWidget *pagine_;
    frmNuovaManifestazione *passo1_;
    frmNuovaManifestazione2 *passo2_;
    frmNuovaManifestazione2Bis *passo2Bis_;
    frmNuovaManifestazione3 *passo3_;
    frmNuovaManifestazione4 *passo4_;
    QList<PassoNuovaManifestazione *> passi_;
    bool avviato_ = false;
};
