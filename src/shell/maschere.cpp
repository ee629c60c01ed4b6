#include "shell/maschere.h"

#include "platform/messaggi.h"
#include "shell/aiuti.h"
#include "shell/date.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaProperty>
#include <QMouseEvent>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>

namespace {

// The characters of a mask that stand for a place the user types into; the others are shown
// as they are, and "\\" makes the next one shown as it is.
bool postoDaDigitare(QChar c) { return QStringLiteral("AaNnXx9D0dHhBb#").contains(c); }

// Qt leaves the caret where a click falls: right of the typed digits every digit is dropped, and
// a click on a full box past its last place takes nothing more. The caret goes to the first free
// place, or, in a full box clicked past its end, to the start, so the digits typed are the value.
class FiltroMaschera final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        // A box being destroyed still gets events, no longer a line edit.
        auto *campo = qobject_cast<QLineEdit *>(o);
        if (!campo) return false;
        if (e->type() == QEvent::MouseButtonDblClick && !campo->inputMask().isEmpty()) {
            // Qt's word under the pointer runs over the separators: the whole time would be
            // typed over. The two digits pointed at are what the user means to change.
            const auto *m = static_cast<QMouseEvent *>(e);
            if (m->button() != Qt::LeftButton) return false;
            SelezionaGruppo(campo, campo->cursorPositionAt(m->position().toPoint()));
            return true;
        }
        if (e->type() != QEvent::MouseButtonRelease) return false;
        if (campo->inputMask().isEmpty() || campo->hasSelectedText()) return false;
        // Where the click fell, not where Qt put the caret: a click just before a separator
        // puts it back on the previous place when the caret came from the right.
        const int cliccato = campo->cursorPositionAt(static_cast<QMouseEvent *>(e)->position().toPoint());
        const int posto = PostoDopoClic(campo->inputMask(), campo->displayText(), cliccato);
        if (posto != campo->cursorPosition()) campo->setCursorPosition(posto);
        return false;
    }
};

} // namespace

QChar VuotoMaschera(const QString &maschera)
{
    // Qt's own reading: the blank follows the first ';', and a space is what none given means.
    const qsizetype separatore = maschera.indexOf(QLatin1Char(';'));
    if (separatore < 0 || separatore + 1 >= maschera.size()) return QLatin1Char(' ');
    return maschera.at(separatore + 1);
}

