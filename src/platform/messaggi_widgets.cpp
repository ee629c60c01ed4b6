#include "platform/messaggi_widgets.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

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

} // namespace

Risposta BackendMessaggiWidgets::mostra(const Box &box)
{
    // The system's texts put a blank before "?" and "!": a no-break blank keeps the mark on its
    // word's line instead of wrapping it alone onto the next one.
    QString testo = box.testo;
    testo.replace(QLatin1String(" ?"), QStringLiteral("\u00A0?")).replace(QLatin1String(" !"), QStringLiteral("\u00A0!"));
    QMessageBox mb(iconaQt(box.icona), box.titolo, testo, QMessageBox::NoButton,
                   QApplication::activeWindow());
    QAbstractButton *ok = nullptr, *si = nullptr, *no = nullptr, *annulla = nullptr;
    switch (box.pulsanti) {
    case Pulsanti::OK: ok = mb.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole); break;
    case Pulsanti::OKAnnulla:
        ok = mb.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        annulla = mb.addButton(QStringLiteral("Annulla"), QMessageBox::RejectRole);
        break;
    case Pulsanti::SiNoAnnulla:
        annulla = mb.addButton(QStringLiteral("Annulla"), QMessageBox::RejectRole);
        [[fallthrough]];
    case Pulsanti::SiNo:
        si = mb.addButton(QStringLiteral("Sì"), QMessageBox::YesRole);
        no = mb.addButton(QStringLiteral("No"), QMessageBox::NoRole);
        break;
    }
    if (box.predefinita == Risposta::No && no) {
        mb.setDefaultButton(static_cast<QPushButton *>(no));
        mb.setEscapeButton(no);
    }
    mb.exec();
    QAbstractButton *scelto = mb.clickedButton();
    if (scelto && scelto == si) return Risposta::Si;
    if (scelto && scelto == no) return Risposta::No;
    if (scelto && scelto == ok) return Risposta::OK;
    if (annulla) return Risposta::Annulla;
    return box.pulsanti == Pulsanti::SiNo ? Risposta::No : Risposta::OK;
}

std::optional<QString> BackendMessaggiWidgets::chiedi(const RichiestaInput &richiesta)
{
    bool ok = false;
    const QString testo = QInputDialog::getText(QApplication::activeWindow(), richiesta.titolo,
                                                richiesta.prompt, QLineEdit::Normal,
                                                richiesta.predefinito, &ok);
    if (!ok) return std::nullopt;
    return testo;
}
