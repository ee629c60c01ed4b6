#pragma once
// The tests-done window: one row per test of the current event with its done flag as a check
// mark; "OK - Salva" writes every flag, "Annulla" nothing.

#include <QDialog>

class QLabel;
class QPushButton;
class QTreeWidget;

class frmProveSvolte : public QDialog {
    Q_OBJECT
public:
    explicit frmProveSvolte(QWidget *genitore = nullptr);

    QLabel *lblTitolo;
    // Columns "Nome", "Data", "ID"; the check mark is the done flag.
    QTreeWidget *lstProve;
    QPushButton *cmdOK, *cmdAnnulla;

private:
    void cmdOK_Click();
};
