#include "shell/aiuti.h"

#include "platform/messaggi.h"
#include "shell/database.h"
#include "shell/frmMSG.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QShortcut>
#include <QUrl>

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

// Qt leaves the caret where a click falls, and right of the mask's places every digit typed there
// is dropped: the caret never stands past the first free place.
class FiltroMaschera final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() != QEvent::MouseButtonRelease) return false;
        auto *campo = static_cast<QLineEdit *>(o);
        const QString maschera = campo->inputMask(); // ends with ';' and the blank character
        if (maschera.isEmpty() || campo->hasSelectedText()) return false;
        const int libero = int(campo->displayText().indexOf(maschera.back()));
        if (libero >= 0 && campo->cursorPosition() > libero) campo->setCursorPosition(libero);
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

void ApplicaMaschera(QLineEdit *campo, const QString &maschera)
{
    campo->setInputMask(maschera);
    campo->installEventFilter(new FiltroMaschera(campo));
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
