#include "archivi_prova.h"
#include "exchange/copia_esportata.h"
#include "exchange/importazione.h"
#include "exchange/travaso.h"
#include "shell/database.h"
#include "shell/db.h"
#include "shell/manifestazione.h"
#include "support/costruttore.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <csignal>
#include <cstdio>
#include <sqlite3.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

int conta(const QString &sql, const QVariantList &valori = {}) { return fixture::conta(sql, valori); }

// Every row of every table the imports write, to show that a failed import wrote nothing.
QList<int> conteggi()
{
    QList<int> n;
    for (const char *t : {"Manifestazioni", "Raggruppamenti", "Squadre", "Equipaggi", "Prove",
                          "Rilevamenti", "Prezzi", "Incassi"})
        n << conta(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(t)));
    return n;
}

QVariant campo(const QString &sql, const QVariantList &valori) { return db::valore(sql, valori); }

// Garbles the cell pointers of a table's first page, as a damaged stick may.
void guastaTabella(const QString &file, const QString &tabella)
{
    qint64 pagina = 0, dimensione = 0;
    {
        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("guasto"));
        c.setDatabaseName(file);
        QVERIFY(c.open());
        dimensione = db::valore(QStringLiteral("PRAGMA page_size"), {}, c).toLongLong();
        pagina = db::valore(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name=?"), {tabella}, c)
                     .toLongLong();
        c.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("guasto"));
    QFile f(file);
    QVERIFY(pagina > 0 && f.open(QIODevice::ReadWrite));
    QVERIFY(f.seek((pagina - 1) * dimensione + 8));
    f.write(QByteArray(6, '\xFF'));
}

} // namespace

class TestImportazione : public QObject {
    Q_OBJECT
private slots:
    // The copied event says, key for name, what the copy's event said: groups, crews with their
    // groups and teams, tests and their chaining, timing records (restarts too), price items and
    // fees.
    void manifestazioneCompleta()
    {
        AmbienteTest env;
        QTemporaryDir altrove;
        const qint32 sorgente = CreaManifestazioneSorgente();
        const QStringList attesa = DescriviManifestazione(sorgente);
        const QString file = EsportaIn(altrove.path());
        RicominciaArchivio(env);
        ImpostaManifestazioneCorrente(1);

        CopiaEsportata copia(file);
        QList<FaseImportazione> fasi;
        const QList<qint32> nuove =
            ImportaManifestazioni(copia, {sorgente},
                                  [&](FaseImportazione f, const QString &) { fasi << f; })
                .nuove;
        QCOMPARE(nuove.size(), 1);
        QVERIFY(nuove[0] != sorgente);
        QCOMPARE(DescriviManifestazione(nuove[0]), attesa);
        QCOMPARE(IDManCorrente, 1);
        QVERIFY(fasi.contains(FaseImportazione::Quote));

        const QVariantList man{nuove[0]};
        // Every test is done; the crew with a foreign group keeps its times without a group.
        QCOMPARE(conta(QStringLiteral("SELECT count(*) FROM Prove WHERE IDMan_FK=? AND Svo=1"), man), 4);
        QCOMPARE(conta(QStringLiteral("SELECT count(*) FROM Equipaggi WHERE IDMan_FK=? AND Num=5 "
                                      "AND IDGru_FK=0"), man), 1);
        // Crews of one team share one team row; a team without crews does not come.
        QCOMPARE(conta(QStringLiteral("SELECT count(*) FROM Squadre WHERE IDMan_FK=?"), man), 2);
        QCOMPARE(conta(QStringLiteral("SELECT count(DISTINCT IDSqu_FK) FROM Equipaggi WHERE "
                                      "IDMan_FK=? AND Num IN (1,3)"), man), 1);
        // The other event's crew of the same number paid 7: not a fee of this event.
        QCOMPARE(conta(QStringLiteral("SELECT count(*) FROM Incassi i INNER JOIN Prezzi p ON "
                                      "p.IDPre=i.IDPre_FK WHERE p.IDMan_FK=?"), man), 4);
        // Every reference lands in the new event.
        QCOMPARE(conta(QStringLiteral("SELECT count(*) FROM Rilevamenti r INNER JOIN Equipaggi e ON "
                                      "e.IDEqu=r.IDEqu_FK INNER JOIN Prove p ON p.IDPro=r.IDPro_FK "
                                      "WHERE e.IDMan_FK=? AND p.IDMan_FK=?"),
                       {nuove[0], nuove[0]}),
                 conta(QStringLiteral("SELECT count(*) FROM Rilevamenti r INNER JOIN Equipaggi e ON "
                                      "e.IDEqu=r.IDEqu_FK WHERE e.IDMan_FK=?"), man));
        QCOMPARE(conta(QStringLiteral("SELECT count(*) FROM Rilevamenti r INNER JOIN Equipaggi e ON "
                                      "e.IDEqu=r.IDEqu_FK WHERE e.IDMan_FK=?"), man), 19);
    }

