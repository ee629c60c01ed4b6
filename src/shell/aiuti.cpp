#include "shell/aiuti.h"

#include "platform/messaggi.h"
#include "shell/database.h"
#include "shell/frmMSG.h"
#include "shell/maschere.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QToolTip>
#include <QUrl>
#include <QWheelEvent>

#include <algorithm>

namespace {

bool cifraOBackspace(int c) { return (c >= '0' && c <= '9') || c == 8; }

class FiltroFocus final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (auto *w = qobject_cast<QWidget *>(o)) {
            if (e->type() == QEvent::FocusIn) ColoreFocusOn(w);
            else if (e->type() == QEvent::FocusOut) ColoreFocusOff(w);
        }
        return false;
    }
};

class FiltroInvio final : public QObject {
public:
    explicit FiltroInvio(QWidget *finestra) : QObject(finestra) {}
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() != QEvent::KeyPress) return false;
        const auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) return false;
        auto *w = qobject_cast<QWidget *>(o);
        if (!w || qobject_cast<QAbstractButton *>(w) || qobject_cast<QPlainTextEdit *>(w))
            return false;
        // A combo box whose list is open takes Enter as the choice.
        if (auto *c = qobject_cast<QComboBox *>(w); c && c->view() && c->view()->isVisible())
            return false;
        // Handled as a Tab, so the tab order and any field's own Tab handling apply.
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(w, &tab);
        return true;
    }
};

// The keypad's decimal key types "." on an Italian layout, and a point is what most people type
// for a decimal anyway: dropped, it would turn 12.50 into 1250 without a word.
class FiltroVirgola final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() != QEvent::KeyPress) return false;
        const auto *k = static_cast<QKeyEvent *>(e);
        const bool tastierino = k->modifiers().testFlag(Qt::KeypadModifier)
                                && (k->key() == Qt::Key_Period || k->key() == Qt::Key_Comma);
        if (!tastierino && k->text() != QLatin1String(".")) return false;
        static_cast<QLineEdit *>(o)->insert(QStringLiteral(","));
        return true;
    }
};

// A text that comes in whole from outside the box (a paste by the keys or the box's menu, the X
// selection, a drop) without the line end a spreadsheet's cell or a text file's line carries:
// that end is not part of the value, and kept it would be stored, or weighed, with it.
QString senzaFineRiga(QString testo)
{
    while (testo.endsWith(QLatin1Char('\n')) || testo.endsWith(QLatin1Char('\r'))) testo.chop(1);
    return testo;
}

// Why a text put in from outside is refused whole, or nothing when the box takes it.
struct Rifiuto {
    QString titolo, testo;
    bool vale() const { return !titolo.isEmpty(); }
};

Rifiuto troppoLungo(const QLineEdit *campo)
{
    return {QStringLiteral("Testo Troppo Lungo"),
            QStringLiteral("Il Campo Accetta al Massimo %1 Caratteri: Quanto Digitato Oltre Non è Stato Aggiunto.")
                .arg(campo->maxLength())};
}

// A masked box counts its places, not its characters (a time's separators are the mask's own).
Rifiuto troppoLungo(const QLineEdit *campo, int da)
{
    const int posti = PostiDa(campo->inputMask(), da);
    const QString dove = posti == PostiDa(campo->inputMask(), 0) ? QStringLiteral("Il Campo Accetta")
                                                                   : QStringLiteral("Da Dove Va il Testo il Campo Accetta");
    return {QStringLiteral("Testo Troppo Lungo"),
            QStringLiteral("%1 al Massimo %2 Cifre: il Testo Incollato Non è Stato Aggiunto.").arg(dove).arg(posti)};
}

Rifiuto nonValido()
{
    return {QStringLiteral("Testo Non Valido"),
            QStringLiteral("Il Campo Non Accetta il Testo Incollato: Non è Stato Aggiunto.")};
}

void avvisa(const Rifiuto &r) { Messaggio(Icona::Esclamazione, r.titolo, r.testo); }

