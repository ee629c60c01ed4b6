/*
 * Builds the start dialog in code: the banner, a version line and two buttons whose clicks close
 * it as accepted or rejected, which is the answer its caller gets. The version label is made empty
 * and gets its text each time the dialog is shown.
 */
#include "shell/frmSplash.h"

#include "shell/aiuti.h"
#include "shell/immagini.h"
#include "shell/versione.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

frmSplash::frmSplash(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(QStringLiteral("Tarvo"));

    auto *image1 = Stendardo(this, 36);
    image1->setMinimumSize(360, 140);

    lblVersione = new QLabel(this);
    lblVersione->setObjectName(QStringLiteral("lblVersione"));
    lblVersione->setAlignment(Qt::AlignCenter);

    auto *cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    // Enter presses this button; Esc rejects the dialog, as Esci does.
    cmdOK->setDefault(true);
    auto *cmdEsci = new QPushButton(QStringLiteral("Esci"), this);
    cmdEsci->setObjectName(QStringLiteral("cmdEsci"));
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdEsci, &QPushButton::clicked, this, &QDialog::reject);

    auto *pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(cmdOK);
    pulsanti->addWidget(cmdEsci);
    auto *l = new QVBoxLayout(this);
    l->addWidget(image1);
    l->addWidget(lblVersione);
    l->addLayout(pulsanti);
}

void frmSplash::showEvent(QShowEvent *e)
{
    // Written before CentraForm runs, so that the dialog is placed with its final text.
    lblVersione->setText(QStringLiteral("Versione ") + VersioneProgramma());
    QDialog::showEvent(e);
    CentraForm(this);
}