    // Events come in the order asked, each a new event even when one of that name exists.
    void piuManifestazioniInOrdine()
    {
        AmbienteTest env;
        QTemporaryDir altrove;
        const qint32 prima = fixture::manifestazione({{"Nom", "Prima"}});
        const qint32 seconda = fixture::manifestazione({{"Nom", "Seconda"}});
        fixture::manifestazione({{"Nom", "Non Scelta"}});
        const QString file = EsportaIn(altrove.path());

        CopiaEsportata copia(file);
        QCOMPARE(copia.manifestazioni().size(), 3);
        QCOMPARE(copia.manifestazioni().first().nome, QStringLiteral("Non Scelta"));
        const QList<qint32> nuove = ImportaManifestazioni(copia, {seconda, prima}).nuove;
        QCOMPARE(nuove.size(), 2);
        QVERIFY(nuove[0] < nuove[1]);
        QCOMPARE(campo(QStringLiteral("SELECT Nom FROM Manifestazioni WHERE IDMan=?"), {nuove[0]}),
                 QVariant(QStringLiteral("Seconda")));
        QCOMPARE(conta(QStringLiteral("SELECT count(*) FROM Manifestazioni WHERE Nom='Prima'")), 2);
        QCOMPARE(conta(QStringLiteral("SELECT count(*) FROM Manifestazioni")), 5);
    }

    // An older copy: missing settings get what an event without them meant, the groups no year
    // range, crews an empty mobile number and no team, and the count FR of each record becomes
    // an additional penalty at the ASI or non-ASI factor of the event.
    void copiaVecchia_data()
    {
        QTest::addColumn<double>("penFR");
        QTest::addColumn<double>("penFRNoASI");
        QTest::addColumn<int>("asiENonAsi");
        QTest::addColumn<double>("penASI");
        QTest::addColumn<double>("penNonASI");
        QTest::newRow("two factors") << 10.0 << 20.0 << 1 << 30.0 << 60.0;
        QTest::newRow("one set of parameters") << 10.0 << 20.0 << 0 << 30.0 << 30.0;
        QTest::newRow("halves to even") << 2.5 << 3.5 << 1 << 6.0 << 12.0;
    }
    void copiaVecchia()
    {
        QFETCH(double, penFR);
        QFETCH(double, penFRNoASI);
        QFETCH(int, asiENonAsi);
        QFETCH(double, penASI);
        QFETCH(double, penNonASI);
        AmbienteTest env;
        QTemporaryDir altrove;
        const QString file = altrove.filePath(QStringLiteral("tarvo.txt"));
        CreaArchivio(file, ArchivioVecchio(penFR, penFRNoASI, asiENonAsi));

        CopiaEsportata copia(file);
        const qint32 idMan = ImportaManifestazioni(copia, {7}).nuove.value(0);
        QVERIFY(idMan > 0);
        QSqlQuery m = db::esegui(QStringLiteral("SELECT PreCO, PenUniCO, PreCONoASI, PenUniCONoASI, "
                                                "TipoCO, FatNoASI, NumFatNoASI, AutoEsc, RagAuto, "
                                                "PenProNonSvo, NumPenProNonSvo, DatVer, PrePM "
                                                "FROM Manifestazioni WHERE IDMan=?"),
                                 {idMan});
        QVERIFY(m.next());
        const QVariantList attesi{QStringLiteral("MIN"), 0.0, QStringLiteral("MIN"), 0.0,
                                  QStringLiteral("PAR"), 0, 0.0, 0, 0, 0, 0, QVariant(),
                                  QStringLiteral("CEN")};
        for (int i = 0; i < attesi.size(); ++i) {
            QCOMPARE(m.value(i).isNull(), attesi[i].isNull());
            if (!attesi[i].isNull()) QCOMPARE(m.value(i).toString(), attesi[i].toString());
        }
        QCOMPARE(campo(QStringLiteral("SELECT count(*) FROM Raggruppamenti WHERE IDMan_FK=? AND "
                                      "DAAnn IS NULL AND AAnn IS NULL"), {idMan}).toInt(), 1);
        QCOMPARE(conta(QStringLiteral("SELECT count(*) FROM Equipaggi WHERE IDMan_FK=? AND Cel='' "
                                      "AND IDSqu_FK=0"), {idMan}), 3);
        QSqlQuery r = db::esegui(QStringLiteral("SELECT e.Num, r.PenAgg, r.DesPenAgg FROM Rilevamenti r "
                                                "INNER JOIN Equipaggi e ON e.IDEqu=r.IDEqu_FK WHERE "
                                                "e.IDMan_FK=? ORDER BY e.Num"),
                                 {idMan});
        QList<QVariant> penalita;
        while (r.next()) {
            QVERIFY(r.value(2).isNull());
            penalita << r.value(1);
        }
        QCOMPARE(penalita.size(), 3);
        QCOMPARE(penalita[0].toDouble(), penASI);
        QCOMPARE(penalita[1].toDouble(), penNonASI);
        QVERIFY(penalita[2].isNull());

        // The test import of such a copy converts the units the same way.
        const qint32 idPro = ImportaProve(copia, 7, {11}, idMan).nuove.value(0);
        QCOMPARE(campo(QStringLiteral("SELECT group_concat(ifnull(CAST(PenAgg AS INTEGER),'-'), '/') FROM (SELECT "
                                      "PenAgg FROM Rilevamenti WHERE IDPro_FK=? ORDER BY IDRil)"),
                       {idPro})
                     .toString(),
                 QStringLiteral("%1/%2/-").arg(penASI).arg(penNonASI));
    }

