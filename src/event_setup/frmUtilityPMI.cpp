/*
 * Each compute button calls calcola with the quantity wanted; it passes the texts of the three
 * boxes to CalcolaMediaImposta and writes the answer into the matching box. The boxes are the only
 * state, so a result can serve as input to the next calculation. Results for the time box go
 * through scriviTempo, which sets or removes its input mask to suit their length.
 */
#include "event_setup/frmUtilityPMI.h"

#include "event_setup/campi.h"
#include "event_setup/numeri_testo.h"
#include "event_setup/widget_util.h"
#include "platform/messaggi.h"
#include "shell/aiuti.h"
#include "shell/maschere.h"

#include <QGridLayout>
#include <QLabel>
#include <tuple>

frmUtilityPMI::frmUtilityPMI(QWidget *genitore) : QDialog(genitore)
{
    setObjectName(QStringLiteral("frmUtilityPMI"));
    setWindowTitle(QStringLiteral("Utilità Prova di Media"));
    s = Campo(this, "s");
    ApplicaSoloNumeriVirgola(s);
    t = Campo(this, "t");
    MascheraOrario(t);
    ConvalidaMaschera(t, OrarioValido);
    v = Campo(this, "v");
    ApplicaSoloNumeriVirgola(v);
    cmdS = Pulsante(this, "cmdS", "Calcola Distanza");
    cmdT = Pulsante(this, "cmdT", "Calcola Tempo");
    cmdV = Pulsante(this, "cmdV", "Calcola Velocità");
    cmdEsci = Pulsante(this, "cmdEsci", "Esci");
    // Push buttons in a QDialog are auto-default, so Enter in a box would press one of them; here
    // Enter is meant to move on like Tab, through InvioComeTab.
    for (QPushButton *p : {cmdS, cmdT, cmdV, cmdEsci}) p->setAutoDefault(false);
    // Nothing here is stored: a half-typed time goes with the window.
    UscitaSenzaSalvare(cmdEsci);

    auto *g = new QGridLayout(this);
    // One entry per grid row: label name, label text, box, unit and the button that computes that
    // box.
    const std::tuple<const char *, const char *, QLineEdit *, const char *, QPushButton *> righe[] = {
        {"lblSpa", "Distanza da Percorrere :", s, "Km", cmdS},
        {"lblTem", "Tempo Imposto : ", t, "hh:mm:ss", cmdT},
        {"lblVel", "Velocità Media : ", v, "Km / h", cmdV}};
    int riga = 0;
    for (const auto &[nome, testo, campo, unita, pulsante] : righe) {
        auto *etichetta = Controllo<QLabel>(this, nome);
        etichetta->setText(QString::fromUtf8(testo));
        g->addWidget(etichetta, riga, 0);
        g->addWidget(campo, riga, 1);
        g->addWidget(new QLabel(QString::fromUtf8(unita), this), riga, 2);
        g->addWidget(pulsante, riga++, 3);
    }
    // The loop advances riga after the last cell of each row, so it is 3 here and the exit button
    // lands under the three compute buttons.
    g->addWidget(cmdEsci, riga, 3);
    // The chain visits the three boxes before the buttons, instead of crossing each row from box
    // to button.
    setTabOrder(s, t);
    setTabOrder(t, v);
    setTabOrder(v, cmdS);
    setTabOrder(cmdS, cmdT);
    setTabOrder(cmdT, cmdV);
    setTabOrder(cmdV, cmdEsci);

    connect(cmdS, &QPushButton::clicked, this, [this] { calcola(GrandezzaMedia::Distanza); });
    connect(cmdT, &QPushButton::clicked, this, [this] { calcola(GrandezzaMedia::Tempo); });
    connect(cmdV, &QPushButton::clicked, this, [this] { calcola(GrandezzaMedia::Velocita); });
    connect(cmdEsci, &QPushButton::clicked, this, &QDialog::reject);

    ApplicaColoriFocus(this);
    InvioComeTab(this);
}

// The box to be computed is passed along with the other two, and cosa tells which one is wanted.
// When no result comes back, the message is shown and the boxes keep their contents.
void frmUtilityPMI::calcola(GrandezzaMedia cosa)
{
    const auto risultato =
        CalcolaMediaImposta(cosa, {s->text(), ValoreMascherato(t), v->text()});
    if (!risultato) {
        Messaggio(Icona::Esclamazione, QLatin1String(TitoloMediaImpossibile),
                  QLatin1String(TestoMediaImpossibile));
        return;
    }
    switch (cosa) {
    case GrandezzaMedia::Distanza: s->setText(*risultato); break;
    case GrandezzaMedia::Tempo: scriviTempo(*risultato); break;
    case GrandezzaMedia::Velocita: v->setText(*risultato); break;
    }
}

void frmUtilityPMI::scriviTempo(const QString &testo)
{
    // "02:00:00" has eight characters and fits hh:mm:ss; "100:00:00" has nine and would be cut by
    // the mask, so the mask is removed before the text is set. In the first case the mask is
    // applied again because an earlier long result may have taken it away.
    if (testo.size() == 8) {
        MascheraOrario(t);
        t->setText(testo);
    } else {
        t->setInputMask(QString());
        t->setText(testo);
    }
}
