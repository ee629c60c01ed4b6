/*
 * Keeps the price list of an event and the takings recorded against it in the database, and turns
 * them into rows, labels and totals for display. Takings rows hold a price ID, a crew ID and a
 * quantity but no amount, so totals are computed from the current price when asked for, and
 * changing a price changes the totals of takings already entered. The grid rules fill gaps in a
 * row before it is written, and rows left at quantity zero stay until the separate sweep removes
 * them.
 */
#include "registration/prezzi.h"

#include "shell/db.h"

#include <QLocale>

// The ID breaks ties between equal descriptions, so the order is stable from one load to the next.
QList<Prezzo> CaricaPrezzi(qint32 idMan)
{
    QSqlQuery q = db::esegui(QStringLiteral("SELECT IDPre, Des, Pre FROM Prezzi WHERE IDMan_FK=? ORDER BY Des, IDPre"),
                             {idMan});
    QList<Prezzo> prezzi;
    while (q.next()) prezzi << Prezzo{q.value(0).toInt(), q.value(1).toString(), q.value(2).toDouble()};
    return prezzi;
}

std::optional<double> LeggiPrezzo(const QString &testo)
{
    bool ok = false;
    // Parsing follows the default locale: with an Italian one, "12,50" gives 12.5. Empty or
    // non-numeric text clears ok and yields nullopt, as does a negative number; zero is accepted.
    const double v = QLocale().toDouble(testo.trimmed(), &ok);
    if (!ok || v < 0) return std::nullopt;
    return v;
}

QString TestoImporto(double importo) { return QLocale().toString(importo, 'f', 2); }

qint32 AggiungiPrezzo(qint32 idMan, const QString &des, double pre)
{
    db::Istruzione ins(QStringLiteral("INSERT INTO Prezzi (IDMan_FK, Des, Pre) VALUES (?,?,?)"));
    ins.esegui({idMan, des, pre});
    return qint32(ins.ultimoId());
}

void ModificaPrezzo(qint32 idPre, const QString &des, double pre)
{
    db::esegui(QStringLiteral("UPDATE Prezzi SET Des=?, Pre=? WHERE IDPre=?"), {des, pre, idPre});
}

void EliminaPrezzo(qint32 idPre)
{
    db::esegui(QStringLiteral("DELETE FROM Prezzi WHERE IDPre=?"), {idPre});
}

QList<EquipaggioIncassi> CaricaEquipaggiIncassi(qint32 idMan)
{
    QSqlQuery q = db::esegui(QStringLiteral("SELECT IDEqu, Num, Cog, CogNav, Mar, Mod FROM Equipaggi "
                                            "WHERE IDMan_FK=? ORDER BY Num"),
                             {idMan});
    QList<EquipaggioIncassi> righe;
    while (q.next()) {
        QString equipaggio = q.value(2).toString();
        // The trim only decides whether there is a second surname; the text is appended as stored.
        // "Rossi" and "Bianchi" give "Rossi-Bianchi", while a blank second one leaves "Rossi"
        // without a dash.
        if (!q.value(3).toString().trimmed().isEmpty()) equipaggio += QLatin1Char('-') + q.value(3).toString();
        righe << EquipaggioIncassi{q.value(0).toInt(), q.value(1).toString(), equipaggio,
                                   q.value(4).toString() + QLatin1Char(' ') + q.value(5).toString()};
    }
    return righe;
}

QList<VoceElenco> ElencoTipologie(qint32 idMan)
{
    QSqlQuery q = db::esegui(QStringLiteral("SELECT IDPre, Des, Pre FROM Prezzi WHERE IDMan_FK=? ORDER BY IDPre"),
                             {idMan});
    QList<VoceElenco> voci;
    while (q.next())
        voci << VoceElenco{q.value(1).toString() + QStringLiteral(" - € ") + TestoImporto(q.value(2).toDouble()),
                           q.value(0).toInt()};
    return voci;
}