namespace {
// Each character shown: a place to type into, with the mask's letter for it, or a character of
// the mask's own, shown as it is.
struct Segno {
    bool posto;
    QChar carattere;
};

QList<Segno> segniMaschera(const QString &maschera)
{
    QList<Segno> segni;
    const qsizetype fine = maschera.indexOf(QLatin1Char(';'));
    const QString corpo = fine < 0 ? maschera : maschera.left(fine);
    for (qsizetype i = 0; i < corpo.size(); ++i) {
        const QChar c = corpo.at(i);
        if (c == QLatin1Char('\\')) {
            if (++i < corpo.size()) segni.append({false, corpo.at(i)});
        } else if (c == QLatin1Char('>') || c == QLatin1Char('<') || c == QLatin1Char('!')) {
            continue; // letter-case switches take no place
        } else if (c == QLatin1Char('[') || c == QLatin1Char(']') || c == QLatin1Char('{')
                   || c == QLatin1Char('}')) {
            continue; // reserved by Qt, shown as nothing
        } else {
            segni.append({postoDaDigitare(c), c});
        }
    }
    return segni;
}

// For each character shown, whether it is a place to type into.
QList<bool> postiMaschera(const QString &maschera)
{
    QList<bool> posti;
    for (const Segno &s : segniMaschera(maschera)) posti << s.posto;
    return posti;
}

// Whether a place of the mask's letter lettera takes c. Narrower than Qt where Qt would take a
// character no reading of the box counts (a digit of another script, the blank itself): what is
// refused here is refused whole and told, never taken as something else.
bool postoPrende(QChar lettera, QChar c)
{
    const bool cifra = c >= QLatin1Char('0') && c <= QLatin1Char('9');
    switch (lettera.unicode()) {
    case 'A':
    case 'a': return c.isLetter();
    case 'N':
    case 'n': return c.isLetter() || cifra;
    case 'X':
    case 'x': return c.isPrint() && !c.isSpace();
    case 'D':
    case 'd': return cifra && c != QLatin1Char('0');
    case 'B':
    case 'b': return c == QLatin1Char('0') || c == QLatin1Char('1');
    case 'H':
    case 'h': return cifra || (c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f'));
    case '#': return cifra || c == QLatin1Char('+') || c == QLatin1Char('-');
    default: return cifra; // '9', '0'
    }
}
} // namespace

TestoInMaschera PosaInMaschera(const QString &maschera, int posizione, const QString &testo)
{
    const QList<Segno> segni = segniMaschera(maschera);
    const qsizetype n = segni.size();
    qsizetype i = std::max(posizione, 0);
    // Qt's own placing of a text put in: a character of the mask's own standing where it is shown
    // is taken as it; one standing further on moves past the places before it, as typed; any
    // other character fills the next place, or is dropped by Qt without a word.
    for (const QChar c : testo) {
        while (i < n && !segni[i].posto && segni[i].carattere != c) ++i;
        if (i >= n) return TestoInMaschera::TroppoLungo;
        if (!segni[i].posto || postoPrende(segni[i].carattere, c)) {
            ++i;
            continue;
        }
        qsizetype separatore = i;
        while (separatore < n && (segni[separatore].posto || segni[separatore].carattere != c)) ++separatore;
        if (separatore >= n) return TestoInMaschera::NonValido;
        i = separatore + 1;
    }
    return TestoInMaschera::Preso;
}

int PostiDa(const QString &maschera, int posizione)
{
    const QList<bool> posti = postiMaschera(maschera);
    return int(std::count(posti.cbegin() + std::clamp<qsizetype>(posizione, 0, posti.size()), posti.cend(), true));
}

int PostoDopoClic(const QString &maschera, const QString &mostrato, int cliccato)
{
    const QList<bool> posti = postiMaschera(maschera);
    const QChar vuoto = VuotoMaschera(maschera);
    const int n = int(std::min(posti.size(), mostrato.size()));
    int libero = -1;
    for (int i = 0; i < n && libero < 0; ++i)
        if (posti[i] && mostrato.at(i) == vuoto) libero = i;
    if (libero >= 0 && cliccato >= libero) return libero;
    // A click on a separator means the place after it, where the next digit is seen to go.
    int posto = std::max(cliccato, 0);
    while (posto < n && !posti[posto]) ++posto;
    // A full box clicked past its last place would take nothing: it is typed over from the start.
    return posto >= n ? 0 : posto;
}

QString LetturaMaschera(const QString &maschera, const QString &mostrato)
{
    if (maschera.isEmpty()) return mostrato;
    const QList<bool> posti = postiMaschera(maschera);
    QString letto = mostrato;
    bool cifra = false;
    bool intero = true;
    int separatoriOrario = 0;
    for (qsizetype i = 0; i < letto.size(); ++i) {
        if (i >= posti.size() || !posti[i]) {
            if (letto.at(i) == QLatin1Char(':')) ++separatoriOrario;
            continue;
        }
        if (letto.at(i).isDigit()) cifra = true;
        // Past the third ':' stand the hundredths: a stopwatch without them gives none.
        else if (separatoriOrario >= 3) letto[i] = QLatin1Char('0');
        else intero = false;
    }
    if (!cifra) return QString();
    return intero ? letto : mostrato;
}

bool MascheraIncompleta(const QString &maschera, const QString &mostrato)
{
    const QString letto = LetturaMaschera(maschera, mostrato);
    return !maschera.isEmpty() && !letto.isEmpty() && letto.contains(VuotoMaschera(maschera));
}

QString RifiutoMaschera(const QLineEdit *campo)
{
    const QString valore = ValoreMascherato(campo);
    if (valore.isEmpty() || campo->inputMask().isEmpty()) return {};
    const bool orario = campo->inputMask().contains(QLatin1Char(':'));
    if (MascheraIncompleta(campo->inputMask(), campo->displayText()))
        return orario ? QStringLiteral("Orario Incompleto: Digitare Ore, Minuti e Secondi "
                                       "(Solo i Centesimi Possono Mancare).")
                      : QStringLiteral("Data Incompleta: Digitare Giorno, Mese e Anno (gg/mm/aaaa).");
    if (orario && !OrarioDelGiorno(valore))
        return QStringLiteral("Orario Inesistente: le Ore Vanno da 00 a 23, Minuti e Secondi da 00 a 59.");
    if (!orario && !DataValida(valore)) return QStringLiteral("Data NON Valida.");
    return {};
}

QString ValoreMascherato(const QLineEdit *campo)
{
    if (campo->inputMask().isEmpty()) return campo->text();
    return LetturaMaschera(campo->inputMask(), campo->displayText());
}

void SelezionaGruppo(QLineEdit *campo, int posto)
{
    const QList<bool> posti = postiMaschera(campo->inputMask());
    const int n = int(std::min<qsizetype>(posti.size(), campo->displayText().size()));
    if (n == 0) return;
    // posto is the caret's place nearest the pointer: at a group's end it stands before the
    // separator, and the pointer was on the group's last digit.
    posto = std::clamp(posto, 0, n);
    if (posto > 0 && (posto == n || !posti[posto]) && posti[posto - 1]) --posto;
    while (posto < n && !posti[posto]) ++posto;
    if (posto >= n) {
        posto = n - 1;
        while (posto > 0 && !posti[posto]) --posto;
    }
    int inizio = posto;
    while (inizio > 0 && posti[inizio - 1]) --inizio;
    int fine = posto;
    while (fine < n && posti[fine]) ++fine;
    campo->setSelection(inizio, fine - inizio);
}

void ApplicaMaschera(QLineEdit *campo, const QString &maschera)
{
    campo->setInputMask(maschera);
    // Masks are set again on the same box (a computed time shown without one): one filter is enough.
    if (campo->property("filtroMaschera").toBool()) return;
    campo->setProperty("filtroMaschera", true);
    // Installed first, so it is asked last: the caret a middle click leaves, once the caret's
    // filter has moved it, is where the X selection is weighed and put in.
    LimitaMaschera(campo);
    campo->installEventFilter(new FiltroMaschera(campo));
}

// The grids' cell editors: what they write or refuse, and how they are left.

namespace {

bool mascherato(const QObject *o)
{
    const auto *campo = qobject_cast<const QLineEdit *>(o);
    return campo && !campo->inputMask().isEmpty();
}

QString titolo(const QLineEdit *campo)
{
    return campo->inputMask().contains(QLatin1Char(':')) ? QStringLiteral("Orario NON Valido")
                                                          : QStringLiteral("Data NON Valida");
}

void avvisa(const QString &titolo, const QString &perche)
{
    QApplication::beep();
    Messaggio(Icona::Esclamazione, titolo, perche + QStringLiteral(" Il Valore Precedente Resta Registrato."));
}

constexpr const char *TestoAperto = "celleTestoAperto";

// What an editor is decides which keys it keeps: a text editor (a line edit, a list that takes
// typing) or a choice list (a drop-down that takes none).
enum class Genere { Testo, Scelta, Altro };

Genere genereDi(const QObject *editor)
{
    if (const auto *c = qobject_cast<const QComboBox *>(editor)) return c->isEditable() ? Genere::Testo : Genere::Scelta;
    if (qobject_cast<const QLineEdit *>(editor)) return Genere::Testo;
    return Genere::Altro;
}

bool listaAperta(const QObject *o)
{
    const auto *c = qobject_cast<const QComboBox *>(o);
    return c && c->view()->isVisible();
}

// The keys that move the view's cursor up or down, which no editor of a cell has a use for: a
// list would pick its next item with them unopened, whatever modifier is held. Alt+Down opens a
// list.
bool tastoCheSposta(const QKeyEvent *k)
{
    switch (k->key()) {
    case Qt::Key_Down: return !(k->modifiers() & Qt::AltModifier);
    case Qt::Key_Up:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: return true;
    default: return false;
    }
}

// What a closed choice list, which has no caret, passes to its grid beside those: Left and Right.
bool tastoDellaGriglia(const QKeyEvent *k)
{
    switch (k->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right: return true;
    default: return tastoCheSposta(k);
    }
}

// A key a closed choice list would take as a choice: Home and End its first or last item, with
// any modifier, and a printable key its item by the first letters. Space opens the list.
bool sceltaDaTasto(const QKeyEvent *k)
{
    switch (k->key()) {
    case Qt::Key_Home:
    case Qt::Key_End: return true;
    case Qt::Key_Space:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape: return false;
    default: return !k->text().isEmpty();
    }
}

// Whether the focus, gone from editor, is still the editor's: in a part of it (a list's text box,
// its opened list, a box's own menu), or in another window (a message, a program) over this one.
bool fuocoDellEditor(const QWidget *editor)
{
    if (QApplication::activeWindow() != editor->window()) return true;
    for (const QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (w == editor) return true;
    return false;
}

// The click that took the focus from an editor holding a refused value: it is the editor's
// refusal, not a command, a heading or another cell. Eats that click's press, double-click and
// release, then goes.
class ClicRifiutato final : public QObject {
public:
    explicit ClicRifiutato(QObject *genitore) : QObject(genitore) { qApp->installEventFilter(this); }
    ~ClicRifiutato() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (fatto_) return false;
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: return true;
        case QEvent::MouseButtonRelease: fine(); return true;
        case QEvent::KeyPress: fine(); return false;
        default: return false;
        }
    }

private:
    void fine()
    {
        fatto_ = true;
        deleteLater();
    }
    bool fatto_ = false;
};

} // namespace

