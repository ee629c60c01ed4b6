#pragma once
#include <QDialog>

class QTreeWidget;

// Lists every event, the newest first, and makes the chosen one current.
class frmCambiaManifestazione : public QDialog {
    Q_OBJECT
public:
    explicit frmCambiaManifestazione(QWidget *parent = nullptr);

private:
    void selezionaManifestazione();

    QTreeWidget *lstMan;
};
