/*
 * Reads back the suspect numbers and the unplaced times of the last download from the ErroriSca
 * and TempScar work tables, and registers a crew for a number nobody bears. RigheRevisione reads
 * the suspect numbers first and then asks TempiDaAssegnare for the times of each one. The lookup
 * by crew key ends in the same function, so both give the same list for the same number.
 */
#include "offline/revisione_errori.h"

#include "registration/equipaggi.h"
#include "shell/db.h"

std::vector<RigaRevisione> RigheRevisione()
{
    std::vector<RigaRevisione> righe;
    QSqlQuery q = db::esegui(QStringLiteral(
        "SELECT ifnull(IDEqu_FK,0), Num, ifnull(Equ,''), ErrTroTem, ErrPocTem, ErrIsc "
        "FROM ErroriSca e ORDER BY Num, IDErr"));
    while (q.next()) {
        RigaRevisione r;
        r.idEqu = q.value(0).toInt();
        r.num = q.value(1).toInt();
        r.equipaggio = q.value(2).toString().trimmed();
        QStringList errori;
        // The flags add up: with the fifth and the fourth column set, the text becomes "Numero Non
        // Iscritto - Tempi Mancanti".
        if (q.value(5).toBool()) errori << QStringLiteral("Numero Non Iscritto");
        if (q.value(3).toBool()) errori << QStringLiteral("Troppi Tempi");
        if (q.value(4).toBool()) errori << QStringLiteral("Tempi Mancanti");
        r.errore = errori.join(QStringLiteral(" - "));
        righe.push_back(r);
    }
    for (RigaRevisione &r : righe) r.tempo = TempiDaAssegnare(r.num).join(u' ');
    return righe;
}

QStringList TempiDaAssegnare(int num)
{
    QStringList tempi;
    QSqlQuery q = db::esegui(QStringLiteral("SELECT Tem FROM TempScar WHERE Num=? ORDER BY IDTsc"), {num});
    while (q.next()) tempi << q.value(0).toString();
    return tempi;
}

QStringList TempiDaAssegnareEquipaggio(qint32 idEqu)
{
    const QVariant num = db::valore(QStringLiteral("SELECT Num FROM Equipaggi WHERE IDEqu=?"), {idEqu});
    // A key that gives no valid number ends in an empty list, not in a search for number 0.
    return num.isValid() ? TempiDaAssegnare(num.toInt()) : QStringList();
}

QStringList TempiSenzaNumero()
{
    QStringList tempi;
    // NULL and 0 both count as no number.
    QSqlQuery q = db::esegui(
        QStringLiteral("SELECT Tem FROM TempScar WHERE ifnull(Num,0)=0 ORDER BY IDTsc"));
    while (q.next()) tempi << q.value(0).toString();
    return tempi;
}

qint32 IscriviNumeroMancante(int num)
{
    // Registered meanwhile (another row of the same number, or another window): that crew.
    const QVariant esistente = db::valore(
        QStringLiteral("SELECT IDEqu FROM Equipaggi WHERE IDMan_FK=? AND Num=?"),
        {IDManCorrente, num});
    if (esistente.isValid()) return esistente.toInt();
    return InserisciEquipaggio(IDManCorrente, {{QStringLiteral("Num"), num}});
}

QString TestoDomandaIscrizione(const QString &num)
{
    // The text holds %1 twice; one arg() fills both places.
    return QStringLiteral("Prima di Poter Correggere i Tempi dell'Equipaggio n. %1\r\n"
                          "E' Necessario Iscriverlo alla Manifestazione.\r\n"
                          "Iscrivere l'Equipaggio n. %1 ?")
        .arg(num);
}