double TotaleEquipaggio(qint32 idEqu, qint32 idMan)
{
    // SQLite's total() gives 0.0 when no row matches, where SUM would give NULL.
    return db::valore(QStringLiteral("SELECT total(Incassi.Qta*Prezzi.Pre) FROM Incassi INNER JOIN Prezzi "
                                     "ON Prezzi.IDPre=Incassi.IDPre_FK WHERE Incassi.IDEqu_FK=? "
                                     "AND Prezzi.IDMan_FK=?"),
                      {idEqu, idMan})
        .toDouble();
}

TotaliManifestazione CalcolaTotaliManifestazione(qint32 idMan)
{
    // The LEFT JOIN keeps prices with no takings, whose sums come back NULL and are shown as zero
    // below. Grouping is by description, so prices sharing one merge: 2 at 10 and 1 at 15 give
    // quantity 3 and total 35.
    QSqlQuery q = db::esegui(
        QStringLiteral("SELECT Des, SUM(Qta) AS TotQta, SUM(Qta*Pre) AS TotInc FROM Prezzi "
                       "LEFT JOIN Incassi ON Prezzi.IDPre=Incassi.IDPre_FK WHERE Prezzi.IDMan_FK=? "
                       "GROUP BY Des ORDER BY Des"),
        {idMan});
    TotaliManifestazione t;
    while (q.next()) {
        RigaTotaleManifestazione r;
        r.tipologia = q.value(0).toString();
        r.quantita = q.value(1).isNull() ? QStringLiteral("0") : q.value(1).toString();
        r.totale = q.value(2).isNull() ? QStringLiteral("€ 0,00")
                                       : QStringLiteral("€ ") + TestoImporto(q.value(2).toDouble());
        if (!q.value(2).isNull()) t.totale += q.value(2).toDouble();
        t.righe << r;
    }
    return t;
}

const QList<ColonnaGriglia> &ColonneIncassi()
{
    static const QList<ColonnaGriglia> colonne = {
        {"IDPre_FK", "Tipologia", TipoColonna::Elenco},
        {"Qta", "Quantità", TipoColonna::Numero, 2},
    };
    return colonne;
}

void ApplicaRegoleIncassi(ModelloGriglia &modello, std::function<qint32()> idEqu, QSqlDatabase conn)
{
    modello.impostaChiave(QStringLiteral("IDInc"));
    // idEqu is called at each check, not once at setup, so the row gets the crew current at that
    // moment.
    modello.controllaRiga = [idEqu](int, QVariantMap &valori) {
        if (valori.value(QStringLiteral("Qta")).isNull()) valori.insert(QStringLiteral("Qta"), 0);
        if (valori.value(QStringLiteral("IDPre_FK")).isNull()) valori.insert(QStringLiteral("IDPre_FK"), 0);
        valori.insert(QStringLiteral("IDEqu_FK"), idEqu());
        return true;
    };
    // Returns the row's key: the generated ID after an insert, the existing IDInc after an update.
    // The order of valori must match the placeholders of both statements, with IDInc appended last
    // for the WHERE.
    modello.scrivi = [conn](const QVariantMap &v, const QVariantMap &, bool nuova) -> QVariant {
        const QVariantList valori{v.value(QStringLiteral("IDPre_FK")), v.value(QStringLiteral("IDEqu_FK")),
                                  v.value(QStringLiteral("Qta"))};
        if (nuova) {
            db::Istruzione ins(QStringLiteral("INSERT INTO Incassi (IDPre_FK, IDEqu_FK, Qta) VALUES (?,?,?)"), conn);
            ins.esegui(valori);
            return ins.ultimoId();
        }
        db::esegui(QStringLiteral("UPDATE Incassi SET IDPre_FK=?, IDEqu_FK=?, Qta=? WHERE IDInc=?"),
                   valori + QVariantList{v.value(QStringLiteral("IDInc"))}, conn);
        return v.value(QStringLiteral("IDInc"));
    };
    modello.elimina = [conn](const QVariant &chiave) {
        db::esegui(QStringLiteral("DELETE FROM Incassi WHERE IDInc=?"), {chiave}, conn);
    };
}

void EliminaIncassiVuoti()
{
    // Covers the takings of every event and crew. Rows with a NULL quantity are not matched.
    db::esegui(QStringLiteral("DELETE FROM Incassi WHERE Qta=0"));
}
