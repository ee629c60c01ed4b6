#include "offline/frmCorrezioneOffLine.h"

#include "offline/revisione_errori.h"
#include "offline/salvataggio.h"
#include "shell/db.h"
#include "timing/elenco_equipaggi.h"
#include "timing/vista_foglio_tempi.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

frmCorrezioneOffLine::frmCorrezioneOffLine(QWidget *genitore) : QDialog(genitore)
{
    setObjectName(QStringLiteral("frmCorrezioneOffLine"));
    setWindowTitle(QStringLiteral("Correzione Errori Tempi Scaricati OffLine"));
    cmdEsci_ = new QPushButton(QStringLiteral("CHIUDI"), this);
    cmdEsci_->setObjectName(QStringLiteral("cmdEsci"));
    cmdEsci_->setAutoDefault(false);
    connect(cmdEsci_, &QPushButton::clicked, this, &QDialog::accept);
    lblIDEqu_ = new QLabel(this);
    lblIDEqu_->setObjectName(QStringLiteral("lblIDEqu"));
    lblIDEqu_->hide();
    lblEqu_ = new QLabel(this);
    lblEqu_->setObjectName(QStringLiteral("lblEqu"));
    // The crew's times the download left to place: typed into the sheet from here.
    lblTempiDaAssegnare_ = new QLabel(this);
    lblTempiDaAssegnare_->setObjectName(QStringLiteral("lblTempiDaAssegnare"));
    lblTempiDaAssegnare_->setWordWrap(true);
    lblTempiDaAssegnare_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Only the review of a download opens this window: the crew's times it staged are shown,
    // and corrected with the stored ones.
    foglio_ = new VistaFoglioTempi(
        OpzioniFoglio{false, false, MostraTempiInAttesa, CorreggiTempiInAttesa}, this);
    // The crew and the button in a row at the top, the sheet filling all the rest down to the
    // bottom edge.
    auto *alto = new QHBoxLayout;
    alto->addWidget(lblEqu_, 1);
    alto->addWidget(cmdEsci_, 0, Qt::AlignTop);
    auto *colonna = new QVBoxLayout(this);
    colonna->addLayout(alto);
    colonna->addWidget(lblTempiDaAssegnare_);
    colonna->addWidget(foglio_, 1);
    // The window sees every key before its fields, the grid's editors included: Enter moves on.
    qApp->installEventFilter(this);
    resize(900, 500);
}

void frmCorrezioneOffLine::impostaEquipaggio(qint32 idEqu)
{
    lblIDEqu_->setText(QString::number(idEqu));
}

void frmCorrezioneOffLine::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    const qint32 idEqu = lblIDEqu_->text().toInt();
    if (idEqu == mostrato_) return;
    mostrato_ = idEqu;
    bool asi = false;
    try {
        for (const VoceEquipaggio &v : EquipaggiManifestazione())
            if (v.idEqu == idEqu) {
                lblEqu_->setText(IntestazioneEquipaggio(v));
                asi = v.asi;
            }
        const QStringList tempi = TempiDaAssegnareEquipaggio(idEqu);
        lblTempiDaAssegnare_->setText(tempi.isEmpty() ? QString()
                                                      : QStringLiteral("Tempi da Assegnare : ")
                                                            + tempi.join(QStringLiteral("  ")));
        lblTempiDaAssegnare_->setVisible(!tempi.isEmpty());
    } catch (const db::Errore &e) {
        MostraErroreTempi(e);
    }
    foglio_->mostraEquipaggio(idEqu, asi);
    // Typing goes at once into the first start time, not to the button.
    foglio_->setFocus();
}

void frmCorrezioneOffLine::done(int esito)
{
    if (!foglio_->confermaEditorAperto()) return;
    QDialog::done(esito);
}

bool frmCorrezioneOffLine::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() != QEvent::KeyPress) return false;
    auto *w = qobject_cast<QWidget *>(o);
    if (!w || (w != this && !isAncestorOf(w))) return false;
    const auto *k = static_cast<QKeyEvent *>(e);
    if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) return false;
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    QApplication::sendEvent(w, &tab);
    return true;
}

