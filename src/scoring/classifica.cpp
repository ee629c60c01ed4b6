/*
 * Builds one crew ranking and leaves it in the table Classifica, then prints or exports it unless
 * the call is silent. The crews pass through a filter, get a total or the exclusion penalty, are
 * sorted by total and vehicle year, and are written with their place. The table is emptied at each
 * build, so it holds one ranking at a time and a later build replaces it. Output comes after the
 * commit and needs both a title and a registered output object.
 */
#include "scoring/classifiche.h"

#include "platform/messaggi.h"
#include "scoring/costruzione_classifiche.h"
#include "shell/db.h"
#include "shell/manifestazione.h"

#include <algorithm>
#include <limits>

using namespace classifiche;

namespace {

// The criteria are not combined: femminile decides first, then a non-zero idGruppo, and filtroASI
// counts only when neither applies. The women's ranking needs both crew members marked F, in
// either case. A filtroASI outside 0 to 2 selects nobody.
bool selezionato(const DatiEquipaggio &e, qint16 filtroASI, qint32 idGruppo, bool femminile)
{
    if (femminile)
        return e.ses.compare(QLatin1String("F"), Qt::CaseInsensitive) == 0
               && e.sesNav.compare(QLatin1String("F"), Qt::CaseInsensitive) == 0;
    if (idGruppo != 0) return e.idGru == idGruppo;
    switch (filtroASI) {
    case 0: return true;
    case 1: return e.asi;
    case 2: return !e.asi;
    default: return false;
    }
}

// Empty when the classification has no output (filtroASI out of range).
QString titolo(qint16 filtroASI, qint32 idGruppo, const QString &nomeGruppo, const QString &giorno,
               bool femminile)
{
    // The leading space lets the day be appended directly: giorno "X" gives "CLASSIFICA ASI DEL
    // X", and an empty giorno adds nothing.
    const QString del = giorno.isEmpty() ? QString() : QStringLiteral(" DEL ") + giorno;
    switch (filtroASI) {
    case 1: return QStringLiteral("CLASSIFICA ASI") + del;
    case 2: return QStringLiteral("CLASSIFICA NON ASI") + del;
    case 0: break;
    default: return QString();
    }
    if (femminile) return QStringLiteral("CLASSIFICA ASSOLUTA FEMMINILE");
    if (idGruppo != 0)
        return (giorno.isEmpty() ? QStringLiteral("CLASSIFICA RAGGRUPPAMENTO : ")
                                 : QStringLiteral("CLASSIFICA RAGGR. : "))
               + nomeGruppo.toUpper() + del;
    return QStringLiteral("CLASSIFICA ASSOLUTA") + del;
}

// A crew while it is being ranked; equipaggio is its index in m.equipaggi(), not the idEqu stored
// in the table.
struct Posto {
    int equipaggio;
    PunteggioEquipaggio punteggio;
    bool escluso;
    double pen;
    double confrontabile; // pen as the tie rules compare it, worked out once and not per comparison
};

} // namespace

// Uses a reading that lasts for this call only; a caller building several rankings can pass its
// own to the other overload.
bool GeneraClassifica(qint16 filtroASI, qint32 idGruppo, const QString &giorno, bool femminile,
                      bool silenzioso, bool inExcel, bool senzaControlloAnni)
{
    LetturaCondivisa propria;
    return GeneraClassifica(propria, filtroASI, idGruppo, giorno, femminile, silenzioso, inExcel,
                            senzaControlloAnni);
}

