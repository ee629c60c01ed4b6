#include "registration/autocompleta.h"

#include "registration/campi_equipaggio.h"
#include "registration/valori_precedenti.h"
#include "shell/db.h"

#include <QHash>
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
        if (o != casella_) return false;
        // The text as each key found it, so its release knows whether the key typed into the box
        // (a shortcut such as Ctrl+A carries a letter and types nothing).
        if (e->type() == QEvent::KeyPress) {
            prima_.insert(static_cast<QKeyEvent *>(e)->key(), casella_->text());
        } else if (e->type() == QEvent::KeyRelease) {
            const auto *k = static_cast<QKeyEvent *>(e);
            const auto p = prima_.constFind(k->key());
            const bool cambiato = p == prima_.cend() || *p != casella_->text();
            prima_.remove(k->key());
            AutoCompletaTesto(casella_, tabella_, campo_, cambiato ? k->text() : QString());
        }
        return false;
    }

private:
    QHash<int, QString> prima_;
    QLineEdit *casella_;
    QString tabella_;
    QString campo_;
};

// The completion last put into a box and how many of its characters were typed.
constexpr const char *Offerta = "autocompletaOfferta";
constexpr const char *Digitati = "autocompletaDigitati";

// Only a key that typed a character searches. A key that moves the caret (Left, Home, Ctrl+A)
// would bring back an offer the user deleted and send the caret to the end, so the next letter
// landed away from where it was meant; Backspace and Delete would undo the deleting; Shift,
// released after the capital it typed, would take the whole completion as typed and glue a
// name typed on to it ("PAOLOietro").
bool haScritto(const QString &testoTasto)
{
    if (testoTasto.isEmpty()) return false;
    // A letter outside the basic plane comes as a pair, whose first half alone is no character.
    const QChar primo = testoTasto.at(0);
    const char32_t c = primo.isHighSurrogate() && testoTasto.size() > 1
                           ? QChar::surrogateToUcs4(primo, testoTasto.at(1))
                           : primo.unicode();
    return QChar::isPrint(c);
}

// The added part in capitals, a character for a character: a letter whose capital is more than
// one ("ß", "ŉ", "ﬁ") stays as it is stored, so the part is the stored one, only in capitals.
QString maiuscole(const QString &testo)
{
    QString fuori;
    fuori.reserve(testo.size());
    for (qsizetype i = 0; i < testo.size(); ++i) {
        // A stray half of a pair is kept as it is (QString::toUcs4 would make it U+FFFD).
        char32_t c = testo.at(i).unicode();
        if (testo.at(i).isHighSurrogate() && i + 1 < testo.size() && testo.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(testo.at(i), testo.at(i + 1));
            ++i;
        }
        const char32_t m = QChar::toUpper(c);
        fuori += QString::fromUcs4(&m, 1);
    }
    return fuori;
}

} // namespace

void AutoCompletaTesto(QLineEdit *casella, const QString &tabella, const QString &campo, const QString &testoTasto)
{
    if (!haScritto(testoTasto)) return;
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
    // A letter typed inside the text is no prefix to complete: the rest would go after it, at the
    // end, and the caret with it.
    if (!inOfferta && casella->cursorPosition() != testo.size()) return;
    const QString digitato = inOfferta ? testo.left(casella->selectionStart()) : testo;
    if (digitato.isEmpty()) return;
    QString valore;
    try {
        valore = CompletamentoDa(tabella, campo, digitato);
    } catch (const db::Errore &) {
        // Type-ahead is only an aid: a failed look-up leaves the box as typed.
        return;
    }
    const qsizetype coperti = valore.isEmpty() ? -1 : CopertiDa(valore, digitato);
    if (coperti < 0) return;
    // What was typed stays as typed, "ß" and all; only the rest of the stored value is added,
    // measured on the stored value. Its capitals would move the typed part's end where a letter's
    // capital is longer ("ß" is "SS"), and a typed "Weißer" would be stored as "WEISer".
    // Offered whole, even when longer than the box takes when typed into.
    MostraTestoIntero(casella, digitato + maiuscole(valore.mid(coperti)));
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