QAbstractItemView *DelegatoCelle::vistaDi(const QWidget *editor)
{
    const QWidget *viewport = editor ? editor->parentWidget() : nullptr;
    return viewport ? qobject_cast<QAbstractItemView *>(viewport->parentWidget()) : nullptr;
}

namespace {
constexpr const char *CellaAperta = "celleCellaAperta";
}

void DelegatoCelle::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &opzione,
                                         const QModelIndex &i) const
{
    editor->setProperty(CellaAperta, QVariant::fromValue(QPersistentModelIndex(i)));
    QStyledItemDelegate::updateEditorGeometry(editor, opzione, i);
}

QModelIndex DelegatoCelle::cellaDi(const QAbstractItemView *vista, const QWidget *editor)
{
    const auto aperta = editor->property(CellaAperta).value<QPersistentModelIndex>();
    if (aperta.isValid() && aperta.model() == vista->model()) return aperta;
    const QModelIndex i = vista->indexAt(editor->geometry().center());
    return i.isValid() ? i : vista->currentIndex();
}

bool DelegatoCelle::editorEvent(QEvent *evento, QAbstractItemModel *modello,
                                const QStyleOptionViewItem &opzione, const QModelIndex &i)
{
    // The view hands the double-click here before it opens the editor, and never to the editor.
    if (evento->type() == QEvent::MouseButtonDblClick) {
        doppioClic_ = i;
        punto_ = static_cast<QMouseEvent *>(evento)->position().toPoint();
    } else if (evento->type() == QEvent::MouseButtonPress || evento->type() == QEvent::KeyPress) {
        doppioClic_ = QPersistentModelIndex();
    }
    return QStyledItemDelegate::editorEvent(evento, modello, opzione, i);
}

