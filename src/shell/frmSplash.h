#pragma once
#include <QDialog>

class QLabel;

// The start window: the program's name and version; OK goes on to the main window, Esci ends.
class frmSplash : public QDialog {
    Q_OBJECT
public:
    explicit frmSplash(QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *e) override;

private:
    QLabel *lblVersione;
};
