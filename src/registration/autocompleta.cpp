#include "registration/autocompleta.h"

#include "registration/campi_equipaggio.h"
#include "registration/valori_precedenti.h"
#include "shell/db.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QStyle>
#include <QToolTip>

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

// The completion last put into a box and how many of its characters were typed.
constexpr const char *Offerta = "autocompletaOfferta";
constexpr const char *Digitati = "autocompletaDigitati";

// Keys that change neither the text nor the cursor when pressed alone. Shift is released after
// the capital it typed, so a search on its release would take the whole completion as typed
// and a name typed on would be glued to the completion ("PAOLOietro").
bool modificatore(int tasto)
{
    switch (tasto) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
        return true;
    default:
        return false;
    }
}

} // namespace

void AutoCompletaTesto(QLineEdit *casella, const QString &tabella, const QString &campo, int tasto)
{
    if (tasto == Qt::Key_Backspace || tasto == Qt::Key_Delete || modificatore(tasto)) return;
    // Only what the user typed is completed: a stored value merely crossed (the Tab that brought
    // the focus is released in the box) would otherwise turn into another one on leaving.
    if (!casella->isModified()) return;
    // A completion still offered as it was put (selected from the typed part to the end) is not
    // typed text: a key released after it came, as the letter of a capital released after its
    // Shift, searches again for what was typed and keeps the offer.
    const QString testo = casella->text();
    const bool inOfferta = casella->hasSelectedText() && casella->property(Offerta).toString() == testo
        && casella->selectionStart() == casella->property(Digitati).toInt()
        && casella->selectionEnd() == testo.size();
    const QString digitato = inOfferta ? testo.left(casella->selectionStart()) : testo;
    if (digitato.isEmpty()) return;
    QString valore;
    try {
        valore = CompletamentoDa(tabella, campo, digitato);
    } catch (const db::Errore &) {
        // Type-ahead is only an aid: a failed look-up leaves the box as typed.
        return;
    }
    if (valore.isEmpty()) return;
    // Offered whole, as it is stored, even when longer than the box takes when typed into.
    MostraTestoIntero(casella, valore.toUpper());
    // The completion is the user's text as much as what was typed: leaving the box stores it.
    casella->setModified(true);
    const int lunghezza = int(digitato.size());
    casella->setSelection(lunghezza, int(casella->text().size()) - lunghezza);
    // A completion wider than the box would be taken on leaving without being seen whole.
    const int spazio = casella->contentsRect().width()
                       - 2 * casella->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    if (casella->fontMetrics().horizontalAdvance(casella->text()) > spazio)
        QToolTip::showText(casella->mapToGlobal(QPoint(0, casella->height())), casella->text(), casella);
    casella->setProperty(Offerta, casella->text());
    casella->setProperty(Digitati, lunghezza);
}

void InstallaAutoCompleta(QLineEdit *casella, const QString &tabella, const QString &campo)
{
    casella->installEventFilter(new FiltroAutoCompleta(casella, tabella, campo));
}
