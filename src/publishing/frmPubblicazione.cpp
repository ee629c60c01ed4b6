#include "publishing/frmPubblicazione.h"

#include "platform/avanzamento.h"
#include "platform/cursore.h"
#include "platform/messaggi.h"
#include "publishing/pubblicazione.h"
#include "shell/aiuti.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

frmPubblicazione::frmPubblicazione(QWidget *genitore) : QDialog(genitore)
{
    setObjectName(QStringLiteral("frmPubblicazione"));
    setWindowTitle(QStringLiteral("Pubblicazione Manifestazione in Corso..."));
    setMinimumWidth(420);
    lblStato_ = new QLabel(this);
    lblStato_->setObjectName(QStringLiteral("lblStato"));
    lblStato_->setAlignment(Qt::AlignCenter);
    lblStato_->setMinimumHeight(48);
    auto *cmdAnnulla = new QPushButton(QStringLiteral("Arresta Esportazione"), this);
    cmdAnnulla->setObjectName(QStringLiteral("cmdAnnulla"));
    cmdAnnulla->setAutoDefault(false);
    connect(cmdAnnulla, &QPushButton::clicked, this, [this] {
        if (!Domanda(QStringLiteral("Richiesta Interruzione"),
                     QStringLiteral("Interrompere la Pubblicazione ?")))
            return;
        if (run_) run_->arresta();
        chiudibile_ = true;
        reject();
    });
    auto *l = new QVBoxLayout(this);
    l->addWidget(lblStato_);
    l->addWidget(cmdAnnulla, 0, Qt::AlignCenter);
}

void frmPubblicazione::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    if (avviata_) return;
    avviata_ = true;
    QTimer::singleShot(0, this, [this] { PubblicaManifestazione(); });
}

void frmPubblicazione::PubblicaManifestazione()
{
    bool pubblicata = false;
    // The run works in a thread of its own while this one answers the window: the window is put
    // on the screen first, and the steps paint it whole a few times a second: a step per crew's
    // card comes faster than anyone reads.
    AttendiEsposizione(this);
    RitmoAvanzamento ritmo(this, 50);
    // What is left of the run once the site is in place (the table of the cards, the replaced
    // pages) goes on by itself while the user reads the closing boxes, and after.
    Pubblicazione run(CartellaPubblicazione, [this, &ritmo](const QString &testo) {
        lblStato_->setText(testo);
        ritmo.passo(false, [] {});
    });
    {
        CursoreAttesa cursore;
        run_ = &run;
        pubblicata = run.esegui();
        run_ = nullptr;
    }
    if (pubblicata) {
        Messaggio(Icona::Informazione, QStringLiteral("Pubblicazione OK"),
                  QStringLiteral("Pubblicazione Effettuata Correttamente."));
        if (Domanda(QStringLiteral("Mostrare i Dati"),
                    QStringLiteral("Mostrare La Manifestazione Appena Pubblicata ?")))
            ApriConShell(this, QDir(CartellaPubblicazione).filePath(QLatin1String(PaginaIniziale)));
    }
    chiudibile_ = true;
    accept();
    run.concludi();
}

void frmPubblicazione::done(int risultato)
{
    // Only the run's own end (or the confirmed stop) closes the window.
    if (chiudibile_) QDialog::done(risultato);
}
