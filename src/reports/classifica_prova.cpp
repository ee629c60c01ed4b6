/*
 * Scores the picked tests for the crews of the current event, stores the result in the work table
 * ClassificaProva and sends that table to the printer or to a spreadsheet. The row of
 * MembriClassificaProva that belongs to a window supplies the test limit, the crew order and the
 * output. CreaClassificaProva checks the selection, runs CostruisciClassificaProva and starts the
 * output only when the build has succeeded. The build scores and ranks in memory first and opens
 * its transaction last. The six windows share the one table, so a build replaces the rows left by
 * the one before.
 */
#include "reports/classifica_prova.h"

#include "platform/cursore.h"
#include "platform/lavori_in_corso.h"
#include "platform/messaggi.h"
#include "reports/excel/esporta_excel.h"
#include "reports/stampa_report.h"
#include "scoring/costruzione_classifiche.h"
#include "scoring/punteggio_manifestazione.h"
#include "shell/db.h"

#include <algorithm>
#include <cmath>

namespace {

const QString IstruzioneClassifica =
    QStringLiteral("SELEZIONARE UNA O PIU' PROVE DI CUI SI DESIDERA LA CLASSIFICA (MASSIMO 10)");
const QString IstruzioneProspetto =
    QStringLiteral("SELEZIONARE UNA O PIU' PROVE DI CUI SI DESIDERA IL PROSPETTO (MASSIMO 10)");
const QString IstruzioneCompresso =
    QStringLiteral("SELEZIONARE UNA O PIU' PROVE DI CUI SI DESIDERA IL PROSPETTO (MASSIMO 15)");

// The initialisers follow the field order of MembroClassificaProva. Two windows may share an
// output key, as the printed and spreadsheet versions of a sheet do; the window name is what tells
// the rows apart.
QList<MembroClassificaProva> costruisci()
{
    const QString stampa = QStringLiteral("Stampa"), excel = QStringLiteral("Stampa in Excel");
    const QString classifica = QStringLiteral("ClassificaProva");
    const QString prospetto = QStringLiteral("ProspettoTempi");
    const QString compresso = QStringLiteral("ProspettoTempiCompresso");
    const QString titoloClassifica = QStringLiteral("Classifica di Prova");
    const QString titoloProspetto = QStringLiteral("Prospetto Tempi");
    using U = UscitaProve;
    using B = BarraProve;
    return {
        {QStringLiteral("frmClassificaDiProva"), QStringLiteral("Classifica di Prova"),
         IstruzioneClassifica, stampa, 10, U::Stampa, classifica, titoloClassifica, true, B::Guidata},
        {QStringLiteral("frmClassificaDiProvaExcel"), QStringLiteral("Classifica di Prova in Excel"),
         IstruzioneClassifica, excel, 10, U::Excel, classifica, titoloClassifica, false, B::Guidata},
        {QStringLiteral("frmProspettoTempi"), QStringLiteral("Prospetto Tempi"), IstruzioneProspetto,
         stampa, 10, U::Stampa, prospetto, titoloProspetto, false, B::Ferma},
        {QStringLiteral("frmProspettoTempiExcel"), QStringLiteral("Prospetto Tempi in Excel"),
         IstruzioneProspetto, excel, 10, U::Excel, prospetto, titoloProspetto, false, B::Assente},
        {QStringLiteral("frmProspettoTempiCompresso"), QStringLiteral("Prospetto Tempi Compresso"),
         IstruzioneCompresso, stampa, 15, U::Stampa, compresso, titoloProspetto, false, B::Guidata},
        {QStringLiteral("frmProspettoTempiCompressoExcel"),
         QStringLiteral("Prospetto Tempi Compresso in Excel"), IstruzioneCompresso, excel, 15,
         U::Excel, compresso, titoloProspetto, false, B::Guidata},
    };
}

struct Slot {
    int prova;     // index in the scored event
    QVariant nom;  // the test's name
    QString tImp;  // its imposed time with ":00"
};

struct RigaProva {
    // Index into the crews as they were read, not a crew number: it stays valid when the rows are
    // sorted by number.
    int equipaggio;
    double pen = 0;
    double penAgg = 0; // kept whole: each addition is rounded, halves to even
    QStringList net;
};

} // namespace

const QList<MembroClassificaProva> &MembriClassificaProva()
{
    // Built on the first call and kept for the whole run, so the pointers that
    // MembroClassificaProvaDi returns stay valid.
    static const QList<MembroClassificaProva> membri = costruisci();
    return membri;
}