bool DelegatoCelle::scriviCella(QAbstractItemModel *modello, const QModelIndex &i,
                                const QVariant &valore, int ruolo) const
{
    return modello->setData(i, valore, ruolo);
}

namespace {
// Why a masked editor's value cannot be written; empty when it can, or was not changed.
QString rifiuto(const QWidget *editor)
{
    const auto *campo = qobject_cast<const QLineEdit *>(editor);
    return campo && mascherato(campo) && campo->isModified() ? RifiutoMaschera(campo) : QString();
}

// Without a window manager nothing gives the window back after a message.
void riprendi(QWidget *editor)
{
    if (!editor->isVisible()) return;
    editor->activateWindow();
    editor->setFocus(Qt::OtherFocusReason);
}
} // namespace

void DelegatoCelle::setModelData(QWidget *editor, QAbstractItemModel *modello, const QModelIndex &i) const
{
    scrivi(editor, modello, i);
}

bool DelegatoCelle::scrivi(QWidget *editor, QAbstractItemModel *modello, const QModelIndex &i) const
{
    // Opened and left untouched: the stored value stays as it is, digits the cell does not show
    // (hundredths beyond the event's precision) included.
    if (auto *campo = qobject_cast<QLineEdit *>(editor); campo && !campo->isModified()) return true;
    if (!mascherato(editor)) {
        // What Qt's own would write, the editor's user property, through the one checked write.
        const QByteArray proprieta = editor->metaObject()->userProperty().name();
        return proprieta.isEmpty() || scriviCella(modello, i, editor->property(proprieta.constData()));
    }
    auto *campo = static_cast<QLineEdit *>(editor);
    if (const QString perche = rifiuto(campo); !perche.isEmpty()) {
        avvisa(titolo(campo), perche);
        return false;
    }
    return scriviCella(modello, i, ValoreMascherato(campo));
}

