#include "shell/schema.h"

#include "shell/db.h"

namespace {

// Column declarations. Yes/No columns have no empty state; the numeric settings read 0 when the
// event was saved without them; texts compare without regard to case, so a name is found however
// its letters were typed.
constexpr const char *CHIAVE = "INTEGER PRIMARY KEY AUTOINCREMENT";
constexpr const char *RIF = "INTEGER DEFAULT 0";
constexpr const char *INTERO = "INTEGER";
constexpr const char *INTERO0 = "INTEGER DEFAULT 0";
constexpr const char *REALE = "REAL";
constexpr const char *REALE0 = "REAL DEFAULT 0";
constexpr const char *TESTO = "TEXT COLLATE NOCASE";
constexpr const char *ORARIO = "TEXT COLLATE NOCASE DEFAULT ''";
constexpr const char *SINO = "INTEGER NOT NULL DEFAULT 0";

std::vector<TabellaSchema> costruisci()
{
    std::vector<TabellaSchema> t = {
        {"Manifestazioni",
         {{"IDMan", CHIAVE},       {"Nom", TESTO},           {"Loc", TESTO},
          {"Clu", TESTO},          {"DaDat", TESTO},         {"ADat", TESTO},
          {"DatVer", TESTO},       {"FatAnn", SINO},         {"AutoEsc", SINO},
          {"RagAuto", SINO},       {"TipoCO", TESTO},        {"PrePA", TESTO},
          {"PrePM", TESTO},        {"PreCO", TESTO},         {"PenUniPA", REALE0},
          {"PenUniPM", REALE0},    {"PenUniCO", REALE0},     {"PenMaxAtt", SINO},
          {"PenMax", REALE0},      {"PenProNonSvo", SINO},   {"NumPenProNonSvo", INTERO0},
          {"FatNoASI", SINO},      {"NumFatNoASI", REALE0},  {"ASIeNONASI", SINO},
          {"PrePANoASI", TESTO},   {"PrePMNoASI", TESTO},    {"PreCONoASI", TESTO},
          {"PenUniPANoASI", REALE0}, {"PenUniPMNoASI", REALE0}, {"PenUniCONoASI", REALE0},
          {"PenMaxNoASI", REALE0}}},
        {"Raggruppamenti",
         {{"IDGru", CHIAVE}, {"IDMan_FK", RIF}, {"Nom", TESTO}, {"Fat", REALE},
          {"DAAnn", INTERO}, {"AAnn", INTERO}}},
        {"Squadre", {{"IDSqu", CHIAVE}, {"IDMan_FK", RIF}, {"Nom", TESTO}}},
        {"Prove",
         {{"IDPro", CHIAVE}, {"IDMan_FK", RIF}, {"Nom", TESTO}, {"Loc", TESTO}, {"Tem", TESTO},
          {"Dat", TESTO}, {"Tip", TESTO}, {"ConA", RIF}, {"Svo", SINO}}},
        {"Equipaggi",
         {{"IDEqu", CHIAVE},  {"IDMan_FK", RIF}, {"Num", INTERO},    {"Cog", TESTO},
          {"Nom", TESTO},     {"Ses", TESTO},    {"DatNas", TESTO},  {"Ind", TESTO},
          {"CAP", TESTO},     {"Cit", TESTO},    {"Pro", TESTO},     {"Tel", TESTO},
          {"Cel", TESTO},     {"Fax", TESTO},    {"Ema", TESTO},     {"Pat", TESTO},
          {"RilDa", TESTO},   {"ScaPat", TESTO}, {"Tes", TESTO},     {"Clu", TESTO},
          {"Mar", TESTO},     {"Mod", TESTO},    {"Ann", INTERO},    {"Cil", INTERO},
          {"Tar", TESTO},     {"Omo", TESTO},    {"Com", TESTO},     {"Pol", TESTO},
          {"ScaPol", TESTO},  {"CogNav", TESTO}, {"NomNav", TESTO},  {"SesNav", TESTO},
          {"IDGru_FK", RIF},  {"IDSqu_FK", RIF}, {"Not", TESTO},     {"Esc", SINO},
          {"MotEsc", TESTO}}},
        {"Rilevamenti",
         {{"IDRil", CHIAVE}, {"IDPro_FK", RIF}, {"IDEqu_FK", RIF}, {"TPar", ORARIO},
          {"TArr", ORARIO}, {"PenAgg", REALE}, {"DesPenAgg", TESTO},
          // The crew restarted at this time control: its start here is the restart's, so the
          // chain to the control before is broken for this crew alone, and no arrival there is
          // carried into it (nor this start back into that arrival).
          {"Rip", SINO}}},
        {"Prezzi", {{"IDPre", CHIAVE}, {"IDMan_FK", RIF}, {"Des", TESTO}, {"Pre", REALE}}},
        {"Incassi",
         {{"IDInc", CHIAVE}, {"IDPre_FK", RIF}, {"IDEqu_FK", RIF}, {"Qta", INTERO}}},
        {"Classifica",
         {{"IDCla", CHIAVE}, {"Gru", INTERO}, {"Squ", INTERO}, {"Num", INTERO}, {"Con", TESTO},
          {"Nav", TESTO}, {"Vei", TESTO}, {"Ann", INTERO}, {"Pen", REALE}, {"PenNet", REALE},
          {"PenAgg", REALE}, {"Coeff", REALE}, {"Pos", INTERO}, {"PenSqu", REALE},
          // The crew a row is, for the readers that match a place to a crew: its number is as
          // the crew's stored one, which need not be a whole number nor its own.
          {"IDEqu_FK", RIF}}},
        {"ClassificaProva",
         {{"IDClaPro", CHIAVE}, {"Num", INTERO}, {"Equ", TESTO}, {"Vei", TESTO}}},
        {"Schede",
         {{"IDSch", CHIAVE},     {"Num", INTERO},     {"IDPro", INTERO},
          {"IDGru", INTERO},     {"Con", TESTO},      {"Nav", TESTO},
          {"Vei", TESTO},        {"Cil", INTERO},     {"Ann", INTERO},
          {"ASI", SINO},         {"FatAnnAtt", SINO}, {"FatAnn", REALE},
          {"FatGru", REALE},     {"NomGru", TESTO},   {"PosAss", TESTO},
          {"PosGru", TESTO},     {"PosASIoNoASI", TESTO}, {"NomPro", TESTO},
          {"TImp", TESTO},       {"TPar", TESTO},     {"TArr", TESTO},
          {"Net", TESTO},        {"TSca", TESTO},     {"Pen", REALE},
          {"PenAgg", REALE}}},
        {"ProspCoeff",
         {{"IDPC", CHIAVE}, {"IDEqu_FK", RIF}, {"Num", INTERO}, {"Equ", TESTO}, {"Vei", TESTO},
          {"PenNette", REALE}, {"Coeff", REALE}, {"PenAgg", REALE}, {"PenTot", REALE}}},
        {"TempRil",
         {{"IDTmp", CHIAVE}, {"IDPro_FK", RIF}, {"IDEqu_FK", RIF}, {"TPar", TESTO},
          {"TArr", TESTO}, {"Num", INTERO}}},
        {"TempScar", {{"IDTsc", CHIAVE}, {"Num", INTERO}, {"Tem", TESTO}}},
        {"ErroriSca",
         {{"IDErr", CHIAVE}, {"IDEqu_FK", RIF}, {"Num", INTERO}, {"Equ", TESTO}, {"Vei", TESTO},
          {"ErrTroTem", SINO}, {"ErrPocTem", SINO}, {"ErrIsc", SINO}}},
    };
    // The fifteen test slots of a test classification or time sheet.
    for (auto &tab : t) {
        if (tab.nome != QLatin1String("ClassificaProva")) continue;
        for (const char *radice : {"TImp", "Nom", "Net"})
            for (int i = 1; i <= 15; ++i)
                tab.colonne.push_back({QLatin1String(radice) + QString::number(i), TESTO});
        tab.colonne.push_back({QStringLiteral("PenAgg"), REALE});
        tab.colonne.push_back({QStringLiteral("Pen"), REALE});
        tab.colonne.push_back({QStringLiteral("Pos"), INTERO});
    }
    return t;
}

struct IndiceSchema {
    const char *nome;
    const char *tabella;
    const char *colonne;
};

// SQLite names indexes per database, so each name carries its table.
const IndiceSchema indici[] = {
    {"Equipaggi_IDMan_FK", "Equipaggi", "IDMan_FK"},
    {"Prove_IDMan_FK", "Prove", "IDMan_FK"},
    {"Raggruppamenti_IDMan_FK", "Raggruppamenti", "IDMan_FK"},
    {"Squadre_IDMan_FK", "Squadre", "IDMan_FK"},
    {"Prezzi_IDMan_FK", "Prezzi", "IDMan_FK"},
    {"Rilevamenti_IDEqu_FK", "Rilevamenti", "IDEqu_FK, IDPro_FK"},
    {"Rilevamenti_IDPro_FK", "Rilevamenti", "IDPro_FK"},
    {"Incassi_IDEqu_FK", "Incassi", "IDEqu_FK"},
    {"Incassi_IDPre_FK", "Incassi", "IDPre_FK"},
    {"TempRil_Numero", "TempRil", "Num"},
    {"TempScar_Numero", "TempScar", "Num"},
    {"ErroriSca_Numero", "ErroriSca", "Num"},
    {"ErroriSca_IDEquipaggio", "ErroriSca", "IDEqu_FK"},
    {"ProspCoeff_Numero", "ProspCoeff", "Num"},
    {"ProspCoeff_IDEquipaggio", "ProspCoeff", "IDEqu_FK"},
};

// The rows that go with a deleted parent. Triggers run inside the deleting statement, so a
// delete is complete or does not happen, whoever issues it.
const struct {
    const char *nome;
    const char *tabella;
    const char *corpo;
} eliminazioni[] = {
    {"Manifestazioni_Elimina", "Manifestazioni",
     "DELETE FROM Equipaggi WHERE IDMan_FK=OLD.IDMan; "
     "DELETE FROM Prove WHERE IDMan_FK=OLD.IDMan; "
     "DELETE FROM Raggruppamenti WHERE IDMan_FK=OLD.IDMan; "
     "DELETE FROM Squadre WHERE IDMan_FK=OLD.IDMan; "
     "DELETE FROM Prezzi WHERE IDMan_FK=OLD.IDMan;"},
    {"Equipaggi_Elimina", "Equipaggi",
     "DELETE FROM Rilevamenti WHERE IDEqu_FK=OLD.IDEqu; "
     "DELETE FROM Incassi WHERE IDEqu_FK=OLD.IDEqu;"},
    {"Prove_Elimina", "Prove", "DELETE FROM Rilevamenti WHERE IDPro_FK=OLD.IDPro;"},
    {"Prezzi_Elimina", "Prezzi", "DELETE FROM Incassi WHERE IDPre_FK=OLD.IDPre;"},
};

QString dichiarazione(const ColonnaSchema &c)
{
    // Quoted, since one column is named after a keyword: queries write it [Not].
    return QLatin1Char('"') + c.nome + QStringLiteral("\" ") + QLatin1String(c.tipo);
}

QStringList colonneEsistenti(const QString &tabella)
{
    QStringList nomi;
    QSqlQuery q = db::esegui(QStringLiteral("PRAGMA table_info(\"%1\")").arg(tabella));
    while (q.next()) nomi << q.value(1).toString();
    return nomi;
}

bool esiste(const char *tipo, const char *nome)
{
    return db::valore(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type=? AND name=? "
                                     "COLLATE NOCASE"),
                      {QLatin1String(tipo), QLatin1String(nome)})
               .toInt() > 0;
}

} // namespace