const MembroClassificaProva *MembroClassificaProvaDi(const QString &finestra)
{
    for (const MembroClassificaProva &m : MembriClassificaProva())
        if (m.finestra == finestra) return &m;
    return nullptr;
}

QList<VoceProva> ElencoProveManifestazione()
{
    // In SQL a null operand makes the whole concatenation null, so each part is replaced by an
    // empty text; a test without a name still gets its line in the list.
    QSqlQuery q = db::esegui(
        QStringLiteral("SELECT IDPro, ifnull(Tip,'') || '-' || ifnull(Nom,'') || ' ' || ifnull(Tem,'') "
                       "FROM Prove WHERE IDMan_FK=? ORDER BY IDPro"),
        {IDManCorrente});
    QList<VoceProva> voci;
    while (q.next()) voci << VoceProva{q.value(1).toString(), q.value(0).toInt()};
    return voci;
}

void CostruisciClassificaProva(const QList<qint32> &prove, bool perNumero,
                               const AvanzamentoProve &avanzamento)
{
    const PunteggioManifestazione m(IDManCorrente, prove);
    const auto &equipaggi = m.equipaggi();
    // A defect in the parameters stops the build only when there are crews to score. With no crews
    // the build goes on and leaves the table empty.
    if (!m.parametri().difetto.isEmpty() && !equipaggi.empty())
        throw db::Errore(m.parametri().numeroDifetto, m.parametri().difetto);

    // Names and times are read once for the whole event and looked up by key, as the slots follow
    // the order of the user's picks and not that of the query.
    QHash<qint32, std::pair<QVariant, QString>> testi;
    QSqlQuery q = db::esegui(QStringLiteral("SELECT IDPro, Nom, Tem FROM Prove WHERE IDMan_FK=?"),
                             {IDManCorrente});
    while (q.next()) testi.insert(q.value(0).toInt(), {q.value(1), q.value(2).toString()});
    std::vector<Slot> slot;
    for (qint32 idPro : prove) {
        const int i = m.indiceProva(idPro);
        // A picked test may be missing from the scored event. Throwing here, before the
        // transaction opens, leaves the previous rows in place.
        if (i < 0)
            throw db::Errore(errore_punteggio::RigaMancante,
                             QStringLiteral("Prova %1 non trovata nella manifestazione").arg(idPro));
        const auto &t = testi.value(idPro);
        // An imposed time of "0:12" is stored as "0:12:00".
        slot.push_back({i, t.first, t.second + QStringLiteral(":00")});
    }

    std::vector<RigaProva> righe;
    for (size_t e = 0; e < equipaggi.size(); ++e) righe.push_back({int(e), 0, 0, {}});
    // Done before the ranking, because the order of righe settles both the order of insertion and
    // the order of crews with equal totals.
    if (perNumero)
        std::stable_sort(righe.begin(), righe.end(), [&](const RigaProva &a, const RigaProva &b) {
            return NumeroPrima(equipaggi[size_t(a.equipaggio)].num, equipaggi[size_t(b.equipaggio)].num);
        });
    const int n = int(righe.size());
    for (int i = 0; i < n; ++i) {
        RigaProva &r = righe[size_t(i)];
        // The calls run from (1, n) to (n, n); an event without crews makes none.
        if (avanzamento) avanzamento(i + 1, n);
        for (const Slot &s : slot) {
            const DatiRilevamento *ril = m.rilevamento(r.equipaggio, s.prova);
            // Rounding at each step differs from rounding the sum: two penalties of 0.5 give 0,
            // then 0.5 rounded to 0, while their sum would be 1. This relies on the default
            // rounding mode.
            if (ril) r.penAgg = std::nearbyint(r.penAgg + ril->penAgg);
            r.pen += m.penalitaProva(r.equipaggio, s.prova, false);
            // A missing time counts as midnight.
            r.net << CentesimiInOrario(ril ? DifferenzaOrari(ril->arr, ril->par) : 0);
        }
    }

    // Every crew its own place; equal totals keep the order the crews were read in.
    std::vector<const RigaProva *> ordine;
    // The ranking sorts pointers, so righe keeps its own order for the inserts. From here on righe
    // must not grow or be reordered, or the pointers and the keys of posto would name other rows.
    for (const RigaProva &r : righe) ordine.push_back(&r);
    std::stable_sort(ordine.begin(), ordine.end(),
                     [](const RigaProva *a, const RigaProva *b) {
                         // Totals that print alike are equal: sums differ in their last bits.
                         return classifiche::TotaleConfrontabile(a->pen)
                                < classifiche::TotaleConfrontabile(b->pen);
                     });
    QHash<const RigaProva *, int> posto;
    // Totals of 12, 8 and 12 get places 2, 1 and 3: the first crew read with 12 comes before the
    // other.
    for (size_t i = 0; i < ordine.size(); ++i) posto.insert(ordine[i], int(i + 1));

    QStringList colonne = {QStringLiteral("Num"), QStringLiteral("Equ"), QStringLiteral("Vei")};
    // Slots are numbered from 1, giving TImp1, Nom1, Net1, TImp2 and so on. Columns of unused
    // slots are not named in the insert.
    for (size_t k = 1; k <= slot.size(); ++k)
        for (const char *radice : {"TImp", "Nom", "Net"})
            colonne << QLatin1String(radice) + QString::number(k);
    colonne << QStringLiteral("PenAgg") << QStringLiteral("Pen") << QStringLiteral("Pos");
    // One placeholder per column: two tests make 3 + 6 + 3 = 12 of each.
    QStringList segnaposto;
    for (qsizetype i = 0; i < colonne.size(); ++i) segnaposto << QStringLiteral("?");

    // The delete and the inserts share one transaction, so an error between them cannot leave the
    // table empty or half filled.
    db::Transazione t;
    db::esegui(QStringLiteral("DELETE FROM ClassificaProva"));
    db::Istruzione ins(QStringLiteral("INSERT INTO ClassificaProva (%1) VALUES (%2)")
                           .arg(colonne.join(QLatin1Char(',')), segnaposto.join(QLatin1Char(','))));
    for (const RigaProva &r : righe) {
        const DatiEquipaggio &e = equipaggi[size_t(r.equipaggio)];
        QVariantList valori = {e.num, classifiche::Unisci(e.cog, e.cogNav),
                               classifiche::Unisci(e.mar, e.mod)};
        // The values must be appended in the same order as colonne, since the placeholders are
        // matched by position alone.
        for (size_t k = 0; k < slot.size(); ++k)
            valori << slot[k].tImp << slot[k].nom << r.net.at(qsizetype(k));
        valori << r.penAgg << r.pen << posto.value(&r);
        ins.esegui(valori);
    }
    t.commit();
}

