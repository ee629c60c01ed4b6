/*
 * Fills the database with a made-up event in three steps, each in its own transaction: the event
 * with its groups and tests, the crews with blank timing records, then the times written over
 * those records. The later steps find their rows through the banco.idMan set by the first, so the
 * order is fixed. All random values come from one shared sequence, so adding or removing a draw
 * changes the values drawn after it.
 */
#include "evento_sintetico.h"

#include "shell/db.h"
#include "shell/tempi.h"

#include <QStringList>
#include <QTemporaryDir>
#include <random>

namespace {

// Three groups of thirty years span 1900 to 1989, the same range the crews' years are drawn from;
// the two must change together.
constexpr int NumeroGruppi = 3;

// The same generator on every run and in every phase that needs it.
std::mt19937 &generatore()
{
    static std::mt19937 g(20240601);
    return g;
}

// Both ends are included. The seed fixes the engine's numbers, but their mapping to a range is
// left to the standard library, so another library may give other values.
int casuale(int da, int a) { return std::uniform_int_distribution<int>(da, a)(generatore()); }

} // namespace

void CreaManifestazioneSintetica(Banco &banco)
{
    db::Transazione t;
    db::Istruzione ev(QStringLiteral(
        "INSERT INTO Manifestazioni (Nom, DaDat, ADat, FatAnn, ASIeNONASI, PenMaxAtt, PenMax, "
        "PenProNonSvo, NumPenProNonSvo, PrePA, PrePM, PreCO, PenUniPA, PenUniPM, PenUniCO, "
        "PrePANoASI, PrePMNoASI, PreCONoASI, PenUniPANoASI, PenUniPMNoASI, PenUniCONoASI, "
        "PenMaxNoASI) VALUES ('Banco', '01/06/2024', '02/06/2024', 1, 1, 1, 300, 1, 500, "
        "'CEN', 'DEC', 'SEC', 1, 2, 3, 'SEC', 'MIN', 'SEC', 1, 5, 2, 200)"));
    ev.esegui();
    banco.idMan = qint32(ev.ultimoId());
    // Current for the routines that read it; the settings store is left alone.
    IDManCorrente = banco.idMan;

    db::Istruzione gruppo(QStringLiteral("INSERT INTO Raggruppamenti (IDMan_FK, Nom, Fat, DAAnn, "
                                         "AAnn) VALUES (?, ?, ?, ?, ?)"));
    for (int g = 0; g < NumeroGruppi; ++g)
        gruppo.esegui({banco.idMan, QStringLiteral("G%1").arg(g), g, 1900 + g * 30, 1929 + g * 30});

    // Taken in turn by p % 4: half the tests are PA, a quarter PM and a quarter CO.
    static const char *const tipi[] = {"PA", "PA", "PM", "CO"};
    db::Istruzione prova(QStringLiteral("INSERT INTO Prove (IDMan_FK, Nom, Tip, Tem, Dat, Svo) "
                                        "VALUES (?, ?, ?, ?, ?, ?)"));
    // With 150 tests, the first 75 fall on the first day and the rest on the second; the first 135
    // are marked done and the last 15 are not.
    for (int p = 0; p < banco.prove; ++p)
        prova.esegui({banco.idMan, QStringLiteral("P%1").arg(p + 1), QLatin1String(tipi[p % 4]),
                      SecondiInOrario(casuale(20, 1800)),
                      p < banco.prove / 2 ? QStringLiteral("01/06/2024") : QStringLiteral("02/06/2024"),
                      p < banco.prove * 9 / 10 ? 1 : 0});
    t.commit();
}

