/*
 * Builds databases for the exchange tests and turns an event into lines of text that can be
 * compared. One path fills the open database with a varied event, exports it to a text file and
 * resets the database to one that already holds other rows; another writes separate SQLite files
 * with fewer tables and columns, with numeric or textual keys. DescriviManifestazione prints names
 * and values but no keys, so an event keeps its description when its rows are given new keys.
 * Failures in export or file creation end the process through qFatal.
 */
#include "archivi_prova.h"

#include "exchange/esportazione.h"
#include "shell/database.h"
#include "shell/db.h"
#include "support/costruttore.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlRecord>

// The event gathers uneven cases: a team without crews, crews without group or team, a missing
// timing row, chained tests, a zero quantity and a charge to a crew of another event.
qint32 CreaManifestazioneSorgente()
{
    const qint32 idMan = fixture::manifestazione(
        {{"Nom", "Coppa Sorgente"}, {"Clu", "Club Storico"}, {"Loc", "Pavia"}, {"FatAnn", 1},
         {"AutoEsc", 1}, {"RagAuto", 1}, {"PenProNonSvo", 1}, {"NumPenProNonSvo", 300},
         {"FatNoASI", 1}, {"NumFatNoASI", 1.5}, {"ASIeNONASI", 1}, {"PreCONoASI", "DEC"},
         {"PenUniCONoASI", 3}, {"PenMaxAtt", 1}, {"PenMax", 500}});
    const qint32 gA = fixture::raggruppamento(idMan, QStringLiteral("A"), 1.1, 1900, 1950);
    const qint32 gB = fixture::raggruppamento(idMan, QStringLiteral("B"), 1.2, 1951, 1970);
    const qint32 rossi = fixture::squadra(idMan, QStringLiteral("Rossi"));
    const qint32 blu = fixture::squadra(idMan, QStringLiteral("Blu"));
    fixture::squadra(idMan, QStringLiteral("Senza Equipaggi"));

    const qint32 p1 = fixture::prova(idMan, {{"Nom", "P1"}, {"Svo", 0}});
    const qint32 c1 = fixture::prova(idMan, {{"Nom", "C1"}, {"Tip", "CO"}, {"Tem", "00:20:00"}});
    const qint32 p2 = fixture::prova(idMan, {{"Nom", "P2"}, {"ConA", c1}, {"Dat", "02/06/2024"}});
    const qint32 c2 = fixture::prova(idMan, {{"Nom", "C2"}, {"Tip", "CO"}, {"ConA", c1}});

    auto equ = [&](int num, qint32 gru, qint32 squ, const QVariantMap &altro = {}) {
        QVariantMap campi{{"Num", num}, {"IDGru_FK", gru}, {"IDSqu_FK", squ},
                          {"Cog", QStringLiteral("Cog%1").arg(num)},
                          {"Nom", QStringLiteral("Nom%1").arg(num)}, {"Ann", 1940 + num}};
        // Inserting a map overwrites keys already present, so altro can replace a default as well
        // as add fields. Without it, crew 3 gets "Cog3", "Nom3" and year 1943.
        campi.insert(altro);
        return fixture::equipaggio(idMan, campi);
    };
    const qint32 e1 = equ(1, gA, rossi, {{"Omo", "123"}, {"Cel", "3331"}, {"Mod", "Spider"}});
    const qint32 e2 = equ(2, gA, blu, {{"[Not]", "nota"}});
    const qint32 e3 = equ(3, gB, rossi);
    const qint32 e4 = equ(4, 0, 0, {{"Esc", 1}, {"MotEsc", "Ritirato"}});
    // Key 9999 is not taken from a group created here, so this crew is meant to be described with
    // a null group, like crew 4, whose key is 0.
    const qint32 e5 = equ(5, 9999, 0, {{"Cel", "3335"}});
    db::esegui(QStringLiteral("DELETE FROM Rilevamenti WHERE IDEqu_FK=? AND IDPro_FK=?"), {e4, p2});

    fixture::tempi(e1, p1, QStringLiteral("10:00:00:00"), QStringLiteral("10:01:00:12"), 2.5);
    fixture::tempi(e1, c1, QStringLiteral("10:20:00:00"), QStringLiteral("10:40:01:00"));
    fixture::tempi(e2, p1, QStringLiteral("10:01:00:00"), QStringLiteral(""), 10);
    fixture::tempi(e3, p2, QStringLiteral("11:00:00:00"), QStringLiteral("11:01:00:00"));
    fixture::tempi(e5, c2, QStringLiteral("12:00:00:00"), QStringLiteral("12:30:00:00"));
    db::esegui(QStringLiteral("UPDATE Rilevamenti SET DesPenAgg=? WHERE IDEqu_FK=? AND IDPro_FK=?"),
               {QStringLiteral("Birillo"), e1, p1});
    // Crew 5 restarted at C2: the chain to C1 is broken for it alone.
    db::esegui(QStringLiteral("UPDATE Rilevamenti SET Rip=1 WHERE IDEqu_FK=? AND IDPro_FK=?"), {e5, c2});

    const qint32 iscrizione = fixture::inserisci(QStringLiteral("Prezzi"),
                                                 {{"IDMan_FK", idMan}, {"Des", "Iscrizione"}, {"Pre", 100}});
    const qint32 cena = fixture::inserisci(QStringLiteral("Prezzi"),
                                           {{"IDMan_FK", idMan}, {"Des", "Cena"}, {"Pre", 25}});
    fixture::inserisci(QStringLiteral("Prezzi"), {{"IDMan_FK", idMan}, {"Des", "Gadget"}, {"Pre", 5}});
    // The last entry is a row with quantity 0, which is not the same as having no row: it still
    // yields an "inc" line.
    for (const auto &[pre, equ, qta] : {std::tuple{iscrizione, e1, 1}, {cena, e1, 2},
                                        {iscrizione, e3, 1}, {cena, e4, 0}})
        fixture::inserisci(QStringLiteral("Incassi"), {{"IDPre_FK", pre}, {"IDEqu_FK", equ}, {"Qta", qta}});

    // A crew of another event is charged a price of this one. The last query in
    // DescriviManifestazione compares the event of crew and price, so this row with quantity 7 is
    // left out.
    const qint32 altra = fixture::manifestazione({{"Nom", "Altra"}});
    const qint32 estraneo = fixture::equipaggio(altra, {{"Num", 1}});
    fixture::inserisci(QStringLiteral("Incassi"),
                       {{"IDPre_FK", iscrizione}, {"IDEqu_FK", estraneo}, {"Qta", 7}});
    return idMan;
}

