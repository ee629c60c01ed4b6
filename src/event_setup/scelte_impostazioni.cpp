/*
 * Shows, hides, fills or empties the text boxes that depend on a "SI"/"NO" list. Apart from the
 * fixed item lists, built at their first use, no state is kept here: each call reads the list's
 * current text and acts on the controls it is given.
 */
#include "event_setup/scelte_impostazioni.h"

#include "event_setup/numeri_testo.h"
#include "platform/messaggi.h"

#include <QComboBox>
#include <QLineEdit>

const QStringList &VociPrecisione()
{
    static const QStringList voci = {QStringLiteral("MINUTO"), QStringLiteral("SECONDO"),
                                     QStringLiteral("DECIMO"), QStringLiteral("CENTESIMO")};
    return voci;
}

const QStringList &VociNoSi()
{
    static const QStringList voci = {QStringLiteral("NO"), QStringLiteral("SI")};
    return voci;
}

bool SceltoSi(const QComboBox *scelta) { return scelta->currentText() == QLatin1String("SI"); }

void SceltaMaxPen(const QComboBox *cboMaxPen, QLineEdit *txtMaxPen, QLineEdit *txtMaxPenNoASI,
                  bool colonnaNonASI)
{
    if (SceltoSi(cboMaxPen)) {
        txtMaxPen->show();
        // The non-ASI cap belongs to the non-ASI column and is seen only with it.
        txtMaxPenNoASI->setVisible(colonnaNonASI);
        return;
    }
    // Both boxes are emptied as well as hidden, so no cap typed earlier stays behind out of sight.
    for (QLineEdit *t : {txtMaxPen, txtMaxPenNoASI}) {
        t->hide();
        t->clear();
    }
}

void SceltaConValore(const QComboBox *scelta, QLineEdit *valore, const char *predefinito)
{
    if (SceltoSi(scelta)) {
        valore->show();
        // The default replaces whatever the box held, so a second call with "SI" loses a value
        // typed since the first.
        valore->setText(QLatin1String(predefinito));
    } else {
        valore->hide();
        valore->clear();
    }
}

void MostraColonnaNonASI(const QList<QWidget *> &colonna, QLineEdit *txtMaxPenNoASI, bool attiva,
                         bool maxPen)
{
    for (QWidget *w : colonna) w->setVisible(attiva);
    // Set after the loop, so maxPen still decides even if colonna holds this box too. Hiding it
    // here keeps its text, unlike SceltaMaxPen.
    txtMaxPenNoASI->setVisible(attiva && maxPen);
}

bool CoefficienteAccettato(const QComboBox *scelta, QLineEdit *coefficiente)
{
    // The key filter lets "," or "1,,5" through: such a coefficient would be stored as 0.
    if (!SceltoSi(scelta) || coefficiente->text().isEmpty() || LeggiNumeroVirgola(coefficiente->text()))
        return true;
    Messaggio(Icona::Esclamazione, QLatin1String(TitoloNumeroErrato), QLatin1String(TestoNumeroErrato));
    coefficiente->setFocus();
    return false;
}
