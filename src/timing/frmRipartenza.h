#pragma once
// New start times after a restart: the start list of the time controls, saved into the chosen
// time control and the unchained ones after it; those before it keep their start times. At a
// chained control the chain breaks only for the crews listed, and the window says so.

#include "timing/finestra_orari.h"

class QTreeWidget;

class frmRipartenza : public FinestraOrari {
    Q_OBJECT
public:
    explicit frmRipartenza(QWidget *genitore = nullptr);

protected:
    bool sceltaValida() override;
    bool provaIniziale(std::optional<qint32> &daIDPro) override;

private:
    QTreeWidget *lstPro_;
};
