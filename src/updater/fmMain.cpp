/*
 * Builds the updater's window and ties it to the run it owns. Text, counts and phase arrive as
 * signals from esecuzione_ and are only displayed; in the other direction go the cancel button,
 * wired straight to annulla, and a close of the window, which the run may refuse. When the run
 * reports its end, the window closes itself.
 */
#include "updater/fmMain.h"

#include "shell/controlli.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

fmMain::fmMain(const QString &cartella, int attesaMs, QWidget *genitore)
    : QWidget(genitore), esecuzione_(cartella, attesaMs)
{
    setObjectName(QStringLiteral("fmMain"));
    setWindowTitle(QStringLiteral("Tarvo Updater"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));

    lblInfo_ = Etichetta(this, "lblInfo",
                         QStringLiteral("Recupero Informazioni Dal Server di Aggiornamento..."));
    lblScaricati_ = Etichetta(this, "lblScaricati", QString());
    lblTotali_ = Etichetta(this, "lblTotali", QString());
    prbProgress_ = new QProgressBar(this);
    prbProgress_->setObjectName(QStringLiteral("prbProgress"));
    prbProgress_->setRange(0, 100);
    prbProgress_->setValue(0);
    prbProgress_->setTextVisible(false);
    lblPerc_ = Etichetta(this, "lblPerc", QString());
    cmdStop_ = new QPushButton(QStringLiteral("Annulla Aggiornamento"), this);
    cmdStop_->setObjectName(QStringLiteral("cmdStop"));
    // Stays off until the run emits annullabile(true), as there is nothing to cancel before the
    // download.
    cmdStop_->setEnabled(false);
    lblStato_ = Etichetta(this, "lblStato", QString());

    auto *conteggio = new QHBoxLayout;
    conteggio->addWidget(Etichetta(this, "lblA1", QStringLiteral("Scaricati ")));
    conteggio->addWidget(lblScaricati_);
    conteggio->addWidget(Etichetta(this, "lblA2", QStringLiteral("su")));
    conteggio->addWidget(lblTotali_);
    conteggio->addStretch();
    auto *barra = new QHBoxLayout;
    barra->addWidget(prbProgress_, 1);
    barra->addWidget(lblPerc_);
    auto *colonna = new QVBoxLayout(this);
    colonna->addWidget(lblInfo_);
    colonna->addLayout(conteggio);
    colonna->addLayout(barra);
    colonna->addWidget(cmdStop_, 0, Qt::AlignHCenter);
    colonna->addWidget(lblStato_);
    setMinimumWidth(420);

    connect(cmdStop_, &QPushButton::clicked, &esecuzione_, &EsecuzioneAggiornamento::annulla);
    connect(&esecuzione_, &EsecuzioneAggiornamento::informazione, this, [this](const QString &t) {
        lblInfo_->setText(t);
        // setText only schedules a paint. The installation runs in this thread without going back
        // to the event loop between its messages, so they would not be seen without painting at
        // once.
        lblInfo_->repaint();
    });
    connect(&esecuzione_, &EsecuzioneAggiornamento::statoConnessione, this,
            [this](const QString &t) {
                lblStato_->setText(t);
                lblStato_->repaint();
            });
    connect(&esecuzione_, &EsecuzioneAggiornamento::progresso, this, &fmMain::mostraProgresso);
    connect(&esecuzione_, &EsecuzioneAggiornamento::annullabile, cmdStop_, &QWidget::setEnabled);
    connect(&esecuzione_, &EsecuzioneAggiornamento::faseCambiata, this, &fmMain::mostraFase);
    connect(&esecuzione_, &EsecuzioneAggiornamento::terminata, this, [this] {
        // Set before close so that closeEvent accepts without asking again. When the user's own
        // close ended the run, this slot runs inside that closeEvent.
        terminata_ = true;
        close();
    });
}

void fmMain::avvia()
{
    adjustSize();
    // Fixed before the centring, which needs the final size. On a 1920x1080 area a window of
    // 420x160 goes to (959-209, 539-79), that is (750, 460).
    setFixedSize(size());
    if (const QScreen *schermo = QGuiApplication::primaryScreen())
        move(schermo->availableGeometry().center() - rect().center());
    show();
    esecuzione_.avvia();
}

void fmMain::mostraFase(EsecuzioneAggiornamento::Fase fase)
{
    const bool lavoro = fase == EsecuzioneAggiornamento::Fase::Scaricamento
                        || fase == EsecuzioneAggiornamento::Fase::Installazione;
    // Going from download to installation finds cursore_ already held and keeps it. Conclusa
    // releases it before concludi shows its box.
    if (lavoro && !cursore_)
        cursore_.emplace();
    else if (!lavoro)
        cursore_.reset();
}

void fmMain::mostraProgresso(qint64 ricevuti, qint64 totale, int percentuale)
{
    lblScaricati_->setText(QString::number(ricevuti));
    lblTotali_->setText(totale < 0 ? QString() : QString::number(totale));
    lblPerc_->setText(QString::number(percentuale) + QStringLiteral(" %"));
    prbProgress_->setValue(percentuale);
}

void fmMain::closeEvent(QCloseEvent *evento)
{
    // A refused close leaves the window open and the run untouched.
    if (terminata_ || esecuzione_.richiestaChiusura())
        evento->accept();
    else
        evento->ignore();
}