QVariantList ListaProveSlot(const QList<qint32> &prove, int slot)
{
    QVariantList lista;
    // With tests 7 and 9 and four slots the list is 7, 9, 0, 0. Tests beyond the number of slots
    // are dropped, which CreaClassificaProva prevents by checking the limit first.
    for (int k = 0; k < slot; ++k) lista << (k < prove.size() ? prove.at(k) : 0);
    return lista;
}

bool CreaClassificaProva(const MembroClassificaProva &membro, const QList<qint32> &prove,
                         const AvanzamentoProve &avanzamento)
{
    const QString titoloRifiuto = QStringLiteral("Impossbile Stampare");
    if (prove.isEmpty()) {
        Messaggio(Icona::Esclamazione, titoloRifiuto, QStringLiteral("Selezionare Almeno una Prova"));
        return false;
    }
    if (prove.size() > membro.massimo) {
        Messaggio(Icona::Esclamazione, titoloRifiuto,
                  QStringLiteral("Selezionare Non Più di %1 Prove").arg(membro.massimo));
        return false;
    }
    {
        // The inner block ends the hourglass before any output starts, so it does not stay up
        // behind a preview.
        CursoreAttesa clessidra;
        const bool costruita = classifiche::Intrappola([&] {
            try {
                CostruisciClassificaProva(prove, membro.perNumero, avanzamento);
            } catch (...) {
                // The hourglass goes before the error travels on to Intrappola, so that the user
                // meets the message with a normal pointer.
                clessidra.rilascia();
                throw;
            }
            // Reached only after a successful build, and needed before the output reads the new
            // rows.
            RiapriDatabase();
            return true;
        });
        if (!costruita) return false;
    }
    if (membro.uscita == UscitaProve::Stampa)
        StampaReport(membro.chiave, QString(), membro.titolo, QString(),
                     ListaProveSlot(prove, membro.massimo));
    else
        // The export and its window are the GUI thread's, after a build on a thread of its own.
        DopoIlLavoro([chiave = membro.chiave, titolo = membro.titolo] { EsportaExcel(chiave, titolo, QString()); });
    return true;
}