    // Keys written as texts are read as the numbers they spell; rows whose key cannot be read are
    // counted for the user, never dropped without a word. A copy in write-ahead logging leaves
    // no file of its own behind.
    void chiaviNonLeggibili()
    {
        AmbienteTest env;
        QTemporaryDir altrove;
        const QString file = altrove.filePath(QStringLiteral("tarvo.txt"));
        CreaArchivio(file, ArchivioChiaviTestuali());
        {
            CopiaEsportata copia(file);
            QList<qint32> elenco;
            for (const ManifestazioneEsportata &m : copia.manifestazioni()) elenco << m.id;
            QCOMPARE(elenco, (QList<qint32>{7, 0}));
            const EsitoImportazione esito = ImportaManifestazioni(copia, elenco);
            QCOMPARE(esito.nuove.size(), 1);
            QCOMPARE(esito.nonTrovate, 1);
            QCOMPARE(esito.rilevamentiScartati, 2);
            QCOMPARE(conta(QStringLiteral("SELECT count(*) FROM Rilevamenti r INNER JOIN Prove p ON "
                                          "p.IDPro=r.IDPro_FK WHERE p.IDMan_FK=?"),
                           {esito.nuove[0]}),
                     3);
            // The crew whose key was the text "21" keeps its group and its ASI factor.
            QCOMPARE(conta(QStringLiteral("SELECT count(*) FROM Equipaggi e INNER JOIN Rilevamenti r "
                                          "ON r.IDEqu_FK=e.IDEqu WHERE e.IDMan_FK=? AND e.Num=1 AND "
                                          "e.IDGru_FK<>0 AND r.PenAgg=30"),
                           {esito.nuove[0]}),
                     1);
            QCOMPARE(TestoNonImportati(esito, QStringLiteral("Manifestazioni")),
                     QStringLiteral("1 Manifestazioni Non Importate: Chiave Non Leggibile "
                                    "nell'Archivio Esportato\r\n2 Rilevamenti Non Importati: "
                                    "Chiave della Prova o dell'Equipaggio Non Leggibile "
                                    "nell'Archivio Esportato"));
            QCOMPARE(TestoNonImportati(EsitoImportazione{{1}, 0, 0}, QStringLiteral("Prove")),
                     QString());

            const EsitoImportazione prove = ImportaProve(copia, 7, {11, 0}, esito.nuove[0]);
            QCOMPARE(prove.nuove.size(), 1);
            QCOMPARE(prove.nonTrovate, 1);
            QCOMPARE(prove.rilevamentiScartati, 1);
        }
        QVERIFY(EliminaCopiaLavoro());
        const QStringList resti = QDir(env.cartella()).entryList({QStringLiteral("temp.mdb*")});
        QVERIFY2(resti.isEmpty(), qPrintable(resti.join(' ')));
    }

    // A failure halfway leaves the live database exactly as it was.
    void fallimentoNonLasciaNulla()
    {
        AmbienteTest env;
        QTemporaryDir altrove;
        const qint32 sorgente = CreaManifestazioneSorgente();
        const QString file = EsportaIn(altrove.path());
        // The fees are written last: the live database refuses them.
        db::esegui(QStringLiteral("CREATE TRIGGER rifiuta BEFORE INSERT ON Incassi BEGIN "
                                  "SELECT RAISE(ABORT, 'disco pieno'); END"));
        const QList<int> prima = conteggi();
        CopiaEsportata copia(file);
        try {
            ImportaManifestazioni(copia, {sorgente});
            QFAIL("the import went through");
        } catch (const db::Errore &e) {
            QVERIFY(e.descrizione().contains(QStringLiteral("disco pieno")));
        }
        QCOMPARE(conteggi(), prima);
    }

