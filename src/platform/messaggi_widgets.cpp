#include "platform/messaggi_widgets.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

namespace {

QMessageBox::Icon iconaQt(Icona icona)
{
    switch (icona) {
    case Icona::Informazione: return QMessageBox::Information;
    case Icona::Esclamazione: return QMessageBox::Warning;
    case Icona::Critico: return QMessageBox::Critical;
    case Icona::Domanda: return QMessageBox::Question;
    case Icona::Nessuna: break;
    }
    return QMessageBox::NoIcon;
}

QStyle::StandardPixmap iconaStile(Icona icona)
{
    switch (icona) {
    case Icona::Informazione: return QStyle::SP_MessageBoxInformation;
    case Icona::Esclamazione: return QStyle::SP_MessageBoxWarning;
    case Icona::Critico: return QStyle::SP_MessageBoxCritical;
    case Icona::Domanda:
    case Icona::Nessuna: break;
    }
    return QStyle::SP_MessageBoxQuestion;
}

// The width a box needs for the window manager to show its whole title. The manager draws the
// title in a font of its own, commonly bold and drawn a little wider than Qt measures it, between
// the window's icon and its three buttons, and cuts what does not fit; Qt's message box leaves
// only 50 pixels beside the title measured in the box's font, so a box with a short text cut its
// title. Ours is taken bold, a twentieth wider, and each button and the icon a square as tall as
// the title bar, with one more for the borders; never wider than the screen allows.
int larghezzaPerTitolo(const QString &titolo, const QWidget *finestra, int massimo)
{
    QFont carattere = QApplication::font();
    carattere.setBold(true);
    const QFontMetrics fm(carattere);
    const int barra = std::max(finestra->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, finestra),
                               fm.height() + 8);
    return std::min(fm.horizontalAdvance(titolo) * 21 / 20 + 5 * barra, massimo);
}

struct Scelte {
    QAbstractButton *ok = nullptr, *si = nullptr, *no = nullptr, *annulla = nullptr;

    // The box's buttons in their order, through the adder of whichever dialog shows them.
    template <typename Aggiungi> void crea(Pulsanti pulsanti, Aggiungi aggiungi)
    {
        switch (pulsanti) {
        case Pulsanti::OK: ok = aggiungi(QStringLiteral("OK"), QMessageBox::AcceptRole); break;
        case Pulsanti::OKAnnulla:
            ok = aggiungi(QStringLiteral("OK"), QMessageBox::AcceptRole);
            annulla = aggiungi(QStringLiteral("Annulla"), QMessageBox::RejectRole);
            break;
        case Pulsanti::SiNoAnnulla:
            annulla = aggiungi(QStringLiteral("Annulla"), QMessageBox::RejectRole);
            [[fallthrough]];
        case Pulsanti::SiNo:
            si = aggiungi(QStringLiteral("Sì"), QMessageBox::YesRole);
            no = aggiungi(QStringLiteral("No"), QMessageBox::NoRole);
            break;
        }
    }

    Risposta risposta(const QAbstractButton *scelto, Pulsanti pulsanti) const
    {
        if (scelto && scelto == si) return Risposta::Si;
        if (scelto && scelto == no) return Risposta::No;
        if (scelto && scelto == ok) return Risposta::OK;
        if (annulla) return Risposta::Annulla;
        return pulsanti == Pulsanti::SiNo ? Risposta::No : Risposta::OK;
    }
};

// A message box grows with its text and has no scroll bar: a long list (the times of a download
// that were set aside, say) would put its lower lines and its buttons off the screen. Such a text
// is shown in a box of the screen's size whose text scrolls, the buttons always in sight.
QRect spazioSchermo(const QWidget *genitore)
{
    const QScreen *schermo = genitore ? genitore->screen() : QGuiApplication::primaryScreen();
    // Room for the frame and title bar a window manager adds.
    return schermo->availableGeometry().adjusted(24, 48, -24, -24);
}

bool troppoLungo(const QString &testo, const QFont &font, const QRect &spazio)
{
    // A message box wraps its text at about 500 pixels and adds some 150 for its title bar,
    // margins and buttons. A text with more lines, or more characters, than that much of the
    // screen can hold is too long without laying it out: a long list would take seconds to
    // measure (and the layout of hundreds of megabytes fails).
    const QFontMetrics fm(font);
    const qsizetype righe = (spazio.height() - 150) / std::max(1, fm.lineSpacing());
    const qsizetype perRiga = 500 / std::max(1, fm.horizontalAdvance(u'i'));
    if (testo.count(u'\n') + 1 > righe || testo.size() > righe * perRiga) return true;
    const QRect ingombro = fm.boundingRect(QRect(0, 0, 500, 1 << 20), Qt::TextWordWrap, testo);
    return ingombro.height() + 150 > spazio.height();
}

