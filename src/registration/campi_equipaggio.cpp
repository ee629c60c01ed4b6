#include "registration/campi_equipaggio.h"

#include "registration/date_iscrizione.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

QLineEdit *casella(QWidget *w) { return qobject_cast<QLineEdit *>(w); }
const QLineEdit *casella(const QWidget *w) { return qobject_cast<const QLineEdit *>(w); }

void mostraSesso(QWidget *controllo, const QVariant &valore)
{
    const QString s = valore.toString().toUpper();
    auto *c = qobject_cast<QComboBox *>(controllo);
    c->setCurrentIndex(s == QLatin1String("M") ? 0 : s == QLatin1String("F") ? 1 : -1);
}

QVariant valoreComune(const QWidget *controllo, TipoCampo tipo)
{
    if (tipo == TipoCampo::Sesso) {
        const QString s = qobject_cast<const QComboBox *>(controllo)->currentText();
        return s.isEmpty() ? QVariant() : QVariant(s);
    }
    const QString testo = casella(controllo)->text();
    if (tipo == TipoCampo::Numero) return testo.isEmpty() ? QVariant() : QVariant(testo.toInt());
    if (tipo == TipoCampo::Data)
        return DataValida(TestoData(controllo)) ? QVariant(TestoData(controllo)) : QVariant();
    return testo;
}

} // namespace

void MostraCampo(QWidget *controllo, TipoCampo tipo, const QVariant &valore)
{
    if (tipo == TipoCampo::Sesso) return mostraSesso(controllo, valore);
    QLineEdit *c = casella(controllo);
    // setText, not clear(): a loaded value counts as untouched.
    if (valore.isNull()) MostraTestoIntero(c, QString());
    else MostraTestoIntero(c, tipo == TipoCampo::Data ? DataPerMaschera(valore.toString()) : valore.toString());
}

void MostraTestoIntero(QLineEdit *casella, const QString &testo)
{
    // The length the box was made with is what it takes when typed into; a longer stored value
    // (a workbook's) is shown and kept whole, never cut by the box.
    constexpr const char *Massimo = "lunghezzaColonna";
    if (!casella->property(Massimo).isValid()) casella->setProperty(Massimo, casella->maxLength());
    casella->setMaxLength(std::max(casella->property(Massimo).toInt(), int(testo.size())));
    casella->setText(testo);
}

void CopiaCampo(QWidget *controllo, const CampoEquipaggio &campo, const QVariant &valore)
{
    if (valore.isNull()) return;
    if (campo.tipo == TipoCampo::Sesso) return mostraSesso(controllo, valore);
    MostraCampo(controllo, campo.tipo,
                campo.maiuscoloInCopia ? QVariant(valore.toString().toUpper()) : valore);
    // What the copy brought is the user's change of the crew on show, dates included.
    casella(controllo)->setModified(true);
}

void PulisciCampo(QWidget *controllo, TipoCampo tipo)
{
    MostraCampo(controllo, tipo, QVariant());
}

QVariant ValoreNuovo(const QWidget *controllo, TipoCampo tipo)
{
    const QVariant v = valoreComune(controllo, tipo);
    if (tipo == TipoCampo::Testo && v.toString().isEmpty()) return {};
    return v;
}

QVariant ValoreModificato(const QWidget *controllo, TipoCampo tipo)
{
    // Only what the user changed is written: a box not typed in keeps the stored value as it is.
    if (tipo != TipoCampo::Sesso && !casella(controllo)->isModified()) return {};
    const QVariant v = valoreComune(controllo, tipo);
    // A date typed in but not whole never erases the stored one (the form's leave step refuses
    // it before any write): only an emptied box is Null.
    if (tipo == TipoCampo::Data && !v.isValid() && DataDigitata(controllo)) return {};
    // A sex combo without a choice keeps the stored value; an emptied number or date is Null.
    if (!v.isValid() && tipo != TipoCampo::Sesso) return QVariant(QMetaType::fromType<QString>());
    return v;
}

QString TestoData(const QWidget *controllo) { return casella(controllo)->displayText(); }

bool DataDigitata(const QWidget *controllo)
{
    QString s = TestoData(controllo);
    s.remove(QLatin1Char('/')).remove(QLatin1Char('_'));
    return !s.isEmpty();
}
