/*
 * Scores the crews that have a team, adds their penalties up by team and replaces the content of
 * Classifica with one row per crew. The rows are written in a second pass, because each carries
 * its team's final total and place, which are known once every crew has been added. The checks
 * come before the transaction and the hand-over to the output after it, so a refusal touches
 * nothing and the output finds the table committed.
 */
#include "scoring/classifiche.h"

#include "scoring/costruzione_classifiche.h"
#include "shell/db.h"
#include "shell/manifestazione.h"

#include <QHash>
#include <algorithm>
#include <map>

using namespace classifiche;

bool GeneraClassificaSquadre(const QString &giorno, bool inExcel, bool silenzioso,
                             bool senzaControlloAnni)
{
    LetturaCondivisa propria;
    return GeneraClassificaSquadre(propria, giorno, inExcel, silenzioso, senzaControlloAnni);
}

bool GeneraClassificaSquadre(LetturaCondivisa &lettura, const QString &giorno, bool inExcel,
                             bool silenzioso, bool senzaControlloAnni)
{
    return Intrappola([&] {
        // GiornoValido must pass before proveContate is asked for the day: an invalid day there
        // gives an empty selection, not an exception.
        if (!ControllaManifestazioneCorrente(TitoloRifiuto) || !GiornoValido(giorno)) return false;
        const PunteggioManifestazione &m = lettura.di(IDManCorrente);
        if (!senzaControlloAnni && !AnniValidi(m.parametri())) return false;

        QString esclusi;
        {
            // The emptying, the exclusion marks written by Esclusioni and the new rows share this
            // transaction, so they stand or fall together.
            db::Transazione t;
            db::esegui(QStringLiteral("DELETE FROM Classifica"));
            const Esclusioni esclusioni(m);

            const SelezioneProve prove = m.proveContate(giorno);
            std::vector<std::pair<int, double>> penalita; // crew, its Pen
            std::map<qint32, double> totali;               // by team key
            for (size_t i = 0; i < m.equipaggi().size(); ++i) {
                const DatiEquipaggio &e = m.equipaggi()[i];
                if (e.idSqu == 0) continue;
                double pen = PenalitaEsclusione;
                if (esclusioni.esclusa(int(i))) {
                    esclusioni.aggiungi(esclusi, int(i));
                } else {
                    const PunteggioEquipaggio p = m.punteggio(int(i), prove);
                    if (p.errore()) m.segnalaErrore(int(i));
                    pen = p.totale;
                }
                penalita.emplace_back(int(i), pen);
                // The first crew of a team creates its entry at 0. With crews at 120.5 and
                // excluded, the team reaches 1000000119.5.
                totali[e.idSqu] += pen;
            }

            // A team with an excluded crew totals at least the exclusion and goes last; equal
            // totals keep the order of the team keys. Places are never shared.
            for (auto &[squ, totale] : totali) totale = TotaleConfrontabile(totale);
            // The map yields ascending team keys, which the stable sort keeps on a tie: totals 80,
            // 40 and 80 for keys 3, 5 and 9 place 5 first, 3 second and 9 third.
            std::vector<std::pair<qint32, double>> squadre(totali.begin(), totali.end());
            std::stable_sort(squadre.begin(), squadre.end(),
                             [](const auto &a, const auto &b) { return a.second < b.second; });
            QHash<qint32, int> posti;
            for (size_t i = 0; i < squadre.size(); ++i) posti.insert(squadre[i].first, int(i + 1));

            db::Istruzione ins(QStringLiteral(
                "INSERT INTO Classifica (Gru, Squ, Num, Con, Nav, Vei, Pen, PenSqu, Pos, IDEqu_FK) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
            // Rows go in by crew order, not by place; the ranking is in Pos alone. Pen is stored
            // as computed, while PenSqu is the rounded total that decided the place.
            for (const auto &[i, pen] : penalita) {
                const DatiEquipaggio &e = m.equipaggi()[size_t(i)];
                ins.esegui({e.idGru, e.idSqu, e.num, Unisci(e.cog, e.nom), Unisci(e.cogNav, e.nomNav),
                            Unisci(e.mar, e.mod), pen, totali[e.idSqu], posti.value(e.idSqu), e.idEqu});
            }
            t.commit();
        }
        RiapriDatabase();
        if (silenzioso) return true;

        const QString del = giorno.isEmpty() ? QString() : QStringLiteral(" del ") + giorno;
        if (UscitaClassifiche *u = Uscita(QStringLiteral("la classifica per squadre"))) {
            if (inExcel)
                u->esporta(QStringLiteral("PerSquadre"), QStringLiteral("Classifica per Squadre") + del,
                           esclusi);
            else
                u->stampaSquadre(giorno, esclusi);
        }
        return true;
    });
}
