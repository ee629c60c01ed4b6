#pragma once
// The quick registration table: the current event's crews in one grid with a reduced set of
// columns, edited in place. A row is written when the user leaves it, through the crew store: a
// new crew with its empty timing records, a stored one with only the columns the grid shows.
// Cells are checked as they are committed (number, year), rows before they are written.

#include <QDialog>
#include <QHash>
#include <QStringList>

class QStandardItemModel;
class QStandardItem;
class GrigliaModifica;

class frmIscrizioniRapido : public QDialog {
    Q_OBJECT
public:
    explicit frmIscrizioniRapido(QWidget *genitore = nullptr);

    // The check of one cell before its new value is taken; false refuses it, with its message.
    bool AccettaCella(int riga, int colonna, const QString &valore);
    // Writes the row when it was changed; false when it was refused (the row stays as typed).
    bool SalvaRiga(int riga);

    void done(int risultato) override;

private:
    friend class DelegatoIscrizioniRapido;
    void costruisci();
    void CaricaEquipaggi();
    void AggiornaElenchiColonne();
    void OrdinaPer(int colonna);
    void RicercaInArchivio();
    void EliminaRiga(int riga);
    void aggiungiRigaVuota();
    bool nuovaRiga(int riga) const;
    QString testo(int riga, int colonna) const;
    QStandardItem *cella(int riga, int colonna) const;
    void modifica(int riga, int colonna);
    bool eventFilter(QObject *oggetto, QEvent *evento) override;

    QList<std::pair<QString, qint32>> gruppi_;
    QList<std::pair<QString, qint32>> squadre_;
    QHash<int, QStringList> valori_; // column -> earlier values of its field
    GrigliaModifica *grIS;
    QStandardItemModel *modello;
    QString ordine_ = QStringLiteral("Num");
    bool ragAuto_ = false;
    bool caricando_ = false;
    int rigaCorrente_ = -1;
};
