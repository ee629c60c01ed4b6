#pragma once
// The program's pictures, drawn rather than shipped: the banner with the product's name (start
// and About windows) and the ASI mark of the main window's panel.

#include <QPixmap>

class QLabel;
class QWidget;

// A label named "Image1" showing the product's name on a dark blue band.
QLabel *Stendardo(QWidget *genitore, int puntiCarattere);
QPixmap ImmagineASI();
