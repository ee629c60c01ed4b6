#pragma once
// The choice of the skill-test chain of an online run: the chains of the current event as a tree,
// each head with its chained tests below it. Choosing any test of a chain chooses the whole chain
// and opens the online reception for it.

#include "timing/catena_online.h"

#include <QDialog>
#include <vector>

class QTreeWidget;

class frmSelezionaRXONLINE : public QDialog {
    Q_OBJECT
public:
    explicit frmSelezionaRXONLINE(QWidget *genitore = nullptr);

    // "SELEZIONA": nothing without a chosen test.
    void ConfermaSelezioneProve();

private:
    std::vector<std::vector<ProvaOnline>> catene_;
    QTreeWidget *trePro_;
};
