#pragma once
// New start times after a restart: the start list of the time controls, saved into the chosen
// time control (a chained one is unchained: the restart is where the chain breaks) and the
// unchained ones after it; those before it keep their start times.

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
