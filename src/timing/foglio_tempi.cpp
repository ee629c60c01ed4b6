/*
 * Loads one crew's records into rows and writes edits back to them. An edit is first turned into a
 * list of cell writes, the typed cell leading and its copies in the chained tests following. The
 * list then goes to the database, and only afterwards into the rows in memory. campo() and cella()
 * translate the same column number for these two destinations, so a change to one needs the
 * matching change in the other.
 */
#include "timing/foglio_tempi.h"

#include "scoring/penalita.h"
#include "shell/db.h"
#include "timing/catena_prove.h"
#include "timing/formato_orario.h"

namespace {

struct Scrittura {
    int riga;
    int colonna;
    QVariant valore;
};

// Gives the database column for an UPDATE. A column name cannot be bound as a parameter, so these
// fixed words go into the SQL text. Whatever is not one of the two times falls to the penalty, so
// callers must pass editable columns only.
const char *campo(int colonna)
{
    switch (colonna) {
    case ColTempoStart: return "TPar";
    case ColTPassaggio: return "TArr";
    default: return "PenAgg";
    }
}

QVariant &cella(RigaFoglio &r, int colonna)
{
    switch (colonna) {
    case ColTempoStart: return r.tPar;
    case ColTPassaggio: return r.tArr;
    default: return r.penAgg;
    }
}

} // namespace

void FoglioTempi::mostraEquipaggio(qint32 idEqu, bool asi)
{
    QSqlQuery q = db::esegui(
        QStringLiteral("SELECT Rilevamenti.IDRil, Prove.IDPro, Prove.Nom, Prove.Tem, Prove.Tip, "
                       "Prove.ConA, Rilevamenti.TPar, Rilevamenti.TArr, Rilevamenti.PenAgg, Rilevamenti.Rip "
                       "FROM Prove INNER JOIN Rilevamenti ON Prove.IDPro=Rilevamenti.IDPro_FK "
                       "WHERE Rilevamenti.IDEqu_FK=? AND Prove.IDMan_FK=? "
                       "ORDER BY Prove.IDPro, Rilevamenti.IDRil"),
        {idEqu, IDManCorrente});
    std::vector<RigaFoglio> righe;
    while (q.next()) {
        RigaFoglio r;
        r.idRil = q.value(0).toInt();
        r.idPro = q.value(1).toInt();
        r.nom = q.value(2).toString();
        r.tem = q.value(3).toString();
        r.tip = q.value(4).toString();
        r.conA = q.value(5).toInt();
        r.tPar = q.value(6);
        r.tArr = q.value(7);
        r.penAgg = q.value(8);
        r.ripartenza = q.value(9).toInt() != 0;
        righe.push_back(std::move(r));
    }
    // Waiting times are put into the local rows before any member changes, so an error from the
    // query or from this call leaves the previous crew in place.
    if (opzioni_.inAttesa) opzioni_.inAttesa(idEqu, righe);
    righe_ = std::move(righe);
    idEqu_ = idEqu;
    asi_ = asi;
}

void FoglioTempi::ricarica()
{
    // Key 0 stands for no crew, and then there is nothing to read again.
    if (idEqu_ != 0) mostraEquipaggio(idEqu_, asi_);
}

void FoglioTempi::svuota()
{
    righe_.clear();
    idEqu_ = 0;
}

std::vector<int> FoglioTempi::modifica(int riga, int colonna, const QString &testo)
{
    if (riga < 0 || riga >= righe()) return {};
    std::vector<Scrittura> scritture;
    if (colonna == ColTempoStart || colonna == ColTPassaggio) {
        const RigaFoglio &r = righe_[size_t(riga)];
        QString t = FormattaOrario(testo);
        if (opzioni_.precisione) t = ApplicaPrecisione(t, asi_, r.tip);
        scritture.push_back({riga, colonna, t});
        if (opzioni_.copieConcatenate) {
            std::vector<ProvaInCatena> prove;
            prove.reserve(righe_.size());
            // The chains are the crew's own: where it restarted, its start is the restart's.
            for (const RigaFoglio &x : righe_)
                prove.push_back({TipoDaTesto(x.tip), x.conA != 0 && !x.ripartenza});
            // If row 1 is an ordinary test chained to row 0, an arrival typed in row 0 is also
            // written as the start of row 1.
            for (const CopiaConcatenata &c : CopieConcatenate(prove, riga, colonna == ColTPassaggio)) {
                // The precision depends on the kind of test, so each copy is adapted to its own
                // test, starting from the edited cell's adapted time and not from the raw text.
                const QString copia = opzioni_.precisione
                                          ? ApplicaPrecisione(t, asi_, righe_[size_t(c.riga)].tip)
                                          : t;
                scritture.push_back({c.riga, c.arrivo ? ColTPassaggio : ColTempoStart, copia});
            }
        }
    } else if (colonna == ColPenAgg) {
        const QString t = testo.trimmed();
        bool ok = true;
        const int pen = t.isEmpty() ? 0 : t.toInt(&ok);
        // "12a" fails the conversion and "-5" the sign test; both leave before anything is
        // written.
        if (!ok || pen < 0) return {};
        scritture.push_back({riga, colonna, pen});
    } else {
        return {};
    }

    db::Transazione transazione;
    for (const Scrittura &s : scritture) {
        db::esegui(QStringLiteral("UPDATE Rilevamenti SET %1=? WHERE IDRil=?")
                       .arg(QLatin1String(campo(s.colonna))),
                   {s.valore, righe_[size_t(s.riga)].idRil});
        if (opzioni_.correggiInAttesa && s.colonna != ColPenAgg)
            opzioni_.correggiInAttesa(idEqu_, righe_[size_t(s.riga)].idPro,
                                      s.colonna == ColTPassaggio, s.valore.toString());
    }
    transazione.commit();

    std::vector<int> cambiate;
    for (const Scrittura &s : scritture) {
        cella(righe_[size_t(s.riga)], s.colonna) = s.valore;
        // A row is listed once even if both of its times were written, and the order of writing is
        // kept.
        if (std::find(cambiate.begin(), cambiate.end(), s.riga) == cambiate.end())
            cambiate.push_back(s.riga);
    }
    return cambiate;
}
