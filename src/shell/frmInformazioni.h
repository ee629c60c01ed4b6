#pragma once
#include <QDialog>

// The About window: version, purpose, and a button that starts the system-information tool
// named in the settings store.
class frmInformazioni : public QDialog {
    Q_OBJECT
public:
    explicit frmInformazioni(QWidget *parent = nullptr);

    // Starts the tool, or says it is not available.
    void StartSysInfo();
};
