#pragma once
// Row colours of a list shown as a QTreeWidget: the colour of each row position (colori_righe.h)
// painted as the background of every column of that row.

#include <QtGlobal>

class QColor;
class QTreeWidget;

// 0x00BBGGRR as a colour.
QColor ColoreDaRGB(quint32 colore);

// Stores the colour of row numeroRiga (from 1) and shows it at once; 0 gives the row back its
// normal background. A row the list does not have is ignored.
void ImpostaColoreRiga(QTreeWidget *lista, int numeroRiga, quint32 colore);
// Paints every row of the list with its stored colour (after the rows are loaded).
void ApplicaColoriRighe(QTreeWidget *lista);