// Qt drops, without a word, what goes beyond a box's length, and what its validator refuses,
// and keeps a line end or a tab it is given: the typist, who watches the keys, sees nothing, and
// a surname is stored on two lines. So every way a text comes into a box (a key, any paste, the
// middle button, a drop, an input method) is weighed before the box takes it, and what would go
// beyond or not be taken is refused whole and said: Qt's own cut is never reached by anything the
// user puts in. A masked box weighs by its places what comes from outside, and leaves its keys to
// the mask.
class FiltroLunghezza final : public QObject {
public:
    explicit FiltroLunghezza(QLineEdit *campo) : QObject(campo), campo_(campo) {}
    bool eventFilter(QObject *o, QEvent *e) override
    {
        const QEvent::Type tipo = e->type();
        // Only these bring text; a box being destroyed still gets the others, no longer a line edit.
        if (tipo != QEvent::KeyPress && tipo != QEvent::InputMethod && tipo != QEvent::ContextMenu
            && tipo != QEvent::MouseButtonRelease && tipo != QEvent::DragEnter && tipo != QEvent::DragMove
            && tipo != QEvent::Drop)
            return false;
        if (campo_->isReadOnly()) return false;
        const bool mascherato = !campo_->inputMask().isEmpty();
        switch (tipo) {
        case QEvent::KeyPress: {
            const auto *k = static_cast<QKeyEvent *>(e);
            if (k->matches(QKeySequence::Paste)) {
                incolla(QGuiApplication::clipboard()->text());
                return true;
            }
            // A typed digit goes to its place, typed over: the mask holds its length.
            if (mascherato || k->text().isEmpty() || !k->text().at(0).isPrint()
                || (k->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)))
                return false;
            return !entra(resta() + k->text().size());
        }
        case QEvent::InputMethod: {
            // A composed character or a word from an input method (an editable combo box hands
            // it to its line edit directly, as it does keys).
            const auto *m = static_cast<QInputMethodEvent *>(e);
            return !mascherato && !m->commitString().isEmpty()
                   && !entra(resta() - m->replacementLength() + m->commitString().size());
        }
        case QEvent::ContextMenu:
            // An editable combo box shows its line edit's menu itself, past the line edit's filters.
            return static_cast<QWidget *>(o)->contextMenuPolicy() == Qt::DefaultContextMenu
                   && menu(static_cast<QContextMenuEvent *>(e));
        case QEvent::MouseButtonRelease: {
            // The X selection, put in by the middle button beside the selected text, where the
            // press has left the caret (in a masked box, where a click there puts it).
            if (o != campo_ || static_cast<QMouseEvent *>(e)->button() != Qt::MiddleButton
                || !QGuiApplication::clipboard()->supportsSelection())
                return false;
            campo_->deselect();
            incolla(QGuiApplication::clipboard()->text(QClipboard::Selection));
            return true;
        }
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // The other program asks, at every move, whether the box takes its text, and a "yes,
            // as a move" makes it delete its own copy at the drop: a text refused there must be
            // refused here, or it would be in neither place.
            auto *d = static_cast<QDragMoveEvent *>(e);
            if (o != campo_ || !d->mimeData()->hasText()) return false;
            const Rifiuto r = giudicaTrascinato(d);
            if (!r.vale()) return false;
            d->setDropAction(Qt::IgnoreAction);
            d->ignore();
            // No box in the middle of a drag: the reason shows beside the pointer.
            QToolTip::showText(campo_->mapToGlobal(d->position().toPoint()), r.testo, campo_);
            return true;
        }
        case QEvent::Drop: {
            auto *d = static_cast<QDropEvent *>(e);
            if (o != campo_ || !d->mimeData()->hasText()) return false;
            const Rifiuto r = giudicaTrascinato(d);
            if (r.vale()) {
                d->setDropAction(Qt::IgnoreAction);
                d->ignore();
                // The caret the drag showed at the drop point goes, as when a drag leaves the box.
                QDragLeaveEvent via;
                QCoreApplication::sendEvent(campo_, &via);
                QMetaObject::invokeMethod(campo_, [r] { avvisa(r); }, Qt::QueuedConnection);
                return true;
            }
            const QString testo = senzaFineRiga(d->mimeData()->text());
            if (mascherato && d->source() != campo_) {
                // Where a click at the drop point would put the caret: Qt's own drop would put
                // the text past the blank places, in the middle of an empty time.
                campo_->setCursorPosition(posatoA(d));
                campo_->insert(testo);
                d->acceptProposedAction();
                QDragLeaveEvent via;
                QCoreApplication::sendEvent(campo_, &via);
                return true;
            }
            if (testo == d->mimeData()->text()) return false;
            // Qt's own drop (the place, a move inside the box) with the text as it is taken.
            QMimeData pulito;
            pulito.setText(testo);
            QDropEvent copia(d->position(), d->possibleActions(), &pulito, d->buttons(), d->modifiers());
            copia.setDropAction(d->dropAction());
            static_cast<QObject *>(campo_)->event(&copia);
            d->setDropAction(copia.dropAction());
            d->setAccepted(copia.isAccepted());
            return true;
        }
        default: return false;
        }
    }

