#pragma once
// The classification of the test under way, computed once when the window opens: to see newer
// times the user closes it and opens it again. Nothing is written.

#include <QDialog>
#include <vector>

class frmClassificaDiProvaInTempoReale : public QDialog {
    Q_OBJECT
public:
    // catena: the IDPro of the run's tests, head first.
    explicit frmClassificaDiProvaInTempoReale(const std::vector<qint32> &catena,
                                              QWidget *genitore = nullptr);
};