bool DelegatoCelle::termina(QWidget *editor, EndEditHint suggerimento)
{
    QAbstractItemView *vista = vistaDi(editor);
    if (!vista || !vista->model()) return false;
    if (!scrivi(editor, vista->model(), cellaDi(vista, editor))) {
        // Refused and told, or not taken and told by the model: what was typed stays to be
        // sent again.
        riprendi(editor);
        return false;
    }
    emit closeEditor(editor, suggerimento);
    return true;
}

void DelegatoCelle::sposta(QWidget *editor, const QKeyEvent *tasto)
{
    QAbstractItemView *vista = vistaDi(editor);
    if (!termina(editor, NoHint)) {
        // A masked value refused by a move: told, and the stored value stays as the cursor moves.
        // A write the model did not take keeps the editor to send it again.
        if (rifiuto(editor).isEmpty()) return;
        emit closeEditor(editor, RevertModelCache);
    }
    QKeyEvent copia(QEvent::KeyPress, tasto->key(), tasto->modifiers(), tasto->text());
    QApplication::sendEvent(vista, &copia);
}

bool DelegatoCelle::terminaEditorAperto(QAbstractItemView *vista)
{
    QWidget *editor = vista->indexWidget(vista->currentIndex());
    if (!editor) return true;
    return termina(editor, NoHint);
}

void DelegatoCelle::annulla(QWidget *editor)
{
    bool cambiato = false;
    if (auto *c = qobject_cast<QComboBox *>(editor)) cambiato = c->property(TestoAperto).isValid() && c->currentText() != c->property(TestoAperto).toString();
    else if (auto *campo = qobject_cast<QLineEdit *>(editor)) cambiato = campo->isModified();
    emit closeEditor(editor, RevertModelCache);
    if (cambiato)
        Messaggio(Icona::Informazione, QStringLiteral("Modifica Annullata"),
                  QStringLiteral("Il Valore Digitato Non è Stato Registrato. Il Valore Precedente Resta Registrato."));
}

bool DelegatoCelle::lasciato(QWidget *editor, Qt::FocusReason ragione)
{
    const QString perche = rifiuto(editor);
    if (perche.isEmpty()) {
        QAbstractItemView *vista = vistaDi(editor);
        if (!vista || scrivi(editor, vista->model(), cellaDi(vista, editor))) {
            emit closeEditor(editor, NoHint);
            return false;
        }
    }
    // Refused, or not written (the model told why): the editor stays with what it shows. The
    // click that moved the focus does not act (a command would run on the old value, a heading
    // would read the rows again); a refusal is told once the focus change is over (a box in the
    // middle of one would take the click).
    if (ragione == Qt::MouseFocusReason) new ClicRifiutato(this);
    const auto *campo = qobject_cast<QLineEdit *>(editor);
    const QString intestazione = campo ? titolo(campo) : QString();
    QPointer<QWidget> aperto(editor);
    QTimer::singleShot(0, this, [aperto, intestazione, perche] {
        if (!perche.isEmpty()) avvisa(intestazione, perche);
        if (aperto) riprendi(aperto);
    });
    return false;
}

bool DelegatoCelle::tastoNonUsato(QObject *viewport, QEvent *e)
{
    if (e->type() != QEvent::KeyPress) return false;
    // Only a key an editor ignored comes up to the viewport: the view gets its own keys itself.
    const QWidget *w = QApplication::focusWidget();
    while (w && w->parentWidget() != viewport) w = w->parentWidget();
    if (!w) return false;
    // Taken, so the view and its window never move or act (add a row, delete one) under what is
    // being typed or looked at: the keys that leave have been dealt with by the editor's filter.
    e->accept();
    return true;
}