private:
    qsizetype resta() const { return campo_->text().size() - campo_->selectedText().size(); }

    // A pasted text in place of the selection, or refused whole with its reason.
    void incolla(const QString &appunti)
    {
        const QString testo = senzaFineRiga(appunti);
        QString dopo = campo_->text();
        if (campo_->hasSelectedText()) dopo.replace(campo_->selectionStart(), campo_->selectedText().size(), testo);
        else dopo.insert(campo_->cursorPosition(), testo);
        const int da = campo_->hasSelectedText() ? campo_->selectionStart() : campo_->cursorPosition();
        if (const Rifiuto r = giudica(testo, resta() + testo.size(), dopo, da); r.vale()) return avvisa(r);
        // In a masked box, as Qt places typed digits: the selection blanked, the text over the
        // places from its start.
        campo_->insert(testo);
    }

    // A dragged text goes in at the point of the drop, before a move takes the dragged part away.
    Rifiuto giudicaTrascinato(const QDropEvent *d) const
    {
        const QString testo = senzaFineRiga(d->mimeData()->text());
        QString dopo = campo_->text();
        dopo.insert(campo_->cursorPositionAt(d->position().toPoint()), testo);
        return giudica(testo, campo_->text().size() + testo.size(), dopo, posatoA(d));
    }

    // Where a dragged text goes into a masked box.
    int posatoA(const QDropEvent *d) const
    {
        return PostoDopoClic(campo_->inputMask(), campo_->displayText(),
                             campo_->cursorPositionAt(d->position().toPoint()));
    }

    // da: where the text goes in, for a masked box.
    Rifiuto giudica(const QString &testo, qsizetype lunghezza, QString dopo, int da) const
    {
        // Two lines, or two cells of a sheet's row: no one of them is the value meant.
        if (testo.contains(QLatin1Char('\n')) || testo.contains(QLatin1Char('\r')))
            return {QStringLiteral("Testo su Più Righe"),
                    QStringLiteral("Il Campo Accetta Una Sola Riga: il Testo Incollato, su Più Righe, "
                                   "Non è Stato Aggiunto.")};
        if (testo.contains(QLatin1Char('\t')))
            return {QStringLiteral("Testo su Più Celle"),
                    QStringLiteral("Il Campo Accetta Una Sola Cella: il Testo Incollato, su Più Celle, "
                                   "Non è Stato Aggiunto.")};
        if (const QString maschera = campo_->inputMask(); !maschera.isEmpty()) {
            switch (PosaInMaschera(maschera, da, testo)) {
            case TestoInMaschera::TroppoLungo: return troppoLungo(campo_, da);
            case TestoInMaschera::NonValido: return nonValido();
            case TestoInMaschera::Preso: return {};
            }
        }
        if (lunghezza > campo_->maxLength()) return troppoLungo(campo_);
        // What the validator would undo without a word (a letter among digits).
        int posizione = 0;
        if (const QValidator *v = campo_->validator(); v && v->validate(dopo, posizione) == QValidator::Invalid)
            return nonValido();
        return {};
    }

    // The box's own menu, its paste the same as Ctrl+V.
    bool menu(const QContextMenuEvent *e)
    {
        QMenu *menu = campo_->createStandardContextMenu();
        if (!menu) return false;
        for (QAction *azione : menu->actions()) {
            // Later Qt names the paste; Qt 6.4 knows it only by its old-style connection.
            if (azione->objectName() != QLatin1String("edit-paste")
                && !QObject::disconnect(azione, SIGNAL(triggered()), campo_, SLOT(paste())))
                continue;
            azione->setObjectName(QStringLiteral("edit-paste"));
            QObject::disconnect(azione, nullptr, campo_, nullptr);
            QObject::connect(azione, &QAction::triggered, campo_,
                             [this] { incolla(QGuiApplication::clipboard()->text()); });
        }
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(e->globalPos());
        return true;
    }
    bool entra(qsizetype dopo) const
    {
        if (dopo <= campo_->maxLength()) return true;
        avvisa(troppoLungo(campo_));
        return false;
    }

    QLineEdit *campo_;
};

