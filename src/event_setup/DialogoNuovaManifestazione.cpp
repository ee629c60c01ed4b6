/*
 * Runs the wizard by moving one stacked widget between five step pages, which are linked by
 * signals: a step asks to go on, go back or close, and the dialog acts on it. Steps get pointers
 * to earlier steps, so what the user typed stays in the pages themselves and the last one can
 * reach all of it. Every move passes through vai, which shows the page, refits the window and sets
 * the focus. The last step's save signal leads to concludi, which ends the dialog as accepted.
 */
#include "event_setup/DialogoNuovaManifestazione.h"

#include "event_setup/campi.h"
#include "event_setup/frmNuovaManifestazione.h"
#include "event_setup/frmNuovaManifestazione2.h"
#include "event_setup/frmNuovaManifestazione2Bis.h"
#include "event_setup/frmNuovaManifestazione3.h"
#include "event_setup/frmNuovaManifestazione4.h"
#include "platform/messaggi.h"
#include "shell/aiuti.h"
#include "shell/manifestazione.h"

#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

DialogoNuovaManifestazione::DialogoNuovaManifestazione(QWidget *genitore) : QDialog(genitore)
{
    setObjectName(QStringLiteral("DialogoNuovaManifestazione"));
    pagine_ = new QStackedWidget(this);
    // Creation order matters: later steps take pointers to earlier ones, and the last takes all
    // four. The first step also needs the second, which does not exist yet when it is built, so
    // collegaGruppi links them afterwards.
    passo1_ = new frmNuovaManifestazione(pagine_);
    passo2_ = new frmNuovaManifestazione2(passo1_, pagine_);
    passo2Bis_ = new frmNuovaManifestazione2Bis(pagine_);
    passo3_ = new frmNuovaManifestazione3(passo1_, pagine_);
    passo4_ = new frmNuovaManifestazione4(passo1_, passo2_, passo2Bis_, passo3_, pagine_);
    passo1_->collegaGruppi(passo2_);
    passi_ = {passo1_, passo2_, passo2Bis_, passo3_, passo4_};
    auto *l = new QVBoxLayout(this);
    l->addWidget(pagine_);

    for (int i = 0; i < passi_.size(); ++i) {
        PassoNuovaManifestazione *p = passi_[i];
        pagine_->addWidget(p);
        connect(p, &PassoNuovaManifestazione::avanti, this, [this, i] { vai(i + 1); });
        connect(p, &PassoNuovaManifestazione::indietro, this, [this, i] { vai(i - 1); });
        connect(p, &PassoNuovaManifestazione::chiudi, this, &DialogoNuovaManifestazione::reject);
        connect(p, &PassoNuovaManifestazione::larghezzaCambiata, this, [this, p] {
            if (p == passoCorrente()) adattaLarghezza();
        });
    }
    connect(passo4_, &frmNuovaManifestazione4::manifestazioneSalvata, this,
            &DialogoNuovaManifestazione::concludi);

    ApplicaColoriFocus(this);
    InvioComeTab(this);
    InstallaGuida(this);
}

PassoNuovaManifestazione *DialogoNuovaManifestazione::passoCorrente() const
{
    // The cast holds because only the steps in passi_ are ever added to pagine_.
    return static_cast<PassoNuovaManifestazione *>(pagine_->currentWidget());
}

void DialogoNuovaManifestazione::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // A window can be shown more than once; without the flag a later show would send the user back
    // to the first step.
    if (!avviato_) {
        avviato_ = true;
        vai(0);
    }
}

void DialogoNuovaManifestazione::vai(int passo)
{
    // QList::value gives a null pointer outside the list, so going back from step 0 (-1) or on
    // from step 4 (5) does nothing.
    PassoNuovaManifestazione *p = passi_.value(passo);
    if (!p) return;
    // The page becomes current before mostra runs, so a width change it signals meanwhile passes
    // the passoCorrente() test.
    pagine_->setCurrentWidget(p);
    setWindowTitle(p->titolo());
    p->mostra();
    adattaLarghezza();
    // The step's lists fit their columns to the rows it has just given them a turn of the event
    // loop later: the window is fitted again then, or it stays narrower than what they take.
    QTimer::singleShot(0, this, [this, p] {
        if (p == passoCorrente()) adattaLarghezza();
    });
    p->primoCampo()->setFocus();
}

void DialogoNuovaManifestazione::adattaLarghezza()
{
    // Only the step on screen counts for the window's size, and it counts with the controls it
    // has just shown or hidden.
    PassoNuovaManifestazione *corrente = passoCorrente();
    for (PassoNuovaManifestazione *p : passi_)
        p->setSizePolicy(p == corrente ? QSizePolicy::Preferred : QSizePolicy::Ignored,
                         p == corrente ? QSizePolicy::Preferred : QSizePolicy::Ignored);
    // Cached size hints are dropped from the inside out, page first and then stack, before the
    // dialog's own layout is recomputed.
    for (QWidget *w : std::initializer_list<QWidget *>{corrente, pagine_}) {
        w->layout()->invalidate();
        w->updateGeometry();
    }
    layout()->invalidate();
    layout()->activate();
    const int twips = corrente->larghezzaTwips();
    const int minima = minimumSizeHint().width();
    // A step with its own width sets it, but not below the minimum: 9000 twips give 600 pixels, or
    // 640 if the layout needs 640. With 0 the window keeps its width and can only grow, as the
    // height does.
    resize(twips > 0 ? std::max(Twips(twips), minima) : std::max(width(), minima),
           std::max(height(), minimumSizeHint().height()));
    CentraForm(this);
}

void DialogoNuovaManifestazione::reject()
{
    if (!passo4_->salvata()
        && !DomandaNo(QStringLiteral("Uscire dall'Inserimento ?"),
                    QStringLiteral("La Manifestazione NON E' Stata Salvata Si Desidera Uscire "
                                   "Comunque ? "), Icona::Domanda))
        return;
    QDialog::reject();
}

void DialogoNuovaManifestazione::concludi(qint32 idMan)
{
    // Hiding a modal dialog ends its exec(), so the result is set before hide().
    setResult(QDialog::Accepted);
    hide();
    MostraMessaggio(QStringLiteral("Manifestazione Creata"));
    if (Domanda(QStringLiteral("Manifestazione Attiva"),
                QStringLiteral("Impostare la Manifestazione Creata\r\ncome Manifestazione Attiva ?")))
        if (const int errore = ImpostaManifestazioneCorrente(idMan))
            Messaggio(Icona::Esclamazione, QStringLiteral("Manifestazione Attiva Non Impostata"),
                      TestoManifestazioneNonSalvata(errore));
    done(QDialog::Accepted);
}
