/*
 * Fills ProspCoeff with the parts of each crew's score: test penalties, additional penalties,
 * coefficient and total. It takes a reading of its own, refuses when there are no tests or no
 * crews, and writes the rows in one transaction before export or print. Nothing is ranked, so the
 * totals are stored as computed.
 */
#include "scoring/classifiche.h"

#include "platform/messaggi.h"
#include "scoring/costruzione_classifiche.h"
#include "shell/db.h"

using namespace classifiche;

bool GeneraProspettoCoefficienti(bool inExcel)
{
    return Intrappola([&] {
        const QString rifiuto = QStringLiteral("Impossibile Accedere Al Prospetto Tempi");
        if (!ControllaManifestazioneCorrente(rifiuto)) return false;
        const PunteggioManifestazione m(IDManCorrente);
        // Points at one of the two static texts below, or stays null when the sheet can be built.
        // Tests are looked at first, so an event with neither tests nor crews reports the missing
        // tests.
        const QString *mancante = nullptr;
        static const QString nessunaProva =
            QStringLiteral("Nessuna Prova Inserita per la Manifestazione Corrente");
        static const QString nessunEquipaggio =
            QStringLiteral("Nessun Equipaggio Iscritto alla Manifestazione Corrente");
        if (m.prove().empty()) mancante = &nessunaProva;
        else if (m.equipaggi().empty()) mancante = &nessunEquipaggio;
        if (mancante) {
            Messaggio(Icona::Esclamazione, rifiuto, *mancante);
            return false;
        }

        {
            db::Transazione t;
            db::esegui(QStringLiteral("DELETE FROM ProspCoeff"));
            db::Istruzione ins(QStringLiteral(
                "INSERT INTO ProspCoeff (IDEqu_FK, Num, Equ, Vei, PenNette, PenAgg, Coeff, PenTot) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
            // Every crew, excluded or not, over the tests done; additional penalties are never
            // multiplied by the coefficient.
            const SelezioneProve svolte = m.proveContate(QString());
            for (size_t i = 0; i < m.equipaggi().size(); ++i) {
                const DatiEquipaggio &e = m.equipaggi()[i];
                const PunteggioEquipaggio p = m.punteggio(int(i), svolte);
                // The error is reported, but the row is still written with the values that could
                // be computed.
                if (p.errore()) m.segnalaErrore(int(i));
                ins.esegui({e.idEqu, e.num, Unisci(e.cog, e.cogNav), Unisci(e.mar, e.mod), p.prove,
                            p.aggiuntive, p.coefficiente, p.totale});
            }
            t.commit();
        }

        const QString titolo = QStringLiteral("Prospetto Penalità e Coefficienti");
        if (UscitaClassifiche *u = Uscita(titolo)) {
            if (inExcel) u->esporta(QStringLiteral("ProspettoPenCoeff"), titolo, QString());
            else u->stampa(QStringLiteral("ProspettoPenCoeff"), QString(), titolo, QString());
        }
        return true;
    });
}