    // A copy that is no event database, or lacks what every copy has, is refused by name and
    // nothing is written.
    void copiaRifiutata_data()
    {
        QTest::addColumn<QStringList>("istruzioni");
        QTest::addColumn<QByteArray>("contenuto");
        QTest::addColumn<QString>("testo");
        QTest::addColumn<bool>("allApertura");
        const QString nonArchivio = QStringLiteral("Non \u00E8 un Archivio Esportato da Tarvo");
        QTest::newRow("text file") << QStringList() << QByteArray("Manifestazioni;Coppa\r\n")
                                   << nonArchivio << true;
        QTest::newRow("no tests table")
            << QStringList{QStringLiteral("CREATE TABLE Manifestazioni (IDMan INTEGER PRIMARY KEY)")}
            << QByteArray() << QStringLiteral("Manca la Tabella Raggruppamenti") << true;
        QStringList senzaCognome = ArchivioVecchio(1, 1, 0);
        senzaCognome[3].replace(QStringLiteral("Cog TEXT, "), QString());
        senzaCognome[8] = QStringLiteral("INSERT INTO Equipaggi (IDEqu, IDMan_FK, Num) VALUES (21, 7, 1)");
        QTest::newRow("crew without surname")
            << senzaCognome << QByteArray() << QStringLiteral("Manca il Campo Cog della Tabella Equipaggi")
            << false;
    }
    void copiaRifiutata()
    {
        QFETCH(QStringList, istruzioni);
        QFETCH(QByteArray, contenuto);
        QFETCH(QString, testo);
        QFETCH(bool, allApertura);
        AmbienteTest env;
        QTemporaryDir altrove;
        const QString file = altrove.filePath(QStringLiteral("tarvo.txt"));
        if (!istruzioni.isEmpty()) CreaArchivio(file, istruzioni);
        if (!contenuto.isEmpty()) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(contenuto);
        }
        const QList<int> prima = conteggi();
        try {
            CopiaEsportata copia(file);
            QVERIFY(!allApertura);
            ImportaManifestazioni(copia, {7});
            QFAIL("the copy was accepted");
        } catch (const CopiaNonValida &e) {
            QVERIFY2(e.testo().contains(testo), qPrintable(e.testo()));
        }
        QCOMPARE(conteggi(), prima);
        QVERIFY(!QSqlDatabase::contains(QLatin1String(NomeConnImportazione)));
    }

    // Copies another program, a damaged stick or a stranger may hand over: each is refused with
    // its message, or imported whole (every crew and record of the event once, with its times);
    // none runs code of its own or holds the window. An empty statement closes the file, so a
    // schema edited by hand takes effect.
    void copiaOstile_data()
    {
        QTest::addColumn<QStringList>("istruzioni");
        QTest::addColumn<QString>("guasta"); // a table whose first page is garbled
        QTest::addColumn<QString>("rifiuto"); // a part of the refusal; empty: imported
        const QStringList vecchio = ArchivioVecchio(10, 20, 1);
        const QStringList testuale = ArchivioChiaviTestuali();
        // An index built without the last row of its table, then declared as a whole index.
        const auto senzaUltima = [&](const QString &tabella, const QString &colonna, const QString &ultima) {
            const QString indice = QStringLiteral("CREATE INDEX Incoerente ON %1(%2)").arg(tabella, colonna);
            return vecchio + QStringList{
                QStringLiteral("%1 WHERE %2").arg(indice, ultima), QString(),
                QStringLiteral("PRAGMA writable_schema=ON"),
                QStringLiteral("UPDATE sqlite_master SET sql='%1' WHERE name='Incoerente'").arg(indice)};
        };
        QTest::newRow("index missing a timing record")
            << senzaUltima(QStringLiteral("Rilevamenti"), QStringLiteral("IDPro_FK"), QStringLiteral("IDRil<33"))
            << QString() << QString();
        QTest::newRow("index missing a crew")
            << senzaUltima(QStringLiteral("Equipaggi"), QStringLiteral("IDMan_FK"), QStringLiteral("IDEqu<23"))
            << QString() << QString();
        QStringList senzaRowid = vecchio;
        senzaRowid[4] += QStringLiteral(" WITHOUT ROWID");
        QTest::newRow("records without rowid") << senzaRowid << QString() << QString();
        QTest::newRow("garbled table page") << vecchio << QStringLiteral("Rilevamenti")
                                            << QStringLiteral("Danneggiato");
        const std::pair<const char *, const char *> ripetute[] = {
            {"Manifestazioni", "INSERT INTO Manifestazioni (IDMan, Nom) VALUES (7, 'Doppia')"},
            {"Raggruppamenti", "INSERT INTO Raggruppamenti VALUES (3, 7, 'Doppio', 1)"},
            {"Prove", "INSERT INTO Prove VALUES (' 11', 7, 'Doppia', '', '00:01:00', '', 'PA', 0, 0)"},
            {"Equipaggi", "INSERT INTO Equipaggi (IDEqu, IDMan_FK, IDGru_FK, Num, Cog) VALUES "
                          "(22, 7, 0, 9, 'Altro')"}};
        for (const auto &[tabella, riga] : ripetute)
            QTest::newRow(qPrintable(QStringLiteral("key repeated in %1").arg(QLatin1String(tabella))))
                << testuale + QStringList{QLatin1String(riga)} << QString()
                << QStringLiteral("Pi\u00F9 Righe con la Chiave %1 nella Tabella %2")
                       .arg(tabella[0] == 'M' ? 7 : tabella[0] == 'R' ? 3 : tabella[0] == 'P' ? 11 : 22)
                       .arg(QLatin1String(tabella));
        QTest::newRow("trigger rewriting times")
            << testuale + QStringList{QStringLiteral("CREATE TRIGGER riscrivi AFTER UPDATE ON Equipaggi "
                                                     "BEGIN UPDATE Rilevamenti SET TArr='23:59:59:99'; END")}
            << QString() << QString();
        QTest::newRow("trigger reading a recursive view")
            << testuale + QStringList{QStringLiteral("CREATE VIEW Infinita AS WITH RECURSIVE n(x) AS "
                                                     "(SELECT 1 UNION ALL SELECT x+1 FROM n) SELECT max(x) FROM n"),
                                      QStringLiteral("CREATE TRIGGER blocca AFTER UPDATE ON Prove BEGIN "
                                                     "SELECT * FROM Infinita; END")}
            << QString() << QString();
    }
    void copiaOstile()
    {
        QFETCH(QStringList, istruzioni);
        QFETCH(QString, guasta);
        QFETCH(QString, rifiuto);
        AmbienteTest env;
        QTemporaryDir altrove;
        const QString file = altrove.filePath(QStringLiteral("tarvo.txt"));
        for (qsizetype da = 0; da < istruzioni.size();) {
            qsizetype a = istruzioni.indexOf(QString(), da);
            if (a < 0) a = istruzioni.size();
            CreaArchivio(file, istruzioni.mid(da, a - da));
            da = a + 1;
        }
        if (!guasta.isEmpty()) guastaTabella(file, guasta);
        const QList<int> prima = conteggi();
        try {
            CopiaEsportata copia(file);
            const EsitoImportazione esito = ImportaManifestazioni(copia, {7});
            QVERIFY2(rifiuto.isEmpty(), "the copy was accepted");
            QCOMPARE(esito.nuove.size(), 1);
            const QVariantList man{esito.nuove[0]};
            QCOMPARE(conta(QStringLiteral("SELECT count(*) FROM Equipaggi WHERE IDMan_FK=?"), man), 3);
            QCOMPARE(conta(QStringLiteral("SELECT count(*) FROM Prove WHERE IDMan_FK=?"), man), 1);
            QCOMPARE(campo(QStringLiteral("SELECT group_concat(r.TArr, '/') FROM (SELECT r.TArr FROM "
                                          "Rilevamenti r INNER JOIN Equipaggi e ON e.IDEqu=r.IDEqu_FK "
                                          "WHERE e.IDMan_FK=? ORDER BY e.Num) r"),
                           man)
                         .toString(),
                     QStringLiteral("10:01:00:00/10:03:00:00/"));
        } catch (const CopiaNonValida &e) {
            QVERIFY2(!rifiuto.isEmpty() && e.testo().contains(rifiuto), qPrintable(e.testo()));
            QCOMPARE(conteggi(), prima);
            QVERIFY(!QSqlDatabase::contains(QLatin1String(NomeConnImportazione)));
        }
    }

    // A copy comes in as the file itself holds it, or not at all. A log or journal is tied to its
    // database only by its name: one that would change what SQLite reads (the last changes only
    // in a log, an unfinished write, a stale log of an older file, another database's journal,
    // beside the file a link leads to) is refused and nothing is written. A journal of a finished
    // write, or a log holding no change, is ignored; a read-only file comes in. The chosen
    // folder, the link's target and, on refusal, the live database are byte-identical after.
    void copiaComeLaLeggeSQLite_data()
    {
        QTest::addColumn<QString>("modo"); // how the other installation left the copy
        QTest::addColumn<int>("righe");    // records its unfinished write adds
        QTest::addColumn<QString>("nome"); // of the imported event; empty: refused
        QTest::addColumn<QString>("rifiuto"); // a part of the refusal
        QTest::newRow("last changes only in the log") << "WAL" << 0 << "" << "tarvo.txt-wal";
        QTest::newRow("small unfinished write") << "interrotta" << 30 << "" << "tarvo.txt-journal";
        QTest::newRow("large unfinished write") << "interrotta" << 3000 << "" << "tarvo.txt-journal";
        QTest::newRow("journal of a finished write") << "PERSIST" << 0 << "Nuova" << "";
        QTest::newRow("read-only file") << "sola lettura" << 0 << "Vecchia" << "";
        QTest::newRow("journal naming another file") << "super" << 30 << "" << "Pi\u00F9 Archivi";
        QTest::newRow("stale log of an older file") << "log estraneo" << 0 << "" << "tarvo.txt-wal";
        QTest::newRow("hot journal of another database") << "giornale estraneo" << 30 << "" << "tarvo.txt-journal";
        QTest::newRow("link to a file with its log") << "collegamento" << 0 << "" << "vero.txt-wal";
        QTest::newRow("empty log") << "log vuoto" << 0 << "Vecchia" << "";
    }
    void copiaComeLaLeggeSQLite()
    {
        QFETCH(QString, modo);
        QFETCH(int, righe);
        QFETCH(QString, nome);
        QFETCH(QString, rifiuto);
        AmbienteTest env;
        QTemporaryDir origine, scelta;
        const QString file = origine.filePath(QStringLiteral("tarvo.txt"));
        const QString scelto = scelta.filePath(QStringLiteral("tarvo.txt"));
        CreaArchivio(file, ArchivioVecchio(10, 20, 1));
        const bool interrotta = modo == u"interrotta" || modo == u"super" || modo == u"giornale estraneo";
        const bool registro = modo == u"WAL" || modo == u"log estraneo" || modo == u"collegamento";
        // Only the log or journal comes from the other installation's file; the chosen file is
        // a finished copy of its own.
        const bool estraneo = modo.endsWith(u"estraneo") || modo == u"log vuoto";
        if (estraneo) CreaArchivio(scelto, ArchivioVecchio(10, 20, 1));
        const QString copiato = modo == u"collegamento" ? scelta.filePath(QStringLiteral("vero.txt")) : scelto;
        {
            QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("scrittore"));
            c.setDatabaseName(file);
            QVERIFY(c.open());
            const QString giornale = registro ? QStringLiteral("WAL") : modo == u"PERSIST" ? modo : QStringLiteral("DELETE");
            db::esegui(QStringLiteral("PRAGMA journal_mode=%1").arg(giornale), {}, c);
            // The log is never checkpointed; a write larger than a page reaches the file before
            // its end.
            db::esegui(QStringLiteral("PRAGMA wal_autocheckpoint=0"), {}, c);
            db::esegui(QStringLiteral("PRAGMA cache_size=1"), {}, c);
            if (modo == u"giornale estraneo") db::esegui(QStringLiteral("UPDATE Manifestazioni SET Nom='Altra'"), {}, c);
            if (interrotta) QVERIFY(c.transaction());
            if (modo != u"sola lettura")
                db::esegui(QStringLiteral("UPDATE Manifestazioni SET Nom=?"), {interrotta ? "Interrotta" : "Nuova"}, c);
            for (int i = 0; i < righe; ++i)
                db::esegui(QStringLiteral("INSERT INTO Rilevamenti (IDPro_FK, IDEqu_FK, TArr) VALUES (11, 21, ?)"),
                           {QString(200, QLatin1Char('x'))}, c);
            // The files as a copy taken while the other installation still runs.
            for (const char *suffisso : {"", "-wal", "-journal"})
                if (QFileInfo::exists(file + QLatin1String(suffisso)) && !(estraneo && !*suffisso))
                    QVERIFY(QFile::copy(file + QLatin1String(suffisso), copiato + QLatin1String(suffisso)));
            if (interrotta) QVERIFY(c.rollback());
            c.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("scrittore"));
        if (interrotta && !estraneo) QVERIFY(LeggiFile(scelto).contains("Interrotta"));
        if (registro && !estraneo) QVERIFY(!LeggiFile(copiato).contains("Nuova"));
        if (modo == u"collegamento") QVERIFY(QFile::link(copiato, scelto));
        if (modo == u"log vuoto") ScriviFile(scelto + QStringLiteral("-wal"), QByteArray());
        if (modo == u"sola lettura") QVERIFY(QFile::setPermissions(scelto, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        const QString esca = origine.filePath(QStringLiteral("esca"));
        if (modo == u"super") {
            // The closing record SQLite writes when a transaction spans several databases: page,
            // name, its length and checksum, the journal's mark.
            ScriviFile(esca, QByteArray("nessun giornale\0", 16));
            const QByteArray nomeEsca = QFile::encodeName(esca);
            quint32 somma = 0;
            for (char ch : nomeEsca) somma += quint32(quint8(ch));
            QByteArray record;
            QDataStream d(&record, QIODevice::WriteOnly);
            d << quint32(0x40000000 / 4096 + 1);
            d.writeRawData(nomeEsca.constData(), int(nomeEsca.size()));
            d << quint32(nomeEsca.size()) << somma;
            d.writeRawData("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8);
            QFile j(scelto + QStringLiteral("-journal"));
            QVERIFY(j.open(QIODevice::Append));
            j.write(record);
        }
        const auto scelti = [&] {
            QMap<QString, QByteArray> file;
            for (const QString &nome : QDir(scelta.path()).entryList(QDir::Files | QDir::Hidden))
                file.insert(nome, LeggiFile(scelta.filePath(nome)));
            return file;
        };
        const QMap<QString, QByteArray> prima = scelti();
        const QList<int> conteggiPrima = conteggi();
        const QByteArray archivioPrima = LeggiFile(FileDatabase());
        try {
            CopiaEsportata copia(scelto);
            const EsitoImportazione esito = ImportaManifestazioni(copia, {7});
            QVERIFY2(!nome.isEmpty(), "the copy was accepted");
            QVERIFY(QFile::permissions(FileCopiaLavoro()) & QFileDevice::WriteOwner);
            QCOMPARE(esito.nuove.size(), 1);
            const QVariantList man{esito.nuove[0]};
            QCOMPARE(campo(QStringLiteral("SELECT Nom FROM Manifestazioni WHERE IDMan=?"), man).toString(), nome);
            QCOMPARE(conta(QStringLiteral("SELECT count(*) FROM Rilevamenti r INNER JOIN Equipaggi e ON "
                                          "e.IDEqu=r.IDEqu_FK WHERE e.IDMan_FK=?"),
                           man),
                     3);
        } catch (const CopiaNonValida &e) {
            QVERIFY2(nome.isEmpty() && e.testo().contains(rifiuto), qPrintable(e.testo()));
            QCOMPARE(conteggi(), conteggiPrima);
            QVERIFY(LeggiFile(FileDatabase()) == archivioPrima);
        }
        QCOMPARE(scelti(), prima);
        if (modo == u"super") QVERIFY(QFileInfo::exists(esca));
    }

    // While another program rewrites the chosen file in a loop, each import brings in one state
    // the file had (the event's name and every crew's surname from the same write), or is
    // refused as being written; never a mix of two writes. With a rollback journal the reader
    // gets its turn between writes; a program in write-ahead mode may move its log into the
    // file at any moment, so such a file is not read while the program has it open.
    void copiaMentreAltriScrivono_data()
    {
        QTest::addColumn<bool>("registro"); // the writer in write-ahead mode
        QTest::newRow("rollback journal") << false;
        QTest::newRow("log moved into the file after each write") << true;
    }
    void copiaMentreAltriScrivono()
    {
        QFETCH(bool, registro);
        AmbienteTest env;
        QTemporaryDir altrove;
        const QString file = altrove.filePath(QStringLiteral("tarvo.txt"));
        // The surnames run to pages after a megabyte of other rows, so one write changes the
        // start and the end of the file.
        CreaArchivio(file, ArchivioVecchio(10, 20, 1) + QStringList{
            QStringLiteral("CREATE TABLE Zavorra (t TEXT)"),
            QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM n WHERE x<2000) "
                           "INSERT INTO Zavorra SELECT printf('%0500d', x) FROM n"),
            QStringLiteral("UPDATE Equipaggi SET Cog='V0x'||printf('%06000d', 0)"),
            QStringLiteral("UPDATE Manifestazioni SET Nom='V0'")});
        const QByteArray percorso = QFile::encodeName(file);
        const pid_t scrittore = fork();
        QVERIFY(scrittore >= 0);
        if (scrittore == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            sqlite3 *c = nullptr;
            if (sqlite3_open_v2(percorso.constData(), &c, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) _exit(2);
            sqlite3_busy_timeout(c, 10000);
            sqlite3_exec(c, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
            if (registro) sqlite3_exec(c, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
            for (int k = 1;; ++k) {
                char sql[300];
                std::snprintf(sql, sizeof sql,
                              "BEGIN IMMEDIATE; UPDATE Manifestazioni SET Nom='V%d'; UPDATE Equipaggi "
                              "SET Cog='V%dx'||printf('%%06000d', 0); COMMIT",
                              k, k);
                if (sqlite3_exec(c, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
                    sqlite3_exec(c, "ROLLBACK", nullptr, nullptr, nullptr);
                if (registro) sqlite3_exec(c, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
            }
        }
        int importate = 0;
        QStringList miste;
        for (int i = 0; i < 60; ++i) {
            try {
                CopiaEsportata copia(file);
                const QVariantList man{ImportaManifestazioni(copia, {7}).nuove.value(0)};
                const QString evento = campo(QStringLiteral("SELECT Nom FROM Manifestazioni WHERE IDMan=?"), man).toString();
                const QString equipaggi = campo(QStringLiteral("SELECT group_concat(DISTINCT substr(Cog, 1, instr(Cog, 'x')-1)) "
                                                               "FROM Equipaggi WHERE IDMan_FK=?"), man).toString();
                if (equipaggi != evento || conta(QStringLiteral("SELECT count(*) FROM Equipaggi WHERE IDMan_FK=?"), man) != 3)
                    miste << evento + QLatin1Char('/') + equipaggi;
                ++importate;
            } catch (const CopiaNonValida &e) {
                if (!e.testo().contains(QStringLiteral("in Scrittura")) && !e.testo().contains(QStringLiteral("Ha Accanto il File")))
                    miste << e.testo();
            }
        }
        kill(scrittore, SIGKILL);
        waitpid(scrittore, nullptr, 0);
        QVERIFY2(miste.isEmpty(), qPrintable(miste.join(QStringLiteral(" | "))));
        QVERIFY(registro || importate > 0);
    }

    // A copy whose preparation takes longer than its bound is refused; nothing is written.
    void preparazioneOltreIlLimite()
    {
        AmbienteTest env;
        QTemporaryDir altrove;
        const QString file = altrove.filePath(QStringLiteral("tarvo.txt"));
        CreaArchivio(file, ArchivioVecchio(10, 20, 1));
        const QList<int> prima = conteggi();
        try {
            // A bound already passed: the first time SQLite asks, the preparation stops.
            CopiaEsportata copia(file, std::chrono::milliseconds(-1));
            QFAIL("the copy was prepared");
        } catch (const CopiaNonValida &e) {
            QVERIFY2(e.testo().contains(QStringLiteral("Richiede Troppo Tempo")), qPrintable(e.testo()));
        }
        QCOMPARE(conteggi(), prima);
        QVERIFY(!QSqlDatabase::contains(QLatin1String(NomeConnImportazione)));
        CopiaEsportata copia(file);
        QCOMPARE(copia.manifestazioni().size(), 1);
    }

    // A read of the copy that fails midway must not end like its last row.
    void letturaInterrottaNonSembraLaFine()
    {
        AmbienteTest env;
        RigheCopia righe(db::esegui(QStringLiteral(
            "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM n WHERE x<5) "
            "SELECT CASE WHEN x=3 THEN abs(-9223372036854775807-1) ELSE x END FROM n")));
        QVERIFY(righe.next());
        QVERIFY(righe.next());
        QVERIFY_THROWS_EXCEPTION(db::Errore, righe.next());
    }

    // Chosen tests come into the current event done, chained after its last test, with the
    // records of the crews whose numbers it has; no crew is created.
    void importazioneProve()
    {
        AmbienteTest env;
        QTemporaryDir altrove;
        const qint32 sorgente = fixture::manifestazione({{"Nom", "Sorgente"}});
        const qint32 x = fixture::prova(sorgente, {{"Nom", "X"}, {"Svo", 0}, {"ConA", 99}});
        fixture::prova(sorgente, {{"Nom", "Saltata"}});
        const qint32 y = fixture::prova(sorgente, {{"Nom", "Y"}, {"ConA", 1}});
        QMap<int, qint32> equ;
        for (int num : {1, 2, 5}) equ[num] = fixture::equipaggio(sorgente, {{"Num", num}});
        fixture::tempi(equ[1], x, QStringLiteral("09:00:00:00"), QStringLiteral("09:01:00:00"), 4);
        fixture::tempi(equ[2], y, QStringLiteral("09:02:00:00"), QStringLiteral(""));
        // A crew of another event of the copy with a record of test X is not the current
        // event's crew 3.
        const qint32 altra = fixture::manifestazione({{"Nom", "Altra"}});
        const qint32 estraneo = fixture::equipaggio(altra, {{"Num", 3}});
        fixture::inserisci(QStringLiteral("Rilevamenti"),
                           {{"IDPro_FK", x}, {"IDEqu_FK", estraneo}, {"TPar", "08:00:00:00"}});
        const QString file = EsportaIn(altrove.path());
        RicominciaArchivio(env);

        const qint32 corrente = fixture::manifestazione({{"Nom", "Corrente"}});
        const qint32 a = fixture::prova(corrente, {{"Nom", "A"}});
        const qint32 b = fixture::prova(corrente, {{"Nom", "B"}});
        for (int num : {1, 2, 3}) fixture::equipaggio(corrente, {{"Num", num}});
        ImpostaManifestazioneCorrente(corrente);
        const int equipaggiPrima = conta(QStringLiteral("SELECT count(*) FROM Equipaggi"));

        CopiaEsportata copia(file);
        const QList<qint32> nuove = ImportaProve(copia, sorgente, {x, y}, corrente).nuove;
        QCOMPARE(nuove.size(), 2);
        QCOMPARE(conta(QStringLiteral("SELECT count(*) FROM Equipaggi")), equipaggiPrima);
        QSqlQuery p = db::esegui(QStringLiteral("SELECT IDPro, Nom, ConA, Svo FROM Prove WHERE "
                                                "IDMan_FK=? ORDER BY IDPro"),
                                 {corrente});
        QStringList prove;
        while (p.next())
            prove << QStringLiteral("%1 %2 %3").arg(p.value(1).toString()).arg(p.value(2).toInt()).arg(p.value(3).toInt());
        QCOMPARE(prove, (QStringList{QStringLiteral("A 0 1"), QStringLiteral("B 0 1"),
                                     QStringLiteral("X %1 1").arg(b),
                                     QStringLiteral("Y %1 1").arg(nuove[0])}));
        Q_UNUSED(a);
        QStringList righe = DescriviManifestazione(corrente).filter(QStringLiteral("ril "));
        righe = righe.filter(QRegularExpression(QStringLiteral("\\|[XY]\\|")));
        QCOMPARE(righe, (QStringList{QStringLiteral("ril 1|X|09:00:00:00|09:01:00:00|4|<null>|0"),
                                     QStringLiteral("ril 1|Y|||<null>|<null>|0"),
                                     QStringLiteral("ril 2|X|||<null>|<null>|0"),
                                     QStringLiteral("ril 2|Y|09:02:00:00||<null>|<null>|0")}));
    }
};

TARVO_TEST_MAIN(TestImportazione)
#include "tst_importazione.moc"
