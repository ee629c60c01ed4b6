#pragma once
// New start times after a restart: the start list of the time controls, saved only into the
// unchained time controls from the chosen one onwards; those before it keep their start times.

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
