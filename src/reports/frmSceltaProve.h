#pragma once
// The six windows that pick the tests of a test classification or time sheet: one layout and
// behaviour, each window a member of the table in classifica_prova.h.

#include "reports/classifica_prova.h"

#include <QDialog>

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

class FinestraSceltaProve : public QDialog {
    Q_OBJECT
public:
    FinestraSceltaProve(const MembroClassificaProva &membro, QWidget *genitore);

    // The chosen tests from the top of the list, which stands in running order.
    QList<qint32> ProveScelte() const;

    QLabel *Label1;
    QListWidget *lstPro;
    QProgressBar *pBar = nullptr; // none where the member has no bar
    QPushButton *cmdStampa;
    QPushButton *cmdEsci;

private:
    void stampa();

    const MembroClassificaProva &membro_;
};

class frmClassificaDiProva : public FinestraSceltaProve {
    Q_OBJECT
public:
    explicit frmClassificaDiProva(QWidget *genitore = nullptr);
};

class frmClassificaDiProvaExcel : public FinestraSceltaProve {
    Q_OBJECT
public:
    explicit frmClassificaDiProvaExcel(QWidget *genitore = nullptr);
};

class frmProspettoTempi : public FinestraSceltaProve {
    Q_OBJECT
public:
    explicit frmProspettoTempi(QWidget *genitore = nullptr);
};

class frmProspettoTempiExcel : public FinestraSceltaProve {
    Q_OBJECT
public:
    explicit frmProspettoTempiExcel(QWidget *genitore = nullptr);
};

class frmProspettoTempiCompresso : public FinestraSceltaProve {
    Q_OBJECT
public:
    explicit frmProspettoTempiCompresso(QWidget *genitore = nullptr);
};

class frmProspettoTempiCompressoExcel : public FinestraSceltaProve {
    Q_OBJECT
public:
    explicit frmProspettoTempiCompressoExcel(QWidget *genitore = nullptr);
};