// A person reads a name from its start: a box not being typed in shows the start of its text,
// and the whole text on pointing when the box is narrower.
class FiltroInizio final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        // A box being destroyed still gets events, no longer a line edit.
        auto *campo = qobject_cast<QLineEdit *>(o);
        if (!campo) return false;
        if (e->type() == QEvent::FocusOut) {
            // A message or a list over the window is not the user leaving: typing goes on where
            // it was when it is gone.
            const auto motivo = static_cast<QFocusEvent *>(e)->reason();
            if (motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason
                && !campo->hasSelectedText())
                campo->setCursorPosition(0);
        } else if (e->type() == QEvent::ToolTip) {
            const QString testo = campo->text();
            if (campo->fontMetrics().horizontalAdvance(testo) <= campo->contentsRect().width() - 6)
                return false; // the box's own tip, if any
            QToolTip::showText(static_cast<QHelpEvent *>(e)->globalPos(), testo, campo);
            return true;
        }
        return false;
    }
};

constexpr const char *SenzaSalvare = "uscitaSenzaSalvare";

class ConvalidaUscita final : public QObject {
public:
    ConvalidaUscita(QLineEdit *campo, std::function<bool()> accettabile)
        : QObject(campo), accettabile_(std::move(accettabile))
    {
    }

    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() != QEvent::FocusOut) return false;
        // Only a move inside the window: a message box or another window taking over is not
        // the user leaving the box.
        const auto motivo = static_cast<QFocusEvent *>(e)->reason();
        if (motivo == Qt::ActiveWindowFocusReason || motivo == Qt::PopupFocusReason) return false;
        // A box being destroyed still gets its focus-out, no longer a line edit.
        auto *campo = qobject_cast<QLineEdit *>(o);
        if (!campo || !campo->isVisible()) return false;
        // A click on a button takes the focus before the button gets the press: the press comes
        // only after the message box is gone, and the release went to that box, so the button
        // would stay drawn down. The refusal voids the click.
        QPointer<QAbstractButton> pulsante = qobject_cast<QAbstractButton *>(QApplication::focusWidget());
        // Leaving without storing needs no value: the half-typed one goes with the window.
        if (pulsante && pulsante->property(SenzaSalvare).toBool()) return false;
        if (accettabile_()) return false;
        QPointer<QLineEdit> ritorno(campo);
        QTimer::singleShot(0, campo, [ritorno, pulsante] {
            if (pulsante && pulsante->isDown()) pulsante->setDown(false);
            if (ritorno && ritorno->isVisible()) RiportaFuoco(ritorno);
        });
        return false;
    }

private:
    std::function<bool()> accettabile_;
};

// The list or spin box w is, or whose text box it is (an editable list's, a spin box's).
QWidget *aRotella(QWidget *w)
{
    const auto gira = [](const QWidget *c) { return qobject_cast<const QComboBox *>(c) || qobject_cast<const QAbstractSpinBox *>(c); };
    if (!w) return nullptr;
    if (gira(w)) return w;
    QWidget *sopra = w->parentWidget();
    return qobject_cast<QLineEdit *>(w) && sopra && gira(sopra) ? sopra : nullptr;
}

constexpr const char *FuocoDellUtente = "fuocoDatoDallUtente";

class FiltroRotella final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        const QEvent::Type tipo = e->type();
        if (tipo != QEvent::Polish && tipo != QEvent::Wheel && tipo != QEvent::FocusIn) return false;
        QWidget *w = aRotella(qobject_cast<QWidget *>(o));
        if (!w) return false;
        switch (tipo) {
        case QEvent::Polish:
            // Qt gives these the focus on a wheel turn over them, and then the turn too.
            if (w == o && w->focusPolicy() == Qt::WheelFocus) w->setFocusPolicy(Qt::StrongFocus);
            return false;
        case QEvent::FocusIn:
            fuoco(w, static_cast<QFocusEvent *>(e)->reason());
            return false;
        default: break;
        }
        if (w != o) return false;
        if (w->hasFocus() && w->property(FuocoDellUtente).toBool()) return false;
        if (auto *c = qobject_cast<QComboBox *>(w); c && c->view() && c->view()->isVisible()) return false;
        // Not taken: Qt hands an ignored turn on to the parent.
        e->ignore();
        return true;
    }