QString EsportaIn(const QString &cartella)
{
    const QString file = QDir(cartella).filePath(QStringLiteral("tarvo.txt"));
    QString errore;
    if (!EsportaDatabase(file, &errore)) qFatal("export failed: %s", qPrintable(errore));
    return file;
}

// The database is closed before its file is removed and opened again, so that no connection holds
// the old file. The new one then gets an event with group, team, test, crew and price, so low keys
// are already taken and an import that reused the source's keys would collide or link to the wrong
// rows.
void RicominciaArchivio(AmbienteTest &env)
{
    env.chiudiDatabase();
    QFile::remove(FileDatabase());
    env.apriDatabase();
    const qint32 idMan = fixture::manifestazione({{"Nom", "Preesistente"}});
    fixture::raggruppamento(idMan, QStringLiteral("Pre"), 1, 1900, 2000);
    fixture::squadra(idMan, QStringLiteral("Pre"));
    fixture::prova(idMan, {{"Nom", "Pre"}});
    fixture::equipaggio(idMan, {{"Num", 1}});
    fixture::inserisci(QStringLiteral("Prezzi"), {{"IDMan_FK", idMan}, {"Des", "Pre"}, {"Pre", 1}});
}

// The archive has five tables: no teams, prices or takings, and no columns such as PenAgg, Rip or
// Cel. Crew 21 still names team 4, although there is no team table. The three crews cover a
// filled, a blank and a null Omo. The order of the list matters, because ArchivioChiaviTestuali
// changes entries by position.
QStringList ArchivioVecchio(double penFR, double penFRNoASI, int asiENonAsi)
{
    // Apart from the crews, rows are inserted without column names, so their values must follow
    // the column order of the CREATE statements. Each arg call fills the lowest marker left: %1
    // with asiENonAsi, %2 with penFR, %3 with penFRNoASI.
    return {
        QStringLiteral("CREATE TABLE Manifestazioni (IDMan INTEGER PRIMARY KEY, Nom TEXT, Clu TEXT, "
                       "Loc TEXT, DaDat TEXT, ADat TEXT, DatVer TEXT, FatAnn INTEGER, PrePA TEXT, "
                       "PrePM TEXT, PenUniPA REAL, PenUniPM REAL, PenMaxAtt INTEGER, PenMax REAL, "
                       "ASIeNONASI INTEGER, PrePANoASI TEXT, PrePMNoASI TEXT, PenUniPANoASI REAL, "
                       "PenUniPMNoASI REAL, PenMaxNoASI REAL, PENFR REAL, PenFrNoAsi REAL)"),
        QStringLiteral("CREATE TABLE Raggruppamenti (IDGru INTEGER PRIMARY KEY, IDMan_FK INTEGER, "
                       "Nom TEXT, Fat REAL)"),
        QStringLiteral("CREATE TABLE Prove (IDPro INTEGER PRIMARY KEY, IDMan_FK INTEGER, Nom TEXT, "
                       "Loc TEXT, Tem TEXT, Dat TEXT, Tip TEXT, ConA INTEGER, Svo INTEGER)"),
        QStringLiteral("CREATE TABLE Equipaggi (IDEqu INTEGER PRIMARY KEY, IDMan_FK INTEGER, "
                       "IDGru_FK INTEGER, IDSqu_FK INTEGER, Num INTEGER, Cog TEXT, Nom TEXT, "
                       "DatNas TEXT, Ses TEXT, Ind TEXT, cap TEXT, Cit TEXT, Pro TEXT, Tel TEXT, "
                       "Fax TEXT, Ema TEXT, Pat TEXT, RilDa TEXT, ScaPat TEXT, Tes TEXT, Clu TEXT, "
                       "Mar TEXT, Mod TEXT, Ann INTEGER, Cil INTEGER, Tar TEXT, Omo TEXT, Com TEXT, "
                       "Pol TEXT, ScaPol TEXT, \"Not\" TEXT, CogNav TEXT, NomNav TEXT, SesNav TEXT, "
                       "Esc INTEGER, MotEsc TEXT)"),
        QStringLiteral("CREATE TABLE Rilevamenti (IDRil INTEGER PRIMARY KEY, IDPro_FK INTEGER, "
                       "IDEqu_FK INTEGER, TPar TEXT, TArr TEXT, fr INTEGER)"),
        QStringLiteral("INSERT INTO Manifestazioni VALUES (7, 'Vecchia', 'Club', 'Asti', "
                       "'01/05/2010', '02/05/2010', NULL, 1, 'SEC', 'CEN', 1, 2, 0, 0, %1, 'MIN', "
                       "'SEC', 1, 1, 0, %2, %3)")
            .arg(asiENonAsi)
            .arg(penFR)
            .arg(penFRNoASI),
        QStringLiteral("INSERT INTO Raggruppamenti VALUES (3, 7, 'Anteguerra', 1.5)"),
        QStringLiteral("INSERT INTO Prove VALUES (11, 7, 'PA1', 'Piazza', '00:01:00', "
                       "'01/05/2010', 'PA', 0, 0)"),
        QStringLiteral("INSERT INTO Equipaggi (IDEqu, IDMan_FK, IDGru_FK, IDSqu_FK, Num, Cog, Omo, "
                       "Ann) VALUES (21, 7, 3, 4, 1, 'Asi', '555', 1930), (22, 7, 0, 0, 2, "
                       "'NonAsi', '  ', 1960), (23, 7, 0, NULL, 3, 'Senza', NULL, 1961)"),
        QStringLiteral("INSERT INTO Rilevamenti VALUES (31, 11, 21, '10:00:00:00', "
                       "'10:01:00:00', 3), (32, 11, 22, '10:02:00:00', '10:03:00:00', 3), "
                       "(33, 11, 23, '', '', NULL)"),
    };
}

