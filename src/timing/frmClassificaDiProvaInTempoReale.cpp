/*
 * Fills a read-only table with the ranking of a chain of tests, all within the constructor. The
 * widgets and the layout come first, then the ranking is computed under a wait cursor, and its
 * rows are copied into the list as texts. A database error is reported and the table simply stays
 * empty.
 */
#include "timing/frmClassificaDiProvaInTempoReale.h"

#include "platform/cursore.h"
#include "shell/colonne_elenchi.h"
#include "shell/db.h"
#include "timing/classifica_tempo_reale.h"
#include "timing/vista_foglio_tempi.h"

#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

frmClassificaDiProvaInTempoReale::frmClassificaDiProvaInTempoReale(
    const std::vector<qint32> &catena, QWidget *genitore)
    : QDialog(genitore)
{
    setObjectName(QStringLiteral("frmClassificaDiProvaInTempoReale"));
    setWindowTitle(QStringLiteral("Classifica di Prova In Tempo Reale"));
    auto *lstClas = new QTreeWidget(this);
    lstClas->setObjectName(QStringLiteral("lstClas"));
    lstClas->setRootIsDecorated(false);
    lstClas->setHeaderLabels({QStringLiteral("Pos."), QStringLiteral("Num."),
                              QStringLiteral("Equipaggio"), QStringLiteral("Veicolo"),
                              QStringLiteral("Penalità")});
    auto *cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    auto *colonna = new QVBoxLayout(this);
    colonna->addWidget(lstClas);
    colonna->addWidget(cmdOK, 0, Qt::AlignRight);
    resize(700, 500);

    // The window is complete at this point, so a failure below still leaves the user a dialog with
    // a working OK button.
    CursoreAttesa attesa;
    std::vector<RigaClassificaTempoReale> righe;
    try {
        righe = ClassificaTempoReale(catena);
    } catch (const db::Errore &e) {
        attesa.rilascia();
        MostraErroreTempi(e);
    }
    for (const RigaClassificaTempoReale &r : righe) {
        // The list is given as parent, which both appends the item and makes the list its owner.
        auto *voce = new QTreeWidgetItem(lstClas, {r.pos, r.num, r.equipaggio, r.veicolo,
                                                   r.penalita});
        // Right alignment puts units under units, so penalties of different lengths can be
        // compared down the column.
        voce->setTextAlignment(4, Qt::AlignRight | Qt::AlignVCenter);
    }
    // Each column as wide as its texts: whole names, and no wide empty place and number.
    ColonneAlContenuto(lstClas);
}