bool GeneraClassifica(LetturaCondivisa &lettura, qint16 filtroASI, qint32 idGruppo,
                      const QString &giorno, bool femminile, bool silenzioso, bool inExcel,
                      bool senzaControlloAnni)
{
    return Intrappola([&] {
        // The refusals, here and in the years check below, come before the DELETE, so a false from
        // them leaves the previous ranking in place.
        if (!ControllaManifestazioneCorrente(TitoloRifiuto) || !GiornoValido(giorno)) return false;
        const PunteggioManifestazione &m = lettura.di(IDManCorrente);
        if (!silenzioso && ProveNonSvolte(m, giorno))
            Messaggio(Icona::Informazione, QStringLiteral("Classifica Assoluta Parziale"),
                      QStringLiteral("ATTENZIONE : Alcune Prove NON Sono Ancora State SVOLTE"));
        if (!senzaControlloAnni && !AnniValidi(m.parametri())) return false;

        // A key with no group row gives an empty name.
        QString nomeGruppo;
        if (idGruppo != 0)
            nomeGruppo = db::valore(QStringLiteral("SELECT Nom FROM Raggruppamenti WHERE IDGru=?"),
                                    {idGruppo})
                             .toString();

        QString esclusi;
        {
            // The DELETE and the inserts share this transaction. The block also destroys the
            // transaction and the insert statement before RiapriDatabase is called.
            db::Transazione t;
            const Esclusioni esclusioni(m);
            db::esegui(QStringLiteral("DELETE FROM Classifica"));

            const SelezioneProve prove = m.proveContate(giorno);
            std::vector<Posto> posti;
            for (size_t i = 0; i < m.equipaggi().size(); ++i) {
                const DatiEquipaggio &e = m.equipaggi()[i];
                if (!selezionato(e, filtroASI, idGruppo, femminile)) continue;
                // An excluded crew stays in the ranking: it takes PenalitaEsclusione as its total
                // and is sorted with the others.
                Posto p{int(i), {}, esclusioni.esclusa(int(i)), PenalitaEsclusione, 0};
                if (p.escluso) {
                    esclusioni.aggiungi(esclusi, int(i));
                } else {
                    p.punteggio = m.punteggio(int(i), prove);
                    // The error is reported, but the crew is still ranked with the total it has.
                    if (p.punteggio.errore()) m.segnalaErrore(int(i));
                    p.pen = p.punteggio.totale;
                }
                p.confrontabile = TotaleConfrontabile(p.pen);
                posti.push_back(p);
            }

            // Equal totals: the older vehicle first, an unknown year before any year, then the
            // order the crews were met. Places are never shared.
            std::vector<const Posto *> ordine;
            // Pointers are taken only once posti is complete, since a later push_back could move
            // its elements and leave them dangling.
            for (const Posto &p : posti) ordine.push_back(&p);
            std::stable_sort(ordine.begin(), ordine.end(), [&m](const Posto *a, const Posto *b) {
                if (a->confrontabile != b->confrontabile) return a->confrontabile < b->confrontabile;
                const auto &annoA = m.equipaggi()[size_t(a->equipaggio)].anno;
                const auto &annoB = m.equipaggi()[size_t(b->equipaggio)].anno;
                // A missing year counts as the lowest qint16, so on equal totals a crew with no
                // year, one of 1950 and one of 1960 take places 1, 2 and 3.
                return annoA.value_or(std::numeric_limits<qint16>::min())
                       < annoB.value_or(std::numeric_limits<qint16>::min());
            });

            // Straight on SQLite: QtSql's binding of twelve values a row cost more than the insert.
            db::ScritturaDiretta ins(QStringLiteral(
                "INSERT INTO Classifica (Gru, Squ, Num, Con, Vei, Ann, Pen, PenNet, PenAgg, Coeff, "
                "Pos, IDEqu_FK) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
            for (size_t pos = 0; pos < ordine.size(); ++pos) {
                const Posto &p = *ordine[pos];
                const DatiEquipaggio &e = m.equipaggi()[size_t(p.equipaggio)];
                // For an excluded crew PenNet, PenAgg and Coeff are stored as NULL, because no
                // score was worked out; Pen still carries the penalty.
                const auto seValutato = [&p](double v) { return p.escluso ? QVariant() : QVariant(v); };
                // The values must follow the column order of the INSERT, as they are bound by
                // position; Pos starts from 1.
                ins.esegui({e.idGru, e.idSqu, e.num, Unisci(e.cog, e.cogNav), Unisci(e.mar, e.mod),
                            e.anno ? QVariant(*e.anno) : QVariant(), p.pen,
                            seValutato(p.punteggio.prove), seValutato(p.punteggio.aggiuntive),
                            seValutato(p.punteggio.coefficiente), int(pos + 1), e.idEqu});
            }
            t.commit();
        }
        RiapriDatabase();
        if (silenzioso) return true;

        const QString t = titolo(filtroASI, idGruppo, nomeGruppo, giorno, femminile);
        // With no title the table has still been rewritten, so the call succeeds without output;
        // the same holds when Uscita returns null.
        if (t.isEmpty()) return true;
        if (UscitaClassifiche *u = Uscita(t)) {
            if (inExcel) u->esporta(QStringLiteral("Classifica"), t, esclusi);
            else u->stampa(QStringLiteral("Classifica"), QString(), t, esclusi);
        }
        return true;
    });
}