const std::vector<TabellaSchema> &SchemaTabelle()
{
    static const std::vector<TabellaSchema> schema = costruisci();
    return schema;
}

QStringList AggiornaStruttura()
{
    QStringList eseguite;
    auto esegui = [&eseguite](const QString &sql) {
        db::esegui(sql);
        eseguite << sql;
    };

    db::Transazione t;
    for (const TabellaSchema &tab : SchemaTabelle()) {
        const QString &nome = tab.nome;
        const QStringList presenti = colonneEsistenti(nome);
        if (presenti.isEmpty()) {
            QStringList decl;
            for (const ColonnaSchema &c : tab.colonne) decl << dichiarazione(c);
            esegui(QStringLiteral("CREATE TABLE %1 (%2)").arg(nome, decl.join(QStringLiteral(", "))));
            continue;
        }
        for (const ColonnaSchema &c : tab.colonne) {
            if (presenti.contains(c.nome, Qt::CaseInsensitive)) continue;
            // A key cannot be added to an existing table; older work tables keep their rowid.
            if (qstrcmp(c.tipo, CHIAVE) == 0) continue;
            esegui(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(nome, dichiarazione(c)));
        }
    }
    for (const IndiceSchema &i : indici) {
        if (esiste("index", i.nome)) continue;
        esegui(QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                   .arg(QLatin1String(i.nome), QLatin1String(i.tabella), QLatin1String(i.colonne)));
    }
    for (const auto &e : eliminazioni) {
        if (esiste("trigger", e.nome)) continue;
        esegui(QStringLiteral("CREATE TRIGGER %1 AFTER DELETE ON %2 BEGIN %3 END")
                   .arg(QLatin1String(e.nome), QLatin1String(e.tabella), QLatin1String(e.corpo)));
    }
    t.commit();
    return eseguite;
}
