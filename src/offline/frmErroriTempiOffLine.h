#pragma once
// The suspect errors of the last error search, one row per crew number, with the times that were
// not assigned beside them. "[Correggi--->]" corrects a row's crew, first registering a number that
// no crew bore.

#include <QDialog>
#include <functional>

class QListWidget;
class QTableWidget;

class frmErroriTempiOffLine : public QDialog {
    Q_OBJECT
public:
    // Fills the grid from ErroriSca and the list from TempScar.
    explicit frmErroriTempiOffLine(QWidget *genitore = nullptr);

    void AggiungiRiga(qint32 idEqu, int num, const QString &equipaggio, const QString &tempo,
                      const QString &errore);
    // Row r counts from 1; 0 does nothing.
    void CorreggiEquipaggio(int r);

    QTableWidget *griglia() const { return gridErrori_; }
    // Opens the correction window for a crew; tests replace it.
    std::function<void(QWidget *genitore, qint32 idEqu)> apriCorrezione;

protected:
    void closeEvent(QCloseEvent *evento) override;
    void reject() override;

private:
    bool confermaChiusura();
    bool chiusuraAccettata_ = false;
    QTableWidget *gridErrori_;
    QListWidget *lstTempiSenzaNumero_;
};