private:
    // Only focus the user gave (a click, Tab, a shortcut) is going into the list: a window that
    // opens on it, or the program putting the focus there, is not. The focus coming back from a
    // message, an open list or another window taken up and left keeps what it was. (Its going
    // out is not looked at: opening the list takes it out for no reason the user gave, and it
    // comes back only by one of these.)
    static void fuoco(QWidget *w, Qt::FocusReason motivo)
    {
        switch (motivo) {
        case Qt::ActiveWindowFocusReason:
        case Qt::PopupFocusReason:
        case Qt::MenuBarFocusReason: return;
        case Qt::MouseFocusReason:
        case Qt::TabFocusReason:
        case Qt::BacktabFocusReason:
        case Qt::ShortcutFocusReason: w->setProperty(FuocoDellUtente, true); return;
        default: w->setProperty(FuocoDellUtente, false); return;
        }
    }
};

constexpr const char *ConRegolaIncolla = "regolaIncolla";

// The rule of what is typed, pasted or dropped (FiltroLunghezza) on one box, once: a box whose
// length is set later keeps the one filter, which reads the length when text comes.
void regolaIncolla(QLineEdit *campo)
{
    if (campo->property(ConRegolaIncolla).toBool()) return;
    campo->setProperty(ConRegolaIncolla, true);
    auto *filtro = new FiltroLunghezza(campo);
    campo->installEventFilter(filtro);
    // An editable combo box takes the keys itself and hands them to its line edit directly.
    if (auto *combo = qobject_cast<QComboBox *>(campo->parentWidget()); combo && combo->lineEdit() == campo)
        combo->installEventFilter(filtro);
}

// Every line edit of the application gets the rule when it is first polished, before it is shown
// and so before anything can be typed or pasted into it: a box with no length limit takes a
// pasted line end or tab as surely as one with a limit, and a validator's refusal is as silent.
class FiltroIncolla final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() != QEvent::Polish) return false;
        if (auto *campo = qobject_cast<QLineEdit *>(o)) regolaIncolla(campo);
        return false;
    }
};

int durataMessaggio = 2000;

bool campoDiTesto(QWidget *w)
{
    return qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w)
           || qobject_cast<QPlainTextEdit *>(w);
}

} // namespace

int SoloNumeri(int codice) { return cifraOBackspace(codice) ? codice : 0; }
int SoloNumeriVal(int codice) { return SoloNumeri(codice); }
int SoloNumeriVirgola(int codice)
{
    return cifraOBackspace(codice) || codice == ',' ? codice : 0;
}

void ApplicaSoloNumeri(QLineEdit *campo)
{
    campo->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]*")), campo));
}

void ApplicaSoloNumeriVirgola(QLineEdit *campo)
{
    campo->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9,]*")), campo));
    campo->installEventFilter(new FiltroVirgola(campo));
}

void LimitaLunghezza(QLineEdit *campo, int massimo)
{
    campo->setMaxLength(massimo);
    regolaIncolla(campo);
}

void LimitaMaschera(QLineEdit *campo) { regolaIncolla(campo); }

void ConvalidaInUscita(QLineEdit *campo, std::function<bool()> accettabile)
{
    campo->installEventFilter(new ConvalidaUscita(campo, std::move(accettabile)));
}

void RiportaFuoco(QLineEdit *campo)
{
    // After a message box, nothing gives the window back its activation when no window manager
    // runs, and the keys typed next would go nowhere.
    if (!campo->isActiveWindow()) campo->activateWindow();
    campo->setFocus(Qt::OtherFocusReason);
    // A full mask leaves the cursor at its end, where typing changes nothing.
    campo->selectAll();
}

void UscitaSenzaSalvare(QAbstractButton *pulsante) { pulsante->setProperty(SenzaSalvare, true); }

