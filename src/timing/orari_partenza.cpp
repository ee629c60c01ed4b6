/*
 * Builds lists of start times, by computation or from a printer's download, and stores them in the
 * TPar column of Rilevamenti. GeneraOrariPartenza and RigheRicevute both yield RigaOrario rows,
 * and SalvaOrariPartenza finds the records to write by each row's idEqu, not by its number. The
 * OrariScritti it returns is what TestoCatenaRipartenza turns into a message. IDManCorrente is
 * read anew by each call, so the current event must stay the same between building a list and
 * saving it.
 */
#include "timing/orari_partenza.h"

#include "scoring/regole.h"
#include "shell/db.h"

#include <QHash>
#include <QLocale>
#include <cmath>

std::optional<double> LeggiIntervallo(const QString &testo)
{
    bool ok = false;
    const double valore = QLocale().toDouble(testo.trimmed(), &ok);
    // An infinite or NaN value is refused too: llround in GeneraOrariPartenza has no defined
    // result for one. A negative interval passes.
    if (!ok || !std::isfinite(valore)) return std::nullopt;
    return valore;
}

std::optional<std::vector<RigaOrario>> GeneraOrariPartenza(const QString &primoOrario,
                                                           double intervallo,
                                                           const QString &primoNumero)
{
    QSqlQuery q = db::esegui(
        QStringLiteral("SELECT Num, IDEqu FROM Equipaggi WHERE IDMan_FK=? ORDER BY Num, IDEqu"),
        {IDManCorrente});
    std::vector<RigaOrario> righe;
    bool numerico = false;
    const qint64 primo = primoNumero.trimmed().toLongLong(&numerico);
    // With a blank primoNumero the search counts as done, so the first crew read opens the list,
    // and an event without crews gives an empty list instead of nullopt.
    bool trovato = primoNumero.trimmed().isEmpty();
    if (!trovato && !numerico) return std::nullopt;
    // The added ":00" supplies the hundredths OrarioInCentesimi reads; dividing by 100 leaves
    // seconds, so "10:00:00" becomes 36000.
    const qint64 inizio = OrarioInCentesimi(primoOrario + QStringLiteral(":00")) / 100;
    constexpr qint64 giorno = 86400;
    while (q.next()) {
        const QString num = q.value(0).toString();
        if (!trovato) {
            // Numbers are compared as integers and must be equal: a primoNumero that falls between
            // two crews is never found. From the match on, every later row is taken.
            if (q.value(0).toLongLong() != primo) continue;
            trovato = true;
        }
        // The rows already stored give the multiplier, 0 for the first crew. Each time is rounded
        // from the full product, so roundings do not add up: at 20.4 seconds the offsets are 0,
        // 20, 41 and 61.
        const auto k = double(righe.size());
        const qint64 secondi = (inizio + qint64(std::llround(k * intervallo))) % giorno;
        // The remainder is negative when a negative interval goes back past midnight, so a day is
        // added before the second remainder: 10 seconds after midnight less 20 gives -10, then
        // 86390, that is 23:59:50.
        righe.push_back({num, SecondiInOrario(std::int32_t((secondi + giorno) % giorno))
                                  + QStringLiteral(".00"),
                         q.value(1).toInt()});
    }
    if (!trovato) return std::nullopt;
    return righe;
}

std::vector<RigaOrario> RigheRicevute(const QByteArray &testo, ModelloCronometro modello)
{
    struct Equipaggio {
        QString num;
        qint32 idEqu;
        bool asi;
    };
    QHash<qint64, Equipaggio> perNumero;
    QSqlQuery q = db::esegui(
        QStringLiteral("SELECT Num, IDEqu, Omo FROM Equipaggi WHERE IDMan_FK=? ORDER BY Num, IDEqu"),
        {IDManCorrente});
    while (q.next()) {
        const qint64 num = q.value(0).toLongLong();
        // When two crews share a number the first one read, with the lower IDEqu, keeps it.
        if (!perNumero.contains(num))
            perNumero.insert(num, {q.value(0).toString(), q.value(1).toInt(),
                                   !q.value(2).toString().trimmed().isEmpty()});
    }
    const ParametriPunteggio p = LeggiParametri(IDManCorrente);
    std::vector<RigaOrario> righe;
    for (const RecordCronometro &r : EstraiRecordCronometro(testo, modello)) {
        // One start time per crew: a record without a time of day takes no one else's place.
        if (!r.valido) continue;
        // Blanks in the received field are skipped, so "  12" finds crew 12. A field of blanks
        // gives 0 and finds a crew only if one is numbered 0.
        const auto it = perNumero.constFind(NumeroEquipaggioRicevuto(r.numero));
        if (it == perNumero.cend()) continue;
        righe.push_back({it->num,
                         TagliaPrecisione(r.orario, p.serie(it->asi).pre[int(TipoProva::CO)]),
                         it->idEqu});
    }
    return righe;
}