Risposta mostraScorrevole(const Box &box, const QString &testo, QWidget *genitore,
                          const QRect &spazio)
{
    QDialog d(genitore);
    d.setObjectName(QStringLiteral("BoxScorrevole"));
    d.setWindowTitle(box.titolo);
    auto *icona = new QLabel(&d);
    const int lato = d.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &d);
    icona->setPixmap(d.style()->standardIcon(iconaStile(box.icona), nullptr, &d).pixmap(lato));
    auto *elenco = new QPlainTextEdit(&d);
    elenco->setObjectName(QStringLiteral("testo"));
    elenco->setReadOnly(true);
    elenco->setPlainText(QString(testo).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    auto *tasti = new QDialogButtonBox(&d);
    Scelte scelte;
    QAbstractButton *scelto = nullptr;
    scelte.crea(box.pulsanti, [&](const QString &t, QMessageBox::ButtonRole ruolo) {
        QPushButton *b = tasti->addButton(
            t, ruolo == QMessageBox::AcceptRole   ? QDialogButtonBox::AcceptRole
               : ruolo == QMessageBox::RejectRole ? QDialogButtonBox::RejectRole
               : ruolo == QMessageBox::YesRole    ? QDialogButtonBox::YesRole
                                                  : QDialogButtonBox::NoRole);
        QObject::connect(b, &QPushButton::clicked, &d, [&d, &scelto, b] {
            scelto = b;
            d.accept();
        });
        return b;
    });
    auto *riga = new QHBoxLayout;
    riga->addWidget(icona, 0, Qt::AlignTop);
    riga->addWidget(elenco, 1);
    auto *colonna = new QVBoxLayout(&d);
    colonna->addLayout(riga, 1);
    colonna->addWidget(tasti);
    // As wide as the longest line needs, as tall as the screen allows; the lines a screen
    // shows first are enough to tell.
    const QFontMetrics fm(elenco->font());
    int larghezza = 0;
    qsizetype misurate = 0;
    for (qsizetype da = 0; da < testo.size() && misurate < 2000; ++misurate) {
        qsizetype a = testo.indexOf(u'\n', da);
        if (a < 0) a = testo.size();
        larghezza = std::max(larghezza, fm.horizontalAdvance(QStringView(testo).sliced(da, std::min<qsizetype>(a - da, 400)).toString()));
        da = a + 1;
    }
    larghezza += lato + 6 * d.style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing)
                 + elenco->verticalScrollBar()->sizeHint().width() + 60;
    d.resize(std::clamp(std::max(larghezza, larghezzaPerTitolo(box.titolo, &d, spazio.width())), 480, spazio.width()),
             spazio.height());
    if (box.predefinita == Risposta::No && scelte.no) {
        auto *no = static_cast<QPushButton *>(scelte.no);
        no->setDefault(true);
        no->setFocus();
    }
    d.exec();
    return scelte.risposta(scelto, box.pulsanti);
}

} // namespace

Risposta BackendMessaggiWidgets::mostra(const Box &box)
{
    // The system's texts put a blank before "?" and "!": a no-break blank keeps the mark on its
    // word's line instead of wrapping it alone onto the next one.
    QString testo = box.testo;
    testo.replace(QLatin1String(" ?"), QStringLiteral("\u00A0?")).replace(QLatin1String(" !"), QStringLiteral("\u00A0!"));
    QWidget *genitore = QApplication::activeWindow();
    const QRect spazio = spazioSchermo(genitore);
    if (troppoLungo(testo, QApplication::font("QMessageBox"), spazio))
        return mostraScorrevole(box, testo, genitore, spazio);
    QMessageBox mb(iconaQt(box.icona), box.titolo, testo, QMessageBox::NoButton, genitore);
    Scelte scelte;
    scelte.crea(box.pulsanti, [&mb](const QString &t, QMessageBox::ButtonRole ruolo) {
        return mb.addButton(t, ruolo);
    });
    if (box.predefinita == Risposta::No && scelte.no) {
        mb.setDefaultButton(static_cast<QPushButton *>(scelte.no));
        mb.setEscapeButton(scelte.no);
    }
    // The box sizes itself on showing, to no less than its layout's minimum: a blank as wide as
    // the title needs, across the last row, sets that minimum.
    if (auto *griglia = qobject_cast<QGridLayout *>(mb.layout()))
        griglia->addItem(new QSpacerItem(larghezzaPerTitolo(box.titolo, &mb, spazio.width()), 0,
                                         QSizePolicy::Minimum, QSizePolicy::Fixed),
                         griglia->rowCount(), 0, 1, griglia->columnCount());
    mb.exec();
    return scelte.risposta(mb.clickedButton(), box.pulsanti);
}

std::optional<QString> BackendMessaggiWidgets::chiedi(const RichiestaInput &richiesta)
{
    QWidget *genitore = QApplication::activeWindow();
    QInputDialog d(genitore);
    d.setWindowTitle(richiesta.titolo);
    d.setLabelText(richiesta.prompt);
    d.setTextValue(richiesta.predefinito);
    // The dialog takes its minimum from its layout, whatever is set on it: the field sets it.
    if (auto *campo = d.findChild<QLineEdit *>())
        campo->setMinimumWidth(larghezzaPerTitolo(richiesta.titolo, &d, spazioSchermo(genitore).width() - 40));
    if (d.exec() != QDialog::Accepted) return std::nullopt;
    return d.textValue();
}
