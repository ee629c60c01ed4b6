#pragma once
// The classification of one vehicle group, for the whole event or for one day: the window only
// picks the group; the builder builds, prints or exports it. It stays open for further groups.

#include <QDialog>

class QLabel;
class QPushButton;
class QTreeWidget;

class FinestraClassificaGruppo : public QDialog {
    Q_OBJECT
public:
    FinestraClassificaGruppo(bool inExcel, QWidget *genitore);

    // The day of a daily classification as typed; empty for the whole event. Emptied when the
    // window closes.
    QString DataClassifica;

    QLabel *Label1;
    QTreeWidget *lstRag;
    QPushButton *cmdStampa;
    QPushButton *cmdEsci;

    void done(int risultato) override;

private:
    void StampaClassificaGruppo();

    bool inExcel_;
};

class frmClassificaDiGruppo : public FinestraClassificaGruppo {
    Q_OBJECT
public:
    explicit frmClassificaDiGruppo(QWidget *genitore = nullptr);
};

class frmClassificaDiGruppoExcel : public FinestraClassificaGruppo {
    Q_OBJECT
public:
    explicit frmClassificaDiGruppoExcel(QWidget *genitore = nullptr);
};
