/*
 * Scores one crew from the database at each call. The usual path reads the parameters, the crew,
 * the test and the crew's first record, then leaves the rules to PenalitaNetta or Scarto; a
 * missing record travels as a null pointer instead of stopping the computation. MediaPenalita does
 * this over the crew's records in the tests done and passes the results to MediaSenzaEstremi.
 */
#include "scoring/penalita.h"

#include "scoring/letture.h"
#include "shell/db.h"

#include <QStringList>
#include <algorithm>

namespace {

// The parameters of a computation that needs every set in use.
ParametriPunteggio parametriCompleti()
{
    // LeggiParametri reports a missing value in difetto without throwing. Functions that can do
    // without the full set call it directly; those that compute penalties come through here.
    ParametriPunteggio p = LeggiParametri(IDManCorrente);
    if (!p.difetto.isEmpty()) throw db::Errore(p.numeroDifetto, p.difetto);
    return p;
}

// The record of the crew in the test, or nothing: the first one where there are several.
std::optional<DatiRilevamento> rilevamento(qint32 idEqu, qint32 idPro)
{
    QSqlQuery q = db::esegui(QStringLiteral("SELECT %1 FROM Rilevamenti WHERE IDPro_FK=? AND "
                                            "IDEqu_FK=? ORDER BY IDRil LIMIT 1")
                                 .arg(ColonneRilevamento),
                             {idPro, idEqu});
    if (!q.next()) return std::nullopt;
    return RilevamentoDaRiga(q);
}

// The result points into the optional, which must live as long as the pointer is used.
const DatiRilevamento *puntatore(const std::optional<DatiRilevamento> &r)
{
    return r ? &*r : nullptr;
}

} // namespace

double PenalitaProva(qint16 num, qint32 idPro, bool senzaPenAgg)
{
    const ParametriPunteggio p = parametriCompleti();
    const DatiEquipaggio e = LeggiEquipaggio(num);
    const DatiProva prova = LeggiProva(idPro);
    const std::optional<DatiRilevamento> r = rilevamento(e.idEqu, idPro);
    double pen = PenalitaNetta(p, prova, puntatore(r), e.asi);
    // Additional points sit on the record, so without one there is nothing to add.
    if (!senzaPenAgg && r) pen += r->penAgg;
    return pen;
}

QString ApplicaPrecisione(const QString &orario, bool asi, const QString &tipo)
{
    if (orario.trimmed().isEmpty()) return QString();
    const ParametriPunteggio p = LeggiParametri(IDManCorrente);
    const TipoProva t = TipoDaTesto(tipo);
    // This must come before the indexing below, since Altro has no precision to look up.
    if (t == TipoProva::Altro) return QString();
    return TagliaPrecisione(orario, p.serie(asi).pre[int(t)]);
}

bool PrecisioneASIMaggiore(const QString &tipo)
{
    // The kind names a column: only the three that exist may reach the SQL text.
    static const QStringList tipi = {QStringLiteral("PA"), QStringLiteral("PM"), QStringLiteral("CO")};
    if (!tipi.contains(tipo, Qt::CaseInsensitive))
        throw db::Errore(errore_punteggio::RigaMancante,
                         QStringLiteral("Campo di precisione inesistente per il tipo %1").arg(tipo));
    // The check above ignores case, so the text is brought to one form here. arg replaces both
    // markers: "pm" reads PrePM and PrePMNoASI.
    const QString t = tipo.toUpper();
    QSqlQuery q = db::esegui(
        QStringLiteral("SELECT Pre%1, Pre%1NoASI FROM Manifestazioni WHERE IDMan=?").arg(t),
        {IDManCorrente});
    if (!q.next())
        throw db::Errore(errore_punteggio::RigaMancante, QStringLiteral("Manifestazione non trovata"));
    return RangoPrecisione(PrecisioneDaCodice(q.value(0).toString()))
           >= RangoPrecisione(PrecisioneDaCodice(q.value(1).toString()));
}

Centesimi ScartoProva(qint16 num, qint32 idPro)
{
    // The parameters take no part in the gap; reading them makes a missing event row fail here
    // too.
    LeggiParametri(IDManCorrente);
    const DatiEquipaggio e = LeggiEquipaggio(num);
    const DatiProva prova = LeggiProva(idPro);
    // The temporary optional lives until the end of the full expression, so the pointer stays
    // valid throughout the call to Scarto.
    return Scarto(prova, puntatore(rilevamento(e.idEqu, idPro)));
}

float MediaPenalita(qint32 idEqu)
{
    // One row per record of the crew in a done test; a test with several records is scored, each
    // time, by its first one.
    QSqlQuery q = db::esegui(
        QStringLiteral("SELECT %1,%2 FROM Prove INNER JOIN Rilevamenti ON "
                       "Prove.IDPro=Rilevamenti.IDPro_FK WHERE Rilevamenti.IDEqu_FK=? AND "
                       "Prove.Svo<>0 AND Prove.IDMan_FK=? ORDER BY Prove.IDPro, Rilevamenti.IDRil")
            .arg(ColonneProva, ColonneRilevamento),
        {idEqu, IDManCorrente});
    // Returning here, before the parameters and the crew are read, gives 0 even if those reads
    // would have failed.
    if (!q.next()) return 0;

    const ParametriPunteggio p = parametriCompleti();
    QSqlQuery qe = db::esegui(
        QStringLiteral("SELECT %1 FROM Equipaggi WHERE IDEqu=? AND IDMan_FK=?").arg(ColonneEquipaggio),
        {idEqu, IDManCorrente});
    if (!qe.next())
        throw db::Errore(errore_punteggio::RigaMancante, QStringLiteral("Equipaggio non trovato"));
    const DatiEquipaggio e = EquipaggioDaRiga(qe);

    std::vector<float> penalita;
    DatiRilevamento primo;
    do {
        const DatiProva prova = ProvaDaRiga(q);
        // The record's columns follow those of ColonneProva in the joined row, so this offset must
        // change with the number of columns there.
        const DatiRilevamento r = RilevamentoDaRiga(q, 5);
        // Relies on the order by test and then by record key. With records A and B in one test and
        // C in the next, the scores collected are those of A, A and C.
        if (primo.idPro != prova.idPro) primo = r;
        penalita.push_back(float(PenalitaNetta(p, prova, &primo, e.asi)));
    } while (q.next());
    return MediaSenzaEstremi(penalita);
}

float MediaSenzaEstremi(const std::vector<float> &penalita)
{
    // Every value is held in single precision, as the mean is.
    if (penalita.empty()) return 0;
    float somma = 0;
    for (float pen : penalita) somma += pen;
    const int n = int(penalita.size());
    // One or two values are averaged whole: dropping two of them would leave nothing to divide by.
    if (n < 3) return somma / float(n);
    const auto [minimo, massimo] = std::minmax_element(penalita.begin(), penalita.end());
    // One occurrence of each extreme is dropped, even when the value repeats. For 10, 20, 60 and
    // 30 this is (120 - 10 - 60) / 2 = 25.
    return (somma - *minimo - *massimo) / float(n - 2);
}
