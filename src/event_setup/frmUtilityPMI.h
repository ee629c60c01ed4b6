#pragma once
// The average-speed calculator: of distance, imposed time and average speed, the one whose button
// is pressed is computed from the other two. It takes nothing from its opener and writes nothing.

#include <QDialog>

#include "event_setup/media_imposta.h"

class QLineEdit;
class QPushButton;

class frmUtilityPMI : public QDialog {
    Q_OBJECT
public:
    explicit frmUtilityPMI(QWidget *genitore = nullptr);

    QLineEdit *s, *t, *v;
    QPushButton *cmdS, *cmdT, *cmdV, *cmdEsci;

private:
    void calcola(GrandezzaMedia cosa);
    // A computed time may have more hour digits than the mask holds: it is then shown whole.
    void scriviTempo(const QString &testo);
};
