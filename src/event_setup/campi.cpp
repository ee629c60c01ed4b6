#include "event_setup/campi.h"

#include "platform/messaggi.h"
#include "shell/colonne_elenchi.h"
#include "shell/maschere.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QStyleOptionFrame>
#include <QTimer>
#include <QTreeWidget>

namespace {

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
        auto *campo = static_cast<QLineEdit *>(o);
        if (!campo->isVisible()) return false;
        // A click on a button takes the focus before the button gets the press: the press comes
        // only after the message box is gone, and the release went to that box, so the button
        // would stay drawn down. The refusal voids the click.
        QPointer<QAbstractButton> pulsante = qobject_cast<QAbstractButton *>(QApplication::focusWidget());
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

} // namespace

void MascheraData(QLineEdit *campo) { ApplicaMaschera(campo, QStringLiteral("00/00/0000;_")); }

void MascheraOrario(QLineEdit *campo) { ApplicaMaschera(campo, QStringLiteral("00:00:00;_")); }

bool MascheraVuota(const QLineEdit *campo)
{
    const QString t = campo->text();
    return std::none_of(t.cbegin(), t.cend(), [](QChar c) { return c.isDigit(); });
}

bool MascheraAccettabile(const QLineEdit *campo, bool (*valida)(const QString &))
{
    return MascheraVuota(campo) || valida(ValoreMascherato(campo));
}

bool MaschereAccettabili(std::initializer_list<MascheraDaVerificare> caselle)
{
    for (const MascheraDaVerificare &c : caselle) {
        if (!MascheraAccettabile(c.campo, c.valida)) {
            QApplication::beep();
            RiportaFuoco(c.campo);
            return false;
        }
    }
    return true;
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

void ConvalidaInUscita(QLineEdit *campo, std::function<bool()> accettabile)
{
    campo->installEventFilter(new ConvalidaUscita(campo, std::move(accettabile)));
}

void ConvalidaMaschera(QLineEdit *campo, bool (*valida)(const QString &))
{
    ConvalidaInUscita(campo, [campo, valida] {
        if (MascheraAccettabile(campo, valida)) return true;
        QApplication::beep();
        return false;
    });
}

void LarghezzaPerTesto(QLineEdit *campo)
{
    QStyleOptionFrame o;
    o.initFrom(campo);
    o.lineWidth = campo->hasFrame() ? campo->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &o, campo) : 0;
    const QFontMetrics fm = campo->fontMetrics();
    const QMargins m = campo->textMargins();
    // The box keeps 2 pixels free on either side of its text, and one for the cursor.
    const QSize testo(fm.horizontalAdvance(campo->text()) + 2 * 2 + 1 + m.left() + m.right(),
                      fm.height());
    campo->setMinimumWidth(campo->style()->sizeFromContents(QStyle::CT_LineEdit, &o, testo, campo).width());
}

QTreeWidget *NuovoElenco(QWidget *genitore, const char *nome, const QStringList &colonne)
{
    auto *elenco = new QTreeWidget(genitore);
    elenco->setObjectName(QLatin1String(nome));
    elenco->setRootIsDecorated(false);
    elenco->setItemsExpandable(false);
    elenco->setUniformRowHeights(true);
    elenco->setSelectionMode(QAbstractItemView::SingleSelection);
    elenco->setHeaderLabels(colonne);
    elenco->setToolTip(QStringLiteral("Doppio Click per Modificare"));
    ColonneAlContenuto(elenco);
    return elenco;
}

void AggiungiRiga(QTreeWidget *elenco, const QStringList &celle)
{
    elenco->addTopLevelItem(new QTreeWidgetItem(celle));
}

void ImpostaRiga(QTreeWidget *elenco, int riga, const QStringList &celle)
{
    QTreeWidgetItem *it = elenco->topLevelItem(riga);
    for (int c = 0; c < celle.size(); ++c) it->setText(c, celle[c]);
}

QStringList CelleRiga(const QTreeWidget *elenco, int riga)
{
    QStringList celle;
    const QTreeWidgetItem *it = elenco->topLevelItem(riga);
    for (int c = 0; c < elenco->columnCount(); ++c) celle << it->text(c);
    return celle;
}

QList<QStringList> RigheElenco(const QTreeWidget *elenco)
{
    QList<QStringList> righe;
    for (int r = 0; r < elenco->topLevelItemCount(); ++r) righe << CelleRiga(elenco, r);
    return righe;
}

void CopiaElenco(const QTreeWidget *da, QTreeWidget *a)
{
    a->clear();
    for (const QStringList &celle : RigheElenco(da)) AggiungiRiga(a, celle);
}

int RigaSelezionata(const QTreeWidget *elenco)
{
    QTreeWidgetItem *it = elenco->currentItem();
    if (!it || !it->isSelected()) return -1;
    return elenco->indexOfTopLevelItem(it);
}

int RigaScelta(const QTreeWidget *elenco, const char *titolo, const char *testo)
{
    const int riga = RigaSelezionata(elenco);
    if (riga < 0) Messaggio(Icona::Esclamazione, QString::fromUtf8(titolo), QString::fromUtf8(testo));
    return riga;
}
