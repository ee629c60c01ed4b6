/*
 * Builds and runs the SQL that adds, changes and removes crews, and answers the lookups on start
 * numbers and year groups. Column names from the caller's map pass through quotato into the SQL
 * text, while the values are bound in the same order as the names. A new crew and its timing rows
 * are written on one connection inside one transaction.
 */
#include "registration/equipaggi.h"

#include "platform/messaggi.h"
#include "platform/orologio.h"
#include "registration/colonne.h"
#include "shell/db.h"

#include <QStringList>

namespace {
QString quotato(const QString &nome)
{
    return QLatin1Char('[') + ColonnaVerificata(QStringLiteral("Equipaggi"), nome) + QLatin1Char(']');
}
} // namespace

qint32 InserisciEquipaggio(qint32 idMan, const QVariantMap &campi, QSqlDatabase conn)
{
    // The three lists must grow together: the nth value is bound to the nth placeholder, which
    // stands for the nth column.
    QStringList nomi{QStringLiteral("[IDMan_FK]")};
    QStringList segnaposti{QStringLiteral("?")};
    QVariantList valori{idMan};
    for (auto it = campi.cbegin(); it != campi.cend(); ++it) {
        // The event comes from idMan alone; a key for it in the map, in whatever letter case, is
        // dropped so that the column is not listed twice.
        if (it.key().compare(QLatin1String("IDMan_FK"), Qt::CaseInsensitive) == 0) continue;
        nomi << quotato(it.key());
        segnaposti << QStringLiteral("?");
        valori << it.value();
    }
    db::Transazione t(conn);
    db::Istruzione ins(QStringLiteral("INSERT INTO Equipaggi (%1) VALUES (%2)")
                           .arg(nomi.join(QLatin1Char(',')), segnaposti.join(QLatin1Char(','))),
                       conn);
    ins.esegui(valori);
    // The timing rows refer to the crew by this key, so it is read between the two inserts.
    const auto idEqu = qint32(ins.ultimoId());
    CreaRilevamentiEquipaggio(idEqu, idMan, conn);
    t.commit();
    return idEqu;
}

void CreaRilevamentiEquipaggio(qint32 idEqu, qint32 idMan, QSqlDatabase conn)
{
    // The select gives one row per test, so an event without tests adds none. idEqu fills the
    // placeholder in the select list, idMan the one in the condition.
    db::esegui(QStringLiteral("INSERT INTO Rilevamenti (IDPro_FK, IDEqu_FK, TPar, TArr) "
                              "SELECT IDPro, ?, '', '' FROM Prove WHERE IDMan_FK=? ORDER BY IDPro"),
               {idEqu, idMan}, conn);
}

void AggiornaEquipaggio(qint32 idEqu, const QVariantMap &campi, QSqlDatabase conn)
{
    // Without columns the SET list would be empty and the statement would not be valid SQL.
    if (campi.isEmpty()) return;
    QStringList assegnazioni;
    QVariantList valori;
    for (auto it = campi.cbegin(); it != campi.cend(); ++it) {
        assegnazioni << quotato(it.key()) + QStringLiteral("=?");
        valori << it.value();
    }
    // The key goes last because its placeholder follows those of the SET list.
    valori << idEqu;
    db::esegui(QStringLiteral("UPDATE Equipaggi SET %1 WHERE IDEqu=?")
                   .arg(assegnazioni.join(QLatin1Char(','))),
               valori, conn);
}

void EliminaEquipaggio(qint32 idEqu, QSqlDatabase conn)
{
    db::esegui(QStringLiteral("DELETE FROM Equipaggi WHERE IDEqu=?"), {idEqu}, conn);
}

bool ConfermaEliminazioneEquipaggio(int quanti)
{
    if (quanti == 1)
        return DomandaNo(QStringLiteral("Eliminare l'Equipaggio ?"),
                         QStringLiteral("Eliminando l'Equipaggio Verranno Cancellati Anche\n"
                                        "Tutti i Relativi Rilevamenti Registrati.\n"
                                        "Confermare l'Eliminazione ?"), Icona::Domanda);
    return DomandaNo(QStringLiteral("Eliminare %1 Equipaggi ?").arg(quanti),
                     QStringLiteral("Eliminando i %1 Equipaggi Selezionati Verranno Cancellati Anche\n"
                                    "Tutti i Relativi Rilevamenti Registrati.\n"
                                    "Confermare l'Eliminazione ?").arg(quanti), Icona::Domanda);
}

bool NumeroAssegnato(qint32 idMan, qint64 num, qint32 idEquEscluso)
{
    return db::valore(QStringLiteral("SELECT 1 FROM Equipaggi WHERE IDMan_FK=? AND Num=? "
                                     "AND IDEqu<>? LIMIT 1"),
                      {idMan, num, idEquEscluso})
        .isValid();
}

qint32 GruppoPerAnno(qint32 idMan, int anno)
{
    // The year is bound twice, once against each end of the range; no row leaves an invalid value,
    // which toInt turns into 0.
    return db::valore(QStringLiteral("SELECT IDGru FROM Raggruppamenti WHERE IDMan_FK=? "
                                     "AND DAAnn<=? AND AAnn>=? ORDER BY IDGru LIMIT 1"),
                      {idMan, anno, anno})
        .toInt();
}

bool AnnoVeicoloValido(int anno, int anniMinimi)
{
    return anno >= 1850 && anno <= Oggi().year() - anniMinimi;
}