void IscriviEquipaggiSintetici(Banco &banco)
{
    db::Transazione t;
    QList<qint32> gruppi, prove;
    QSqlQuery q = db::esegui(QStringLiteral("SELECT IDGru FROM Raggruppamenti WHERE IDMan_FK=? "
                                            "ORDER BY IDGru"),
                             {banco.idMan});
    while (q.next()) gruppi << q.value(0).toInt();
    q = db::esegui(QStringLiteral("SELECT IDPro FROM Prove WHERE IDMan_FK=? ORDER BY IDPro"),
                   {banco.idMan});
    while (q.next()) prove << q.value(0).toInt();

    db::Istruzione equ(QStringLiteral(
        "INSERT INTO Equipaggi (IDMan_FK, Num, Cog, Nom, CogNav, NomNav, Mar, Mod, Ann, Omo, "
        "IDGru_FK, Ses, SesNav) VALUES (?, ?, ?, 'Nome', ?, 'Navigatore', 'Marca', 'Modello', ?, "
        "?, ?, 'M', 'F')"));
    db::Istruzione ril(QStringLiteral(
        "INSERT INTO Rilevamenti (IDPro_FK, IDEqu_FK, TPar, TArr) VALUES (?, ?, '', '')"));
    for (int e = 0; e < banco.equipaggi; ++e) {
        const int anno = casuale(1900, 1989);
        // The group is found by position, so gruppi must hold all three in year order: 1947 gives
        // 47 / 30 = 1, the group for 1930 to 1959. Every third crew, from the first, gets a null
        // Omo.
        equ.esegui({banco.idMan, e + 1, QStringLiteral("Pilota%1").arg(e + 1),
                    QStringLiteral("Navigatore%1").arg(e + 1), anno,
                    e % 3 == 0 ? QString() : QStringLiteral("ASI%1").arg(e), gruppi[(anno - 1900) / 30]});
        const qint64 idEqu = equ.ultimoId();
        // One record per crew and test, 45,000 with the default sizes; RegistraTempiSintetici only
        // updates, so a pair left out here would never get a time.
        for (qint32 idPro : prove) ril.esegui({idPro, idEqu});
    }
    t.commit();
    banco.nota = QStringLiteral("%1 timing records").arg(qint64(banco.equipaggi) * banco.prove);
}

void RegistraTempiSintetici(Banco &banco)
{
    db::Transazione t;
    struct Prova {
        qint32 id;
        Centesimi tem;
    };
    QList<Prova> prove;
    QSqlQuery q = db::esegui(QStringLiteral("SELECT IDPro, Tem FROM Prove WHERE IDMan_FK=? ORDER BY IDPro"),
                             {banco.idMan});
    while (q.next()) prove << Prova{q.value(0).toInt(), OrarioInCentesimi(q.value(1).toString() + QStringLiteral(":00"))};
    QList<qint32> equipaggi;
    q = db::esegui(QStringLiteral("SELECT IDEqu FROM Equipaggi WHERE IDMan_FK=? ORDER BY IDEqu"),
                   {banco.idMan});
    while (q.next()) equipaggi << q.value(0).toInt();

    db::Istruzione agg(QStringLiteral("UPDATE Rilevamenti SET TPar=?, TArr=?, PenAgg=? "
                                      "WHERE IDEqu_FK=? AND IDPro_FK=?"));
    // Crews start 30 seconds apart and tests 9.5 minutes apart, in hundredths: e = 10 and p = 20
    // give 30,000 + 1,140,000, or 03:15:00.
    for (qsizetype e = 0; e < equipaggi.size(); ++e)
        for (qsizetype p = 0; p < prove.size(); ++p) {
            // Starts spread over the day, some runs across midnight; a few times missing.
            const Centesimi par = Centesimi((e * 3000 + p * 57000) % CentesimiGiorno);
            // Up to 15 seconds either side of the set time. A start at 23:59:50 with a 30-second
            // run wraps to 00:00:20.
            const Centesimi arr = (par + prove[p].tem + casuale(-1500, 1500) + CentesimiGiorno) % CentesimiGiorno;
            // One draw settles the exceptions: 0 drops the start, 1 drops the arrival, and 0 to 4
            // store a PenAgg of 0 to 40, so about one record in twenty has one.
            const int caso = casuale(0, 99);
            agg.esegui({caso == 0 ? QString() : CentesimiInOrario(par),
                        caso == 1 ? QString() : CentesimiInOrario(arr),
                        caso < 5 ? QVariant(caso * 10) : QVariant(), equipaggi[e], prove[p].id});
        }
    t.commit();
}

bool PreparaCartellaBanco(const QTemporaryDir &cartella)
{
    if (!cartella.isValid()) return false;
    qputenv("XDG_CONFIG_HOME", cartella.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("TARVO_DIR", cartella.path().toLocal8Bit());
    // Qt reads this while the application object is being built, so setting it later has no
    // effect; a platform already chosen is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    return true;
}

void CreaEventoSintetico(Banco &banco)
{
    // Each step commits by itself, so an error in a later one leaves the earlier rows in place.
    CreaManifestazioneSintetica(banco);
    IscriviEquipaggiSintetici(banco);
    RegistraTempiSintetici(banco);
}