bool DelegatoCelle::eventFilter(QObject *o, QEvent *e)
{
    if (auto *vista = qobject_cast<QAbstractItemView *>(o->parent()); vista && vista->viewport() == o)
        return tastoNonUsato(o, e);
    auto *editor = qobject_cast<QWidget *>(o);
    if (!editor) return QStyledItemDelegate::eventFilter(o, e);
    // The text box of a list that takes typing gets the wheel before its list: watched for it alone.
    auto *lista = qobject_cast<QComboBox *>(editor->parentWidget());
    if (lista && lista->lineEdit() == editor) {
        if (e->type() != QEvent::Wheel) return false;
        editor = lista;
    }
    switch (e->type()) {
    case QEvent::Show:
        // What a list showed when it opened: Escape tells only a change.
        if (auto *c = qobject_cast<QComboBox *>(o); c && !c->property(TestoAperto).isValid()) {
            c->setProperty(TestoAperto, c->currentText());
            if (c->lineEdit()) {
                c->lineEdit()->installEventFilter(this);
                // Opened with its text selected, as the view opens a line edit: what is typed on
                // a cell reached by a click or the arrows replaces it, as in a spreadsheet, and is
                // not added to the name already there. (Qt selects only a line edit that takes
                // the focus itself; a list's text box leaves it to the list.)
                c->lineEdit()->selectAll();
            }
        }
        // The keys a text editor leaves unused come up to the viewport: watched there.
        if (QAbstractItemView *vista = vistaDi(editor)) vista->viewport()->installEventFilter(this);
        break;
    case QEvent::Wheel:
        if (QAbstractItemView *vista = vistaDi(editor); vista && qobject_cast<QComboBox *>(editor) && !listaAperta(editor)) {
            // The wheel over a closed list, one that takes typing too, scrolls the grid, as it
            // does over any other cell: it would pick another item.
            const auto *r = static_cast<QWheelEvent *>(e);
            QWheelEvent copia(vista->viewport()->mapFromGlobal(r->globalPosition()), r->globalPosition(),
                              r->pixelDelta(), r->angleDelta(), r->buttons(), r->modifiers(), r->phase(),
                              r->inverted(), r->source(), r->pointingDevice());
            QApplication::sendEvent(vista->viewport(), &copia);
            return true;
        }
        break;
    case QEvent::KeyPress: {
        // An opened list takes its own keys: Enter there is the choice, Escape closes it.
        if (listaAperta(o)) return false;
        if (!vistaDi(editor)) break;
        const auto *k = static_cast<QKeyEvent *>(e);
        const Genere genere = genereDi(editor);
        if (k->matches(QKeySequence::Cancel)) {
            annulla(editor);
            return true;
        }
        if (genere == Genere::Scelta && sceltaDaTasto(k)) {
            QApplication::beep();
            return true;
        }
        if (genere == Genere::Testo ? tastoCheSposta(k) : tastoDellaGriglia(k)) {
            sposta(editor, k);
            return true;
        }
        switch (k->key()) {
        case Qt::Key_Tab: termina(editor, EditNextItem); return true;
        case Qt::Key_Backtab: termina(editor, EditPreviousItem); return true;
        case Qt::Key_Return:
        case Qt::Key_Enter: termina(editor, SubmitModelCache); return true;
        default: break;
        }
        break;
    }
    case QEvent::FocusOut:
        // A message or a list over the window, another window taken up, the window going away:
        // none is the user leaving the cell, and what is being destroyed must not be written to
        // (its close has ended the edit already, terminaEditorAperto). Qt's own handling takes
        // them all for a leave and closes the editor, a partly typed value lost without a word.
        if (fuocoDellEditor(editor)) return false;
        return lasciato(editor, static_cast<QFocusEvent *>(e)->reason());
    default: break;
    }
    return QStyledItemDelegate::eventFilter(o, e);
}

QLineEdit *DelegatoCelle::editorMascherato(QWidget *genitore, const QModelIndex &i,
                                                const QString &maschera) const
{
    auto *campo = new QLineEdit(genitore);
    ApplicaMaschera(campo, maschera);
    if (doppioClic_.isValid() && doppioClic_ == i) {
        doppioClic_ = QPersistentModelIndex();
        // The view selects the whole text once the editor is placed and filled: the digits
        // pointed at are selected after it.
        const QPoint punto = punto_;
        QPointer<QLineEdit> aperto(campo);
        QTimer::singleShot(0, campo, [aperto, punto] {
            if (aperto)
                SelezionaGruppo(aperto, aperto->cursorPositionAt(aperto->mapFromParent(punto)));
        });
    }
    return campo;
}
