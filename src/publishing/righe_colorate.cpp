/*
 * Paints stored row colours onto top-level items; rows count from 1 when one is set, from 0 when
 * all are repainted.
 */
#include "publishing/righe_colorate.h"

#include "publishing/colori_righe.h"

#include <QColor>
#include <QTreeWidget>

namespace {
void dipingi(QTreeWidgetItem *riga, quint32 colore)
{
    // An invalid QVariant clears the role, where 0 as a colour would paint black.
    const QVariant sfondo = colore == 0 ? QVariant() : QVariant(ColoreDaRGB(colore));
    for (int c = 0; c < riga->columnCount(); ++c) riga->setData(c, Qt::BackgroundRole, sfondo);
}
} // namespace

QColor ColoreDaRGB(quint32 colore)
{
    // Red is the lowest byte: 0x0080FF gives 255, 128, 0.
    return QColor(int(colore & 0xFF), int((colore >> 8) & 0xFF), int((colore >> 16) & 0xFF));
}

void ImpostaColoreRiga(QTreeWidget *lista, int numeroRiga, quint32 colore)
{
    QTreeWidgetItem *riga = lista->topLevelItem(numeroRiga - 1);
    // A row outside the list leaves here before anything is stored.
    if (!riga || !MemorizzaColoreRiga(numeroRiga, colore)) return;
    dipingi(riga, colore);
}

void ApplicaColoriRighe(QTreeWidget *lista)
{
    DimensionaColoriRighe(lista->topLevelItemCount());
    for (int i = 0; i < lista->topLevelItemCount(); ++i)
        dipingi(lista->topLevelItem(i), ColoreRiga(i));
}