void InizioVisibile(QWidget *finestra)
{
    auto *filtro = new FiltroInizio(finestra);
    for (QLineEdit *campo : finestra->findChildren<QLineEdit *>()) {
        if (!campo->inputMask().isEmpty()) continue;
        campo->installEventFilter(filtro);
        if (!campo->hasFocus()) campo->setCursorPosition(0);
        // A value put in by the program (a crew loaded, a completion taken), not typed.
        QObject::connect(campo, &QLineEdit::textChanged, campo, [campo] {
            if (!campo->hasFocus()) campo->setCursorPosition(0);
        });
    }
}

void ColoreFocusOn(QWidget *campo)
{
    QPalette p = campo->palette();
    p.setColor(QPalette::Base, QColor(128, 128, 255));
    p.setColor(QPalette::Text, Qt::white);
    campo->setPalette(p);
}

void ColoreFocusOff(QWidget *campo)
{
    QPalette p = campo->palette();
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Text, QApplication::palette().color(QPalette::WindowText));
    campo->setPalette(p);
}

void ApplicaColoriFocus(QWidget *finestra)
{
    auto *filtro = new FiltroFocus(finestra);
    for (QWidget *w : finestra->findChildren<QWidget *>())
        if (campoDiTesto(w)) w->installEventFilter(filtro);
}

void InvioComeTab(QWidget *finestra)
{
    auto *filtro = new FiltroInvio(finestra);
    for (QWidget *w : finestra->findChildren<QWidget *>()) w->installEventFilter(filtro);
}

void CentraForm(QWidget *finestra)
{
    QScreen *schermo = finestra->screen() ? finestra->screen() : QGuiApplication::primaryScreen();
    if (!schermo) return;
    const QRect area = schermo->geometry();
    finestra->move(area.x() + area.width() / 2 - finestra->frameGeometry().width() / 2,
                   area.y() + area.height() / 2 - finestra->frameGeometry().height() / 2);
}

bool FormCaricato(const QString &nome)
{
    const auto finestre = QApplication::topLevelWidgets();
    return std::any_of(finestre.cbegin(), finestre.cend(),
                       [&nome](const QWidget *w) { return w->objectName() == nome; });
}

void MostraMessaggio(const QString &testo)
{
    frmMSG finestra(testo, durataMessaggio);
    finestra.exec();
}

void ImpostaDurataMessaggio(int millisecondi)
{
    durataMessaggio = millisecondi > 0 ? millisecondi : 2000;
}

void ApriConShell(QWidget *, const QString &percorso)
{
    if (percorso.isEmpty()) return;
    const QUrl url = QFileInfo::exists(percorso) ? QUrl::fromLocalFile(percorso)
                                                 : QUrl::fromUserInput(percorso);
    QDesktopServices::openUrl(url);
}

void ApriGuida()
{
    const QString file = QDir(PercorsoProgramma()).filePath(QStringLiteral("tarvo help.hlp"));
    if (!QFileInfo::exists(file)) {
        Messaggio(Icona::Esclamazione, QStringLiteral("Guida Non Disponibile"),
                  QStringLiteral("Il File della Guida Non è Stato Trovato:\n")
                      + QDir::toNativeSeparators(file));
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}

void InstallaGuida(QWidget *finestra)
{
    auto *f1 = new QShortcut(QKeySequence(Qt::Key_F1), finestra);
    f1->setContext(Qt::WindowShortcut);
    QObject::connect(f1, &QShortcut::activated, finestra, [] { ApriGuida(); });
}

namespace {
// One filter of the application's, named, so that a second call finds it.
template <class Filtro>
void installaNellApplicazione(const QString &nome)
{
    QCoreApplication *applicazione = QCoreApplication::instance();
    if (applicazione->findChild<QObject *>(nome, Qt::FindDirectChildrenOnly)) return;
    auto *filtro = new Filtro(applicazione);
    filtro->setObjectName(nome);
    applicazione->installEventFilter(filtro);
}
} // namespace

void InstallaRegolaIncolla() { installaNellApplicazione<FiltroIncolla>(QStringLiteral("regolaIncolla")); }

void InstallaRegolaRotella() { installaNellApplicazione<FiltroRotella>(QStringLiteral("regolaRotella")); }
