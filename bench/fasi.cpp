#include "fasi.h"

#include "evento_sintetico.h"
#include "exchange/copia_esportata.h"
#include "exchange/esportazione.h"
#include "exchange/importazione.h"
#include "reports/classifica_prova.h"
#include "scoring/classifiche.h"
#include "scoring/penalita.h"
#include "scoring/punteggio_manifestazione.h"
#include "scoring/somme.h"
#include "shell/db.h"

#include <QDir>
#include <QTemporaryDir>

namespace {

// The least any whole-event scoring can cost: one query that reads every timing record of the
// event with its test, each value taken out once.
void pavimento(Banco &banco)
{
    QSqlQuery q = db::esegui(
        QStringLiteral("SELECT Rilevamenti.IDRil, Rilevamenti.IDEqu_FK, Rilevamenti.IDPro_FK, "
                       "Rilevamenti.TPar, Rilevamenti.TArr, Rilevamenti.PenAgg, Prove.Tem, "
                       "Prove.Tip, Prove.Dat, Prove.Svo FROM Rilevamenti INNER JOIN Prove ON "
                       "Prove.IDPro=Rilevamenti.IDPro_FK WHERE Prove.IDMan_FK=?"),
        {banco.idMan});
    qint64 righe = 0, nulli = 0;
    while (q.next()) {
        ++righe;
        for (int i = 0; i < 10; ++i) nulli += q.value(i).isNull();
    }
    banco.nota = QStringLiteral("%1 rows, %2 Null values").arg(righe).arg(nulli);
}

// Every crew's total over the tests done, as a classification needs it.
void punteggio(Banco &banco)
{
    const PunteggioManifestazione m(banco.idMan);
    const SelezioneProve svolte = m.seleziona(QString(), true);
    double somma = 0;
    int errori = 0;
    for (size_t e = 0; e < m.equipaggi().size(); ++e) {
        const PunteggioEquipaggio p = m.punteggio(int(e), svolte);
        somma += p.totale;
        errori += p.errore();
    }
    banco.nota = QStringLiteral("%1 crews, totals sum to %2, %3 with errors")
                     .arg(m.equipaggi().size())
                     .arg(somma, 0, 'f', 2)
                     .arg(errori);
}

// The routines that score one crew, on a sample of crews, scaled to the whole event: what a
// classification would cost if it scored crew by crew.
void perChiamata(Banco &banco)
{
    const int campione = std::min(banco.equipaggi, 10);
    double somma = 0;
    for (int n = 1; n <= campione; ++n) somma += PenalitaTotale(qint16(n), QString(), true);
    banco.scala = double(banco.equipaggi) / campione;
    banco.nota = QStringLiteral("%1 crews timed, scaled to all; their totals sum to %2")
                     .arg(campione)
                     .arg(somma, 0, 'f', 2);
}

// One crew and one test at a time, as the time entry scores: a query set per crew and test.
void perProva(Banco &banco)
{
    const int campione = std::min(banco.equipaggi, 3);
    QList<qint32> prove;
    QSqlQuery q = db::esegui(QStringLiteral("SELECT IDPro FROM Prove WHERE IDMan_FK=? AND Svo<>0 "
                                            "ORDER BY IDPro"),
                             {banco.idMan});
    while (q.next()) prove << q.value(0).toInt();
    double somma = 0;
    for (int n = 1; n <= campione; ++n)
        for (qint32 idPro : prove) somma += PenalitaProva(qint16(n), idPro, false);
    banco.scala = double(banco.equipaggi) / campione;
    banco.nota = QStringLiteral("%1 crews timed, scaled to all; their penalties sum to %2")
                     .arg(campione)
                     .arg(somma, 0, 'f', 2);
}

// The overall classification as a silent caller builds it: checks, scoring, the table written in
// one transaction, the connections closed and reopened.
void classificaAssoluta(Banco &banco)
{
    if (!GeneraClassifica(0, 0, QString(), false, true, false, true, false))
        throw db::Errore(-1, QStringLiteral("classifica non costruita"));
    banco.nota = QStringLiteral("%1 places, %2 excluded")
                     .arg(db::valore(QStringLiteral("SELECT count(*) FROM Classifica")).toInt())
                     .arg(db::valore(QStringLiteral("SELECT count(*) FROM Classifica WHERE Pen=?"),
                                     {PenalitaEsclusione})
                              .toInt());
}

// The test classification of every test, ten tests a build (the most one build takes), each
// build written as the window writes it.
void classificheDiProva(Banco &banco)
{
    QList<qint32> prove;
    QSqlQuery q = db::esegui(QStringLiteral("SELECT IDPro FROM Prove WHERE IDMan_FK=? ORDER BY IDPro"),
                             {banco.idMan});
    while (q.next()) prove << q.value(0).toInt();
    int costruzioni = 0;
    for (qsizetype i = 0; i < prove.size(); i += 10, ++costruzioni)
        CostruisciClassificaProva(prove.mid(i, 10), true);
    banco.nota = QStringLiteral("%1 builds of up to 10 tests, last one %2 rows")
                     .arg(costruzioni)
                     .arg(db::valore(QStringLiteral("SELECT count(*) FROM ClassificaProva")).toInt());
}

// The event brought in again from an export copy of the database, as another installation
// would: the copy written, its working copy opened, every row added under new keys in one
// transaction. It runs last, since it adds a second event to the database.
void importazione(Banco &banco)
{
    QTemporaryDir altrove;
    const QString file = QDir(altrove.path()).filePath(QLatin1String(NomeFileEsportato));
    QString errore;
    if (!EsportaDatabase(file, &errore)) throw db::Errore(-1, errore);
    QList<qint32> nuove;
    try {
        CopiaEsportata copia(file);
        nuove = ImportaManifestazioni(copia, {banco.idMan}).nuove;
    } catch (const CopiaNonValida &e) {
        throw db::Errore(-1, e.testo());
    }
    EliminaCopiaLavoro();
    banco.nota = QStringLiteral("%1 crews, %2 timing records")
                     .arg(db::valore(QStringLiteral("SELECT count(*) FROM Equipaggi WHERE IDMan_FK=?"),
                                     {nuove.value(0)})
                              .toInt())
                     .arg(db::valore(QStringLiteral("SELECT count(*) FROM Rilevamenti r INNER JOIN "
                                                    "Prove p ON p.IDPro=r.IDPro_FK WHERE p.IDMan_FK=?"),
                                     {nuove.value(0)})
                              .toInt());
}

} // namespace

std::vector<Fase> FasiBanco()
{
    const QString nessuno, pavimentoNome = QStringLiteral("floor");
    return {
        // name, what it runs, may repeat (best time kept), compared with
        {QStringLiteral("event and tests"), CreaManifestazioneSintetica, false, nessuno},
        {QStringLiteral("registering crews with records"), IscriviEquipaggiSintetici, false, nessuno},
        {QStringLiteral("writing times"), RegistraTempiSintetici, false, nessuno},
        {pavimentoNome, pavimento, true, nessuno},
        {QStringLiteral("scoring every crew"), punteggio, true, pavimentoNome},
        {QStringLiteral("overall classification"), classificaAssoluta, true, pavimentoNome},
        {QStringLiteral("test classification of every test"), classificheDiProva, true, pavimentoNome},
        {QStringLiteral("per-crew routines (sample)"), perChiamata, false, pavimentoNome},
        {QStringLiteral("per-test routine (sample)"), perProva, false, pavimentoNome},
        {QStringLiteral("importing the event from an export copy"), importazione, false, nessuno},
    };
}
