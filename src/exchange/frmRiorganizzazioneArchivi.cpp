#include "exchange/frmRiorganizzazioneArchivi.h"

#include "exchange/riorganizzazione.h"
#include "platform/avanzamento.h"
#include "platform/cursore.h"
#include "platform/messaggi.h"
#include "shell/db.h"
#include "shell/etichetta_nome.h"

#include <QGroupBox>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

frmRiorganizzazioneArchivi::frmRiorganizzazioneArchivi(QWidget *genitore) : QDialog(genitore)
{
    setObjectName(QStringLiteral("frmRiorganizzazioneArchivi"));
    setWindowTitle(QStringLiteral("Riorganizzazione Archivi in Corso. Attendere Prego..."));
    auto *Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto *righe = new QVBoxLayout(Frame1);
    for (auto [etichetta, nome] : {std::pair{&lblMan, "lblMan"}, std::pair{&lblEqu, "lblEqu"},
                                   std::pair{&lblPro, "lblPro"}, std::pair{&lblRil, "lblRil"}}) {
        *etichetta = new EtichettaNome(Frame1);
        (*etichetta)->setObjectName(QLatin1String(nome));
        (*etichetta)->setMinimumWidth(360);
        righe->addWidget(*etichetta);
    }
    auto *l = new QVBoxLayout(this);
    l->addWidget(Frame1);
}

void frmRiorganizzazioneArchivi::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    if (avviata_) return;
    avviata_ = true;
    QTimer::singleShot(0, this, [this] { RiorganizzaArchivi(); });
}

void frmRiorganizzazioneArchivi::RiorganizzaArchivi()
{
    bool riuscita = false;
    {
        CursoreAttesa cursore;
        try {
            // The run paints its progress without the event loop (it writes inside one
            // transaction): the window is put on the screen first, while nothing is open yet,
            // and whatever is queued runs now, not in the middle of the write.
            AttendiEsposizione(this);
            // Every step is shown; painting every one of thousands of records would cost more
            // than the work itself, so the window is painted every few hundredths of a second,
            // and at once when an event begins.
            RitmoAvanzamento ritmo(this, 40);
            ::RiorganizzaArchivi([this, &ritmo](const AvanzamentoRiorganizzazione &a) {
                const bool nuovoEvento = lblMan->toolTip() != a.manifestazione;
                lblMan->impostaNome(a.manifestazione);
                lblEqu->impostaNome(a.equipaggio);
                lblPro->impostaNome(a.prova);
                lblRil->impostaNome(a.rilevamento);
                ritmo.passo(nuovoEvento, [] {});
            });
            riuscita = true;
        } catch (const db::Errore &e) {
            cursore.rilascia();
            hide();
            Messaggio(Icona::Critico, QStringLiteral("Riorganizzazione Archivi"),
                      TestoErrore(e.numero(), e.descrizione()));
        }
    }
    hide();
    if (riuscita)
        Messaggio(Icona::Informazione, QStringLiteral("Riorganizzazione OK"),
                  QStringLiteral("Riorganizzazione Effettuata Corretttamente."));
    chiudibile_ = true;
    done(riuscita ? QDialog::Accepted : QDialog::Rejected);
}

void frmRiorganizzazioneArchivi::done(int risultato)
{
    // Only the run's own end closes the window.
    if (chiudibile_) QDialog::done(risultato);
}
