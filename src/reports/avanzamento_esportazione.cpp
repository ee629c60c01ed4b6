/*
 * Shows the progress of an Excel export in a small window, fed by a callback that takes the rows
 * done and the total. The callback owns a clock and the window, which is created at the first step
 * that comes once the delay has passed. A total of 0 marks the reading phase, with a plain count;
 * any other total marks writing, with a moving bar.
 */
#include "reports/avanzamento_esportazione.h"

#include "platform/avanzamento.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

class FinestraAvanzamento : public QDialog {
public:
    explicit FinestraAvanzamento(QWidget *genitore) : QDialog(genitore), ritmo_(this)
    {
        setObjectName(QStringLiteral("frmAvanzamentoEsportazione"));
        setWindowTitle(QStringLiteral("Esportazione in Excel"));
        auto *l = new QVBoxLayout(this);
        auto *testo = new QLabel(QStringLiteral("Esportazione in Excel in Corso..."), this);
        stato_ = new QLabel(this);
        stato_->setObjectName(QStringLiteral("lblStatus"));
        barra_ = new QProgressBar(this);
        barra_->setObjectName(QStringLiteral("pBar"));
        barra_->setTextVisible(false);
        l->addWidget(testo);
        l->addWidget(stato_);
        l->addWidget(barra_);
        // As wide as its longest text will be, so that it does not grow while it counts.
        stato_->setMinimumWidth(
            stato_->fontMetrics().horizontalAdvance(QStringLiteral("Righe Scritte: 9.999.999 di 9.999.999")));
    }

    void passo(qint64 fatti, qint64 totale)
    {
        // The end, and the turn from reading to writing, are shown whatever the pace.
        const bool subito = fatti == totale || totale != totale_;
        // Stored only after the comparison above; it starts at 0, so reading steps do not count as
        // a change of total.
        totale_ = totale;
        ritmo_.passo(subito, [&] {
            const QLocale it;
            if (totale == 0) {
                stato_->setText(QStringLiteral("Righe Lette: %1").arg(it.toString(fatti)));
                // A range of 0 to 0 would turn the bar into Qt's busy indicator, so it stays empty
                // on a real range.
                barra_->setRange(0, 100);
                barra_->setValue(0);
            } else {
                stato_->setText(QStringLiteral("Righe Scritte: %1 di %2")
                                    .arg(it.toString(fatti), it.toString(totale)));
                barra_->setRange(0, 1000);
                // In thousandths: 2500 rows of 10000 give 250. The total is not 0 in this branch,
                // so the division holds.
                barra_->setValue(int(std::clamp<qint64>(fatti * 1000 / totale, 0, 1000)));
            }
        });
    }

private:
    QLabel *stato_;
    QProgressBar *barra_;
    RitmoAvanzamento ritmo_;
    qint64 totale_ = 0;
};

struct Avanzamento {
    int ritardo = 0;
    QElapsedTimer orologio;
    std::unique_ptr<FinestraAvanzamento> finestra;

    void passo(qint64 fatti, qint64 totale)
    {
        if (!finestra) {
            // The delay is checked only when a step arrives: with 500 ms, a step at 300 is dropped
            // and one at 600 opens the window and is shown.
            if (orologio.elapsed() < ritardo) return;
            finestra = std::make_unique<FinestraAvanzamento>(QApplication::activeWindow());
            finestra->show();
        }
        finestra->passo(fatti, totale);
    }
};

} // namespace

AvanzamentoEsportazione AperturaFinestraAvanzamento(int ritardoMs)
{
    auto stato = std::make_shared<Avanzamento>();
    stato->ritardo = ritardoMs;
    stato->orologio.start();
    // Copies of the callback share one state through the captured pointer, and the window is
    // destroyed with the last of them.
    return [stato](qint64 fatti, qint64 totale) { stato->passo(fatti, totale); };
}

void InstallaAvanzamentoEsportazioni()
{
    // Each call builds a fresh state, and with no delay the first step opens the window.
    ImpostaAvanzamentoEsportazione([] { return AperturaFinestraAvanzamento(0); });
}
