#include "registration/autocompleta.h"

#include "registration/valori_precedenti.h"
#include "shell/db.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace {

class FiltroAutoCompleta final : public QObject {
public:
    FiltroAutoCompleta(QLineEdit *casella, const QString &tabella, const QString &campo)
        : QObject(casella), casella_(casella), tabella_(tabella), campo_(campo)
    {
    }
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (o == casella_ && e->type() == QEvent::KeyRelease)
            AutoCompletaTesto(casella_, tabella_, campo_, static_cast<QKeyEvent *>(e)->key());
        return false;
    }

private:
    QLineEdit *casella_;
    QString tabella_;
    QString campo_;
};

} // namespace

void AutoCompletaTesto(QLineEdit *casella, const QString &tabella, const QString &campo, int tasto)
{
    if (tasto == Qt::Key_Backspace || tasto == Qt::Key_Delete) return;
    const QString digitato = casella->text();
    if (digitato.isEmpty()) return;
    QString valore;
    try {
        valore = CompletamentoDa(tabella, campo, digitato);
    } catch (const db::Errore &) {
        // Type-ahead is only an aid: a failed look-up leaves the box as typed.
        return;
    }
    if (valore.isEmpty()) return;
    casella->setText(valore.toUpper());
    const int lunghezza = int(digitato.size());
    casella->setSelection(lunghezza, int(casella->text().size()) - lunghezza);
}

void InstallaAutoCompleta(QLineEdit *casella, const QString &tabella, const QString &campo)
{
    casella->installEventFilter(new FiltroAutoCompleta(casella, tabella, campo));
}