QStringList ArchivioChiaviTestuali()
{
    QStringList a = ArchivioVecchio(10, 20, 1);
    // Matches the type after a column name beginning with ID: "IDMan INTEGER PRIMARY KEY" shrinks
    // to "IDMan". Without a declared type SQLite keeps a value as given, so '7' stays text, where
    // INTEGER would turn it into a number. Dropping the primary key also lets a key stay null.
    static const QRegularExpression tipoChiave(QStringLiteral("\\b(ID\\w+) INTEGER( PRIMARY KEY)?"));
    for (QString &s : a) s.replace(tipoChiave, QStringLiteral("\\1"));
    // Positions 5, 7, 8 and 9 are the inserts for event, test, crews and timings. Some keys become
    // text, one with blanks around it, and others stay numbers, so one key occurs both as '11' and
    // as 11, which SQLite does not treat as equal in untyped columns.
    a[5].replace(QStringLiteral("VALUES (7,"), QStringLiteral("VALUES ('7',"));
    a[7].replace(QStringLiteral("VALUES (11, 7,"), QStringLiteral("VALUES ('11', ' 7 ',"));
    a[8].replace(QStringLiteral("(21, 7, 3"), QStringLiteral("('21', '7', '3'"));
    a[9].replace(QStringLiteral("(31, 11, 21,"), QStringLiteral("(31, '11', '21',"));
    // Comes after the edits by position, since it shifts each index by one. The WAL setting is
    // stored in the file and remains after closing.
    a.prepend(QStringLiteral("PRAGMA journal_mode=WAL"));
    a << QStringLiteral("INSERT INTO Manifestazioni (IDMan, Nom) VALUES (NULL, 'Senza Chiave')")
      << QStringLiteral("INSERT INTO Rilevamenti VALUES (34, 11, 'x', '10:04:00:00', '', 0), "
                        "(35, NULL, 22, '10:05:00:00', '', 0)");
    return a;
}

