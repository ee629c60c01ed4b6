/*
 * Holds the shared behaviour of masked date and time boxes and of the flat lists. For the boxes,
 * one test (empty, or valid by the given rule) serves both the check on leaving a box and the
 * check of several boxes at once, and both report a refusal through the same message. The lists
 * are tree widgets without children whose rows travel as string lists, one string per column, so
 * rows can be read, rewritten and copied without touching the items.
 */
#include "event_setup/campi.h"

#include "platform/messaggi.h"
#include "shell/aiuti.h"
#include "shell/colonne_elenchi.h"
#include "shell/maschere.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QStyleOptionFrame>
#include <QTreeWidget>

namespace {

// A refusal is read, not heard: a beep passes unnoticed and says nothing of what is wrong.
void diciRifiuto(const QLineEdit *campo)
{
    // The mask tells the two kinds apart: only the time mask contains a colon. The general
    // sentence is used when RifiutoMaschera has no reason to give.
    const bool orario = campo->inputMask().contains(QLatin1Char(':'));
    QString perche = RifiutoMaschera(campo);
    if (perche.isEmpty()) perche = orario ? QStringLiteral("Orario NON Valido.") : QStringLiteral("Data NON Valida.");
    Messaggio(Icona::Esclamazione, orario ? QStringLiteral("Orario NON Valido") : QStringLiteral("Data NON Valida"),
              perche);
}

} // namespace

// In a Qt mask "0" permits a digit without requiring it, so a half-typed date gets past the mask
// and has to be caught by the validation rule.
void MascheraData(QLineEdit *campo) { ApplicaMaschera(campo, QStringLiteral("00/00/0000;_")); }

void MascheraOrario(QLineEdit *campo) { ApplicaMaschera(campo, QStringLiteral("00:00:00;_")); }

bool MascheraVuota(const QLineEdit *campo)
{
    // The separators stay in text() even when nothing is typed, so an empty date box reads "//"
    // and isEmpty() would not recognise it.
    const QString t = campo->text();
    return std::none_of(t.cbegin(), t.cend(), [](QChar c) { return c.isDigit(); });
}

bool MascheraAccettabile(const QLineEdit *campo, bool (*valida)(const QString &))
{
    return MascheraVuota(campo) || valida(ValoreMascherato(campo));
}

bool MaschereAccettabili(std::initializer_list<MascheraDaVerificare> caselle)
{
    // Stops at the first refused box, so the user gets one message at a time: with the second and
    // third wrong, only the second is reported and focused.
    for (const MascheraDaVerificare &c : caselle) {
        if (!MascheraAccettabile(c.campo, c.valida)) {
            diciRifiuto(c.campo);
            RiportaFuoco(c.campo);
            return false;
        }
    }
    return true;
}

void ConvalidaMaschera(QLineEdit *campo, bool (*valida)(const QString &))
{
    ConvalidaInUscita(campo, [campo, valida] {
        if (MascheraAccettabile(campo, valida)) return true;
        diciRifiuto(campo);
        return false;
    });
}

void LarghezzaPerTesto(QLineEdit *campo)
{
    // Works from the text at the moment of the call, so it must be called again after the text
    // changes. Text 80 pixels wide without margins asks for 80 + 4 + 1 = 85, to which the style
    // adds the frame.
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
    // The row must already exist. Columns beyond the end of celle keep their text.
    QTreeWidgetItem *it = elenco->topLevelItem(riga);
    for (int c = 0; c < celle.size(); ++c) it->setText(c, celle[c]);
}

QStringList CelleRiga(const QTreeWidget *elenco, int riga)
{
    QStringList celle;
    const QTreeWidgetItem *it = elenco->topLevelItem(riga);
    // Goes by the column count, so a row added with fewer cells comes back padded with empty
    // strings.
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
    // The target is emptied before the source is read, so the two must be different lists.
    a->clear();
    for (const QStringList &celle : RigheElenco(da)) AggiungiRiga(a, celle);
}

int RigaSelezionata(const QTreeWidget *elenco)
{
    QTreeWidgetItem *it = elenco->currentItem();
    // The current item can remain current after its selection is cleared, so being current is not
    // enough to count as chosen.
    if (!it || !it->isSelected()) return -1;
    return elenco->indexOfTopLevelItem(it);
}

int RigaScelta(const QTreeWidget *elenco, const char *titolo, const char *testo)
{
    const int riga = RigaSelezionata(elenco);
    if (riga < 0) Messaggio(Icona::Esclamazione, QString::fromUtf8(titolo), QString::fromUtf8(testo));
    return riga;
}
