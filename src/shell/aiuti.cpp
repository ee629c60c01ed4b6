#include "shell/aiuti.h"

#include "platform/messaggi.h"
#include "shell/database.h"
#include "shell/frmMSG.h"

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

// Qt drops, without a word, what goes beyond a box's length: the typist, who watches the keys,
// sees nothing. So every way a text comes into a box (a key, any paste, the middle button, a
// drop, an input method) is weighed before the box takes it, and what would go beyond is
// refused whole and said: Qt's own cut is never reached by anything the user puts in.
class FiltroLunghezza final : public QObject {
public:
    explicit FiltroLunghezza(QLineEdit *campo) : QObject(campo), campo_(campo) {}
    bool eventFilter(QObject *o, QEvent *e) override
    {
        const QEvent::Type tipo = e->type();
        // Only these bring text; a box being destroyed still gets the others, no longer a line edit.
        if (tipo != QEvent::KeyPress && tipo != QEvent::InputMethod && tipo != QEvent::ContextMenu
            && tipo != QEvent::MouseButtonRelease && tipo != QEvent::Drop)
            return false;
        // A masked box has its places, typed over: its length is the mask's.
        if (campo_->isReadOnly() || !campo_->inputMask().isEmpty()) return false;
        const qsizetype resta = campo_->text().size() - campo_->selectedText().size();
        switch (tipo) {
        case QEvent::KeyPress: {
            const auto *k = static_cast<QKeyEvent *>(e);
            QString aggiunto;
            if (k->matches(QKeySequence::Paste)) {
                aggiunto = QGuiApplication::clipboard()->text();
            } else if (!k->text().isEmpty() && k->text().at(0).isPrint()
                       && !(k->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) {
                aggiunto = k->text();
            }
            return !aggiunto.isEmpty() && !entra(resta + aggiunto.size());
        }
        case QEvent::InputMethod: {
            // A composed character or a word from an input method (an editable combo box hands
            // it to its line edit directly, as it does keys).
            const auto *m = static_cast<QInputMethodEvent *>(e);
            return !m->commitString().isEmpty()
                   && !entra(resta - m->replacementLength() + m->commitString().size());
        }
        case QEvent::ContextMenu:
            // An editable combo box shows its line edit's menu itself, past the line edit's filters.
            return static_cast<QWidget *>(o)->contextMenuPolicy() == Qt::DefaultContextMenu
                   && menu(static_cast<QContextMenuEvent *>(e));
        case QEvent::MouseButtonRelease:
            // The X selection pasted by the middle button goes in beside the selected text.
            if (o != campo_ || static_cast<QMouseEvent *>(e)->button() != Qt::MiddleButton
                || !QGuiApplication::clipboard()->supportsSelection())
                return false;
            return !entra(campo_->text().size() + QGuiApplication::clipboard()->text(QClipboard::Selection).size());
        case QEvent::Drop: {
            // Qt puts a dropped text in before a move takes the dragged part away: that is the
            // length to weigh. The drop is refused whole, and the user told once it is over.
            auto *d = static_cast<QDropEvent *>(e);
            if (o != campo_ || !d->mimeData()->hasText()
                || campo_->text().size() + d->mimeData()->text().size() <= campo_->maxLength())
                return false;
            d->setDropAction(Qt::IgnoreAction);
            d->ignore();
            // The caret the drag showed at the drop point goes, as when a drag leaves the box.
            QDragLeaveEvent via;
            QCoreApplication::sendEvent(campo_, &via);
            QMetaObject::invokeMethod(campo_, [campo = campo_] { avvisa(campo); }, Qt::QueuedConnection);
            return true;
        }
        default: return false;
        }
    }

private:
    // The box's own menu, its paste weighed like Ctrl+V.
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
            QObject::connect(azione, &QAction::triggered, campo_, [this] {
                const qsizetype resta = campo_->text().size() - campo_->selectedText().size();
                if (entra(resta + QGuiApplication::clipboard()->text().size())) campo_->paste();
            });
        }
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(e->globalPos());
        return true;
    }
    bool entra(qsizetype dopo) const
    {
        if (dopo <= campo_->maxLength()) return true;
        avvisa(campo_);
        return false;
    }
    static void avvisa(const QLineEdit *campo)
    {
        Messaggio(Icona::Esclamazione, QStringLiteral("Testo Troppo Lungo"),
                  QStringLiteral("Il Campo Accetta al Massimo %1 Caratteri: Quanto Digitato Oltre "
                                 "Non è Stato Aggiunto.")
                      .arg(campo->maxLength()));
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

class FiltroRotella final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() != QEvent::Polish && e->type() != QEvent::Wheel) return false;
        auto *w = qobject_cast<QWidget *>(o);
        if (!w || !(qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractSpinBox *>(w))) return false;
        if (e->type() == QEvent::Polish) {
            // Qt gives these the focus on a wheel turn over them, and then the turn too.
            if (w->focusPolicy() == Qt::WheelFocus) w->setFocusPolicy(Qt::StrongFocus);
            return false;
        }
        if (w->hasFocus()) return false;
        if (auto *c = qobject_cast<QComboBox *>(w); c && c->view() && c->view()->isVisible()) return false;
        // Not taken: Qt hands an ignored turn on to the parent.
        e->ignore();
        return true;
    }
};

void installaFiltroRotella()
{
    QCoreApplication::instance()->installEventFilter(new FiltroRotella(QCoreApplication::instance()));
}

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
    auto *filtro = new FiltroLunghezza(campo);
    campo->installEventFilter(filtro);
    // An editable combo box takes the keys itself and hands them to its line edit directly.
    if (auto *combo = qobject_cast<QComboBox *>(campo->parentWidget()); combo && combo->lineEdit() == campo)
        combo->installEventFilter(filtro);
}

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

// At the start of every program that links the windows' aids, tests included: no window, and no
// list a window makes later, can be left out.
Q_COREAPP_STARTUP_FUNCTION(installaFiltroRotella)
