#pragma once
// Creating the named controls of the event set-up windows: every control carries its name as
// objectName, which the windows and the tests find it by.

#include "shell/controlli.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QHBoxLayout>
#include <QList>
#include <QLatin1String>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QStringList>

inline QLineEdit *Campo(QWidget *genitore, const char *nome)
{
    return Controllo<QLineEdit>(genitore, nome);
}

// A pick list: the user chooses one of its entries and cannot type another.
inline QComboBox *Scelta(QWidget *genitore, const char *nome, const QStringList &voci)
{
    auto *c = Controllo<QComboBox>(genitore, nome);
    c->addItems(voci);
    return c;
}

// The tab order, in the order given.
inline void OrdineTab(const QList<QWidget *> &ordine)
{
    for (qsizetype i = 1; i < ordine.size(); ++i) QWidget::setTabOrder(ordine[i - 1], ordine[i]);
}

// A row of buttons: the first ones at the left, the last one at the right.
inline QHBoxLayout *FilaPulsanti(const QList<QPushButton *> &sinistra, QPushButton *destra)
{
    auto *fila = new QHBoxLayout;
    for (QPushButton *p : sinistra) fila->addWidget(p);
    fila->addStretch();
    if (destra) fila->addWidget(destra);
    return fila;
}

// A column of captioned fields in a grid, one row each from the row given; returns the row after
// the last.
struct RigaEtichettata {
    const char *nome;   // objectName of the caption
    const char *testo;  // the caption
    QWidget *campo;
};
inline int RigheEtichettate(QWidget *genitore, QGridLayout *griglia,
                            std::initializer_list<RigaEtichettata> righe, int riga = 0)
{
    for (const RigaEtichettata &r : righe) {
        griglia->addWidget(Etichetta(genitore, r.nome, QString::fromUtf8(r.testo)), riga, 0);
        griglia->addWidget(r.campo, riga++, 1);
    }
    return riga;
}
