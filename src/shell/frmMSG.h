#pragma once
#include <QDialog>

class QLabel;

// The borderless blue confirmation window that closes itself after its time.
class frmMSG : public QDialog {
    Q_OBJECT
public:
    frmMSG(const QString &testo, int millisecondi, QWidget *parent = nullptr);
    QString testo() const;

private:
    QLabel *lblMsg;
};
