#include "shell/lascia_record.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTimer>

namespace {

// Back into a refused box with the caret where it was, so that the missing digit goes in where
// it is missing. After a message box nothing gives the window back its activation when no window
// manager runs, and the keys typed next would go nowhere.
void torna(QLineEdit *casella)
{
    if (!casella->isActiveWindow()) casella->activateWindow();
    casella->setFocus(Qt::OtherFocusReason);
}

} // namespace

LasciaRecord::LasciaRecord(QWidget *modulo) : QObject(modulo), modulo_(modulo) {}

void LasciaRecord::controlla(QLineEdit *casella, std::function<bool()> verifica)
{
    controlli_.push_back({casella, std::move(verifica)});
    casella->installEventFilter(this);
}

bool LasciaRecord::lascia()
{
    ++passi_;
    for (const Controllo &c : controlli_) {
        if (!c.casella || !c.casella->isModified() || c.verifica()) continue;
        torna(c.casella);
        return false;
    }
    return true;
}

const LasciaRecord::Controllo *LasciaRecord::controlloDi(const QObject *casella) const
{
    for (const Controllo &c : controlli_)
        if (c.casella == casella) return &c;
    return nullptr;
}

void LasciaRecord::lasciataConClic(const Controllo &c)
{
    const unsigned passo = passi_;
    QPointer<QLineEdit> casella = c.casella;
    std::function<bool()> verifica = c.verifica;
    QTimer::singleShot(0, this, [this, passo, casella, verifica] {
        // A way out ran the leave step meanwhile: it checked the box and told.
        if (passi_ != passo || !casella || !casella->isVisible()) return;
        // A window the click opened over the form (the archive search, a question) is not the
        // place for this box's message: the leave step checks it when the record is left.
        if (QWidget *m = QApplication::activeModalWidget(); m && m != modulo_->window()) return;
        if (verifica()) return;
        // A button pressed while the message was up never got its release: it would stay drawn
        // down.
        if (auto *b = qobject_cast<QAbstractButton *>(QApplication::focusWidget()); b && b->isDown())
            b->setDown(false);
        torna(casella);
    });
}

bool LasciaRecord::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() != QEvent::FocusOut) return false;
    const Controllo *c = controlloDi(o);
    if (!c) return false;
    // Another window taking the focus (a message, another program), a list of the box's own, or
    // the focus put back after a refusal is not the user leaving the box.
    switch (static_cast<QFocusEvent *>(e)->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
        if (!c->verifica()) {
            QPointer<QLineEdit> casella = c->casella;
            QTimer::singleShot(0, this, [casella] {
                if (casella) torna(casella);
            });
        }
        break;
    case Qt::MouseFocusReason: lasciataConClic(*c); break;
    default: break;
    }
    return false;
}