void CreaArchivio(const QString &file, const QStringList &istruzioni)
{
    const QString nome = QStringLiteral("archivio_prova");
    {
        // The handle and its queries live in this inner block because they must be gone before
        // removeDatabase is called for the connection.
        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
        c.setDatabaseName(file);
        if (!c.open()) qFatal("cannot create %s", qPrintable(file));
        for (const QString &sql : istruzioni) {
            QSqlQuery q(c);
            if (!q.exec(sql)) qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        }
        c.close();
    }
    QSqlDatabase::removeDatabase(nome);
}

namespace {

// Appends one line per row, with the values joined by a bar, as in "gru A|1.1|1900|1950". Null
// gets a marker of its own so that it differs from empty text. The query needs exactly one
// placeholder, for the event key.
void righe(QStringList &out, const QString &prefisso, const QString &sql, qint32 idMan)
{
    QSqlQuery q = db::esegui(sql, {idMan});
    while (q.next()) {
        QStringList campi;
        const QSqlRecord r = q.record();
        for (int i = 0; i < r.count(); ++i)
            campi << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
        out << prefisso + campi.join(QLatin1Char('|'));
    }
}

} // namespace

// Keys serve for joining and sorting but are not printed. Teams appear only beside their crews, so
// a team without crews leaves no line.
QStringList DescriviManifestazione(qint32 idMan)
{
    QStringList d;
    righe(d, QStringLiteral("man "),
          QStringLiteral("SELECT Nom, Clu, Loc, DaDat, ADat, DatVer, FatAnn, AutoEsc, RagAuto, TipoCO, "
                         "PrePA, PrePM, PreCO, PenUniPA, PenUniPM, PenUniCO, PenMaxAtt, PenMax, "
                         "PenProNonSvo, NumPenProNonSvo, FatNoASI, NumFatNoASI, ASIeNONASI, "
                         "PrePANoASI, PrePMNoASI, PreCONoASI, PenUniPANoASI, PenUniPMNoASI, "
                         "PenUniCONoASI, PenMaxNoASI FROM Manifestazioni WHERE IDMan=?"),
          idMan);
    righe(d, QStringLiteral("gru "),
          QStringLiteral("SELECT Nom, Fat, DAAnn, AAnn FROM Raggruppamenti WHERE IDMan_FK=? ORDER BY Nom"),
          idMan);
    // Left joins keep crews without a group or team. Matching the event as well makes a key that
    // points into another event count as none.
    righe(d, QStringLiteral("equ "),
          QStringLiteral("SELECT e.Num, e.Cog, e.Nom, e.Ann, e.Omo, e.Cel, e.[Mod], e.[Not], e.Esc, "
                         "e.MotEsc, g.Nom, s.Nom FROM Equipaggi e LEFT JOIN Raggruppamenti g ON "
                         "g.IDGru=e.IDGru_FK AND g.IDMan_FK=e.IDMan_FK LEFT JOIN Squadre s ON "
                         "s.IDSqu=e.IDSqu_FK AND s.IDMan_FK=e.IDMan_FK WHERE e.IDMan_FK=? ORDER BY e.Num"),
          idMan);
    // Sorting by key keeps the order in which the tests were created; the linked test is shown by
    // name, so the line for P2 ends in C1.
    righe(d, QStringLiteral("pro "),
          QStringLiteral("SELECT p.Nom, p.Loc, p.Tem, p.Dat, p.Tip, c.Nom FROM Prove p LEFT JOIN Prove c "
                         "ON c.IDPro=p.ConA AND c.IDMan_FK=p.IDMan_FK WHERE p.IDMan_FK=? ORDER BY p.IDPro"),
          idMan);
    // Inner joins drop timings whose crew or test does not exist, and the last condition drops
    // those whose crew belongs to another event.
    righe(d, QStringLiteral("ril "),
          QStringLiteral("SELECT e.Num, p.Nom, r.TPar, r.TArr, r.PenAgg, r.DesPenAgg, r.Rip FROM Rilevamenti r "
                         "INNER JOIN Equipaggi e ON e.IDEqu=r.IDEqu_FK INNER JOIN Prove p ON "
                         "p.IDPro=r.IDPro_FK WHERE p.IDMan_FK=? AND e.IDMan_FK=p.IDMan_FK "
                         "ORDER BY e.Num, p.IDPro"),
          idMan);
    righe(d, QStringLiteral("pre "),
          QStringLiteral("SELECT Des, Pre FROM Prezzi WHERE IDMan_FK=? ORDER BY IDPre"), idMan);
    righe(d, QStringLiteral("inc "),
          QStringLiteral("SELECT e.Num, p.Des, i.Qta FROM Incassi i INNER JOIN Prezzi p ON "
                         "p.IDPre=i.IDPre_FK INNER JOIN Equipaggi e ON e.IDEqu=i.IDEqu_FK WHERE "
                         "p.IDMan_FK=? AND e.IDMan_FK=p.IDMan_FK ORDER BY e.Num, p.IDPre"),
          idMan);
    return d;
}
