/*
 * Builds test events in the database through plain inserts, with defaults for the fields a caller
 * leaves out. The event comes first, since its id ties the other rows to it. Adding a test or a
 * crew also adds the empty timing records that pair it with what the event already holds, so the
 * two may be added in either order; tempi then fills those records in.
 */
#include "support/costruttore.h"

#include "shell/db.h"

#include <QStringList>

namespace fixture {

namespace {
// insert replaces a key that base already has, so the caller's campi win over the defaults.
QVariantMap con(QVariantMap base, const QVariantMap &campi)
{
    for (auto it = campi.cbegin(); it != campi.cend(); ++it) base.insert(it.key(), it.value());
    return base;
}
} // namespace

// Names, marks and values are gathered in one walk, so each value sits at its column's position:
// Nom and IDMan_FK give (IDMan_FK,Nom) VALUES (?,?), in key order. Table and column names go in as
// SQL text, since a ? can stand only for a value.
qint32 inserisci(const QString &tabella, const QVariantMap &campi)
{
    QStringList nomi, segnaposti;
    QVariantList valori;
    for (auto it = campi.cbegin(); it != campi.cend(); ++it) {
        nomi << it.key();
        segnaposti << QStringLiteral("?");
        valori << it.value();
    }
    db::Istruzione ins(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                           .arg(tabella, nomi.join(','), segnaposti.join(',')));
    ins.esegui(valori);
    return qint32(ins.ultimoId());
}

qint32 manifestazione(const QVariantMap &campi)
{
    return inserisci(QStringLiteral("Manifestazioni"),
                     con({{"Nom", "Coppa Test"}, {"DaDat", "01/06/2024"}, {"ADat", "02/06/2024"},
                          {"PrePA", "SEC"}, {"PrePM", "SEC"}, {"PreCO", "SEC"}, {"PenUniPA", 1},
                          {"PenUniPM", 1}, {"PenUniCO", 1}, {"TipoCO", "CON"}},
                         campi));
}

qint32 prova(qint32 idMan, const QVariantMap &campi)
{
    // With two tests already in the event, n is 3 and the default name P3.
    const int n = conta(QStringLiteral("SELECT count(*) FROM Prove WHERE IDMan_FK=?"), {idMan}) + 1;
    db::Transazione t;
    const qint32 id = inserisci(QStringLiteral("Prove"),
                                con({{"IDMan_FK", idMan}, {"Nom", QStringLiteral("P%1").arg(n)},
                                     {"Tip", "PA"}, {"Tem", "00:01:00"}, {"Dat", "01/06/2024"},
                                     {"Svo", 1}},
                                    campi));
    // One record for each crew the event has by now; with no crews the SELECT gives no rows.
    db::esegui(QStringLiteral("INSERT INTO Rilevamenti (IDPro_FK, IDEqu_FK, TPar, TArr) "
                              "SELECT ?, IDEqu, '', '' FROM Equipaggi WHERE IDMan_FK=?"),
               {id, idMan});
    t.commit();
    return id;
}

qint32 equipaggio(qint32 idMan, const QVariantMap &campi)
{
    // Gaps are not filled: after 1 and 5 comes 6. max over no rows is NULL, which ifnull turns to
    // 0, so the first crew is 1.
    const int n = db::valore(QStringLiteral("SELECT ifnull(max(Num),0)+1 FROM Equipaggi "
                                            "WHERE IDMan_FK=?"),
                             {idMan})
                      .toInt();
    db::Transazione t;
    const qint32 id = inserisci(QStringLiteral("Equipaggi"),
                                con({{"IDMan_FK", idMan}, {"Num", n},
                                     {"Cog", QStringLiteral("Cognome%1").arg(n)}},
                                    campi));
    db::esegui(QStringLiteral("INSERT INTO Rilevamenti (IDPro_FK, IDEqu_FK, TPar, TArr) "
                              "SELECT IDPro, ?, '', '' FROM Prove WHERE IDMan_FK=? ORDER BY IDPro"),
               {id, idMan});
    t.commit();
    return id;
}

qint32 raggruppamento(qint32 idMan, const QString &nome, double fat, int daAnn, int aAnn)
{
    return inserisci(QStringLiteral("Raggruppamenti"), {{"IDMan_FK", idMan}, {"Nom", nome},
                                                         {"Fat", fat}, {"DAAnn", daAnn},
                                                         {"AAnn", aAnn}});
}

qint32 squadra(qint32 idMan, const QString &nome)
{
    return inserisci(QStringLiteral("Squadre"), {{"IDMan_FK", idMan}, {"Nom", nome}});
}

// Only updates: the record must already exist, or no row changes. Leaving penAgg out still
// overwrites an earlier penalty.
void tempi(qint32 idEqu, qint32 idPro, const QString &tPar, const QString &tArr,
           const QVariant &penAgg)
{
    db::esegui(QStringLiteral("UPDATE Rilevamenti SET TPar=?, TArr=?, PenAgg=? "
                              "WHERE IDEqu_FK=? AND IDPro_FK=?"),
               {tPar, tArr, penAgg, idEqu, idPro});
}

QString tempo(qint32 idEqu, qint32 idPro, const char *campo)
{
    return db::valore(QStringLiteral("SELECT %1 FROM Rilevamenti WHERE IDEqu_FK=? AND IDPro_FK=?")
                          .arg(QLatin1String(campo)),
                      {idEqu, idPro})
        .toString();
}

int conta(const QString &sqlCount, const QVariantList &valori)
{
    return db::valore(sqlCount, valori).toInt();
}

} // namespace fixture