OrariScritti SalvaOrariPartenza(const std::vector<RigaOrario> &righe, std::optional<qint32> daIDPro)
{
    // All the times are converted and checked before the transaction opens. orari keeps the order
    // of righe, because the loop below pairs the two by index.
    QStringList orari;
    for (const RigaOrario &r : righe) {
        orari << QString(r.orario).replace(u'.', u':');
        if (!OrarioDelGiorno(orari.last(), ConCentesimi::Si))
            throw db::Errore(errore_punteggio::DataNonValida,
                             QStringLiteral("Orario non valido per l'equipaggio %1: \"%2\"")
                                 .arg(r.num, r.orario));
    }
    // A restart writes its chosen control, chained or not, and the unchained ones after it.
    QString sql = QStringLiteral(
        "UPDATE Rilevamenti SET TPar=? WHERE IDEqu_FK=? AND IDPro_FK IN (SELECT IDPro FROM Prove "
        "WHERE IDMan_FK=? AND Tip='CO' AND ");
    // AND binds tighter than OR, so the chosen control is taken whatever its ConA, while later
    // ones need ConA=0. The inner brackets keep the OR within this event's time controls, and the
    // last one closes the subquery.
    sql += daIDPro ? QStringLiteral("(ConA=0 AND IDPro>=? OR IDPro=?))") : QStringLiteral("ConA=0)");
    OrariScritti scritti;
    db::Transazione t;
    db::Istruzione scrivi(sql);
    // The restart is the crew's own: its record of the chosen control is marked, and the chain
    // to the control before breaks for it alone. A crew the list leaves out did not restart.
    db::Istruzione segna(QStringLiteral(
        "UPDATE Rilevamenti SET Rip=1 WHERE IDEqu_FK=? AND IDPro_FK IN (SELECT IDPro FROM Prove "
        "WHERE IDPro=? AND IDMan_FK=? AND Tip='CO')"));
    for (size_t i = 0; i < righe.size(); ++i) {
        QVariantList valori{orari[qsizetype(i)], righe[i].idEqu, IDManCorrente};
        // The restart condition has two placeholders for the same control, hence the value twice,
        // after the three common ones.
        if (daIDPro) valori << *daIDPro << *daIDPro;
        // The count is of records, not crews: one crew with three matching controls adds 3. If a
        // crew is listed twice, its later row's time stands.
        scritti.rilevamenti += scrivi.esegui(valori).numRowsAffected();
        if (daIDPro) segna.esegui({righe[i].idEqu, *daIDPro, IDManCorrente});
    }
    // Leaving before commit() keeps nothing of this transaction.
    if (scritti.rilevamenti == 0) return {};
    if (daIDPro) {
        // The query asks for ConA<>0, so finding a row is itself the answer that the control is
        // chained.
        QSqlQuery p = db::esegui(
            QStringLiteral("SELECT Nom FROM Prove WHERE IDPro=? AND IDMan_FK=? AND Tip='CO' AND ConA<>0"),
            {*daIDPro, IDManCorrente});
        scritti.concatenato = p.next();
        if (scritti.concatenato) {
            scritti.controllo = p.value(0).toString();
            // This runs after the marks are set and inside the same transaction, so it leaves out
            // the crews just restarted as well as those marked by an earlier restart. A failure
            // here still undoes the whole save.
            QSqlQuery q = db::esegui(
                QStringLiteral("SELECT DISTINCT Equipaggi.Num FROM Rilevamenti INNER JOIN Equipaggi "
                               "ON Equipaggi.IDEqu=Rilevamenti.IDEqu_FK WHERE Rilevamenti.IDPro_FK=? "
                               "AND Rilevamenti.Rip=0 ORDER BY Equipaggi.Num"),
                {*daIDPro});
            while (q.next()) scritti.ancoraConcatenati << q.value(0).toString();
        }
    }
    t.commit();
    return scritti;
}

QString TestoCatenaRipartenza(const OrariScritti &scritti)
{
    if (!scritti.concatenato) return {};
    const QString testo =
        QStringLiteral("Il Controllo Orario %1 \u00E8 Concatenato al Precedente.\r\n"
                       "La Catena \u00E8 Interrotta Solo per gli Equipaggi Ripartiti.\r\n")
            .arg(scritti.controllo);
    if (scritti.ancoraConcatenati.isEmpty())
        return testo + QStringLiteral("Tutti gli Equipaggi Sono Ripartiti.");
    return testo + QStringLiteral("Restano Concatenati gli Equipaggi N. : %1")
                       .arg(scritti.ancoraConcatenati.join(QStringLiteral(", ")));
}

std::vector<ControlloOrario> ControlliOrari()
{
    // Ordering by IDPro matters: the restart in SalvaOrariPartenza takes "after" to mean a higher
    // IDPro.
    QSqlQuery q = db::esegui(
        QStringLiteral("SELECT Nom, Tem, IDPro FROM Prove WHERE IDMan_FK=? AND Tip='CO' ORDER BY IDPro"),
        {IDManCorrente});
    std::vector<ControlloOrario> prove;
    while (q.next())
        prove.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toInt()});
    return prove;
}
