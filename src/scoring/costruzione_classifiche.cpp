/*
 * Gives the table builders their common guards and helpers. A builder runs inside Intrappola,
 * passes the checks, which show their own message and return false, and then asks Esclusioni which
 * crews to leave unscored. TotaleConfrontabile removes rounding noise from totals before they are
 * compared, and Uscita finds where the finished table is shown.
 */
#include "scoring/costruzione_classifiche.h"

#include "platform/errori_sistema.h"
#include "platform/messaggi.h"
#include "scoring/classifiche.h"
#include "scoring/esclusione.h"
#include "shell/db.h"
#include "shell/manifestazione.h"

#include <QtDebug>
#include <algorithm>
#include <charconv>
#include <cmath>

namespace classifiche {

const QString TitoloRifiuto = QStringLiteral("Impossibile Generare la Classsifica");

// A false returned by the build passes through without a message, since the check that refused has
// already shown one. An exception that is neither db::Errore nor a std::exception is not caught
// here.
bool Intrappola(const std::function<bool()> &costruzione)
{
    int numero = 0;
    QString descrizione;
    try {
        return costruzione();
    } catch (const db::Errore &e) {
        numero = e.numero();
        descrizione = e.descrizione();
    } catch (const std::exception &e) {
        numero = -1;
        descrizione = DescrizioneEccezione(e);
    }
    // The box opens after the try block, when the build's local objects, its transaction included,
    // are already destroyed; opened earlier, it could hold the transaction while the user reads.
    Messaggio(Icona::Critico, QStringLiteral("Attenzione"), TestoErrore(numero, descrizione));
    return false;
}

bool GiornoValido(const QString &giorno)
{
    if (giorno.isEmpty() || DataDelGiorno(giorno)) return true;
    Messaggio(Icona::Esclamazione, QStringLiteral("Attenzione"), QStringLiteral("Data NON Valida"));
    return false;
}

bool AnniValidi(const ParametriPunteggio &parametri)
{
    // With the coefficient off the years do not enter the score, so missing ones are no reason to
    // refuse.
    if (!parametri.fatAnn) return true;
    const QString elenco = ElencoAnomalieEquipaggi(parametri.fatNoASI);
    if (elenco.isEmpty()) return true;
    Messaggio(Icona::Esclamazione, QStringLiteral("Impossibile Generare la Classifica"),
              QStringLiteral("La Manifestazione Prevede il Calcolo delle\r\n"
                             "Penalità con il Coeffciente per Anno, ma gli Anni\r\n"
                             "dei seguenti Equipaggi sono Mancanti o Incorretti\r\n\r\n")
                  + elenco);
    return false;
}

bool ProveNonSvolte(const PunteggioManifestazione &m, const QString &giorno)
{
    // The selection takes tests not done as well, or there would be nothing to find. An invalid
    // day selects no test and gives false.
    for (int i : m.seleziona(giorno, false).prove)
        if (!m.prove()[size_t(i)].svolta) return true;
    return false;
}

Esclusioni::Esclusioni(const PunteggioManifestazione &m) : m_(m), mancanti_(m.equipaggi().size(), false)
{
    // When the event does not ask for the automatic exclusion, nothing is written and the flags
    // set in the reading decide alone.
    if (!LeggiAutoEsc(m.idMan())) return;
    for (int i : EscludiIncompleti(m)) mancanti_[size_t(i)] = true;
}

bool Esclusioni::esclusa(int equipaggio) const
{
    return mancanti_[size_t(equipaggio)] || m_.equipaggi()[size_t(equipaggio)].esc;
}

void Esclusioni::aggiungi(QString &testo, int equipaggio) const
{
    const DatiEquipaggio &e = m_.equipaggi()[size_t(equipaggio)];
    testo += testo.isEmpty() ? QStringLiteral("Esclusi : N. ") : QStringLiteral(" - N. ");
    // The missing-times reason wins over the one in the reading, matching what EscludiIncompleti
    // has just written to the crew's row.
    testo += TestoNumero(e.num) + QLatin1Char(' ')
             + (mancanti_[size_t(equipaggio)] ? MotivoRilevamentiMancanti : e.motEsc);
}

double TotaleConfrontabile(double totale)
{
    // The text Qt would write and read back, without a QString and a locale per total: both sides
    // round exactly, but a total that lies just halfway between two texts of 15 digits rounds up
    // in Qt and to even here. Such a total has a 5 for its 16th digit: it, a zero (Qt drops the
    // sign) and what the exact reading refuses take Qt's way.
    if (std::isfinite(totale) && totale != 0) {
        char testo[40];
        // Precision 15 in scientific form means 16 significant digits. 0.1 + 0.2 gives
        // "3.000000000000000e-01": the digit before the 'e' is 0, so the quick way applies and the
        // 15-digit text "0.3" reads back as 0.3.
        const auto sedici = std::to_chars(testo, testo + sizeof testo, totale, std::chars_format::scientific, 15);
        // "d.ddddddddddddddde..." (after a sign): the 16th digit stands before the 'e'.
        const char *e = std::find(testo, sedici.ptr, 'e');
        if (sedici.ec == std::errc() && e != sedici.ptr && *(e - 1) != '5') {
            const auto scritto =
                std::to_chars(testo, testo + sizeof testo, totale, std::chars_format::general, 15);
            double letto = 0;
            if (scritto.ec == std::errc() && std::from_chars(testo, scritto.ptr, letto).ec == std::errc())
                return letto;
        }
    }
    return QString::number(totale, 'g', 15).toDouble();
}

QString Unisci(const QString &a, const QString &b) { return a + QLatin1Char(' ') + b; }

UscitaClassifiche *Uscita(const QString &cosa)
{
    UscitaClassifiche *u = UscitaClassificheCorrente();
    // The builders still return true in this case: the table is built, just not shown.
    if (!u) qWarning("Nessuna uscita installata per %s", qPrintable(cosa));
    return u;
}

} // namespace classifiche

bool ControllaManifestazioneCorrente(const QString &titoloRifiuto)
{
    // A key of 0 is refused without a query; any other must still have its row.
    if (IDManCorrente != 0
        && db::valore(QStringLiteral("SELECT IDMan FROM Manifestazioni WHERE IDMan=?"), {IDManCorrente})
               .isValid())
        return true;
    Messaggio(Icona::Esclamazione, titoloRifiuto, QStringLiteral("Nessuna Manifestazione Attiva"));
    return false;
}
