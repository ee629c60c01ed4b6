/*
 * Finds the suspect timing records of the current event's done tests and arranges them as crew,
 * test and reason nodes. CercaTempiMancanti loads the event once, sorts the records so that each
 * crew's stand together, works out one average per crew in a first pass and judges each record
 * against it in a second. MotiviDi makes that judgement from the two times and a penalty computed
 * on demand, while TestoMotivo and TestoMedia word the result. ChiaviRipristino later cuts the
 * slash-separated keys back level by level to find a node again.
 */
#include "timing/ricerca_tempi.h"

#include "scoring/penalita.h"
#include "scoring/punteggio_manifestazione.h"
#include "shell/db.h"

#include <QHash>
#include <QLocale>
#include <algorithm>
#include <cstdio>

namespace {

bool assente(const QVariant &orario)
{
    return orario.isNull() || orario.toString().trimmed().isEmpty();
}

QString percentuale(const char *fase, int valore, int massimo)
{
    // Widened to 64 bits so that the product with 100 cannot overflow an int. The division drops
    // the fraction: 2 of 3 gives 66%. massimo must not be zero, which holds because the callers'
    // loops do not run on an empty set.
    return QStringLiteral("%1%2%").arg(QLatin1String(fase)).arg(qint64(valore) * 100 / massimo);
}

} // namespace

MotiviRilevamento MotiviDi(StatoOrario par, StatoOrario arr, Centesimi tPar, Centesimi tArr,
                           const std::function<float()> &penalita, float soglia)
{
    // A Null time decides before a blank one: a Null start with a blank arrival is the start
    // alone, as the records of older files have it.
    if (par == StatoOrario::Nullo && arr == StatoOrario::Nullo) return {Motivo::Mancante, Motivo::Mancante};
    if (par == StatoOrario::Nullo) return {Motivo::Mancante, Motivo::Nessuno};
    if (arr == StatoOrario::Nullo) return {Motivo::Nessuno, Motivo::Mancante};
    if (par == StatoOrario::Vuoto && arr == StatoOrario::Vuoto) return {Motivo::Mancante, Motivo::Mancante};
    if (par == StatoOrario::Vuoto) return {Motivo::Mancante, Motivo::Nessuno};
    if (arr == StatoOrario::Vuoto) return {Motivo::Nessuno, Motivo::Mancante};
    // A penalty equal to the threshold is not suspect: with an average of 10 the threshold is 25,
    // so 25 passes and 26 is reported.
    if (!(penalita() > soglia)) return {};
    // The order of the times only picks the wording once the penalty has exceeded the threshold.
    // Equal times count as an arrival before the start.
    const Motivo m = tPar >= tArr ? Motivo::ArrivoPrimaPartenza : Motivo::FuoriMedia;
    return {m, m};
}

MotiviRilevamento MotiviDi(const QVariant &tPar, const QVariant &tArr,
                           const std::function<float()> &penalita, float soglia)
{
    const auto stato = [](const QVariant &v) {
        // Null is tested first because assente is true for it as well, and the other overload
        // treats the two states differently.
        return v.isNull() ? StatoOrario::Nullo : assente(v) ? StatoOrario::Vuoto : StatoOrario::Presente;
    };
    // The converted times are compared only when both are present, so what a missing one converts
    // to has no effect.
    return MotiviDi(stato(tPar), stato(tArr), OrarioInCentesimi(tPar.toString()),
                    OrarioInCentesimi(tArr.toString()), penalita, soglia);
}

QString TestoMotivo(Motivo motivo, bool arrivo)
{
    const QString lato = arrivo ? QStringLiteral("Arrivo") : QStringLiteral("Partenza");
    switch (motivo) {
    case Motivo::Mancante: return lato + QStringLiteral(" [Mancante]");
    case Motivo::ArrivoPrimaPartenza: return lato + QStringLiteral(" [Arrivo<Partenza]");
    case Motivo::FuoriMedia: return lato + QStringLiteral(" [Fuori Media]");
    case Motivo::Nessuno: break;
    }
    return QString();
}

QString TestoMedia(float media)
{
    // The C library rounds an exact half of the binary value to the even digit.
    char testo[64];
    // Even the largest float has 39 digits before the point, so the text fits the buffer. Stopping
    // at the point protects the whole part: "10.000" becomes "10." and then "10".
    std::snprintf(testo, sizeof testo, "%.3f", double(media));
    QString t = QString::fromLatin1(testo);
    while (t.endsWith(u'0')) t.chop(1);
    if (t.endsWith(u'.')) t.chop(1);
    // A tiny negative value such as -0.0001 prints as "-0.000" and is stripped to "-0".
    if (t == QLatin1String("-0")) t = QStringLiteral("0");
    return t.replace(u'.', QLocale().decimalPoint());
}

bool EsisteProvaSvolta()
{
    return db::esegui(QStringLiteral("SELECT IDPro FROM Prove WHERE IDMan_FK=? AND Svo<>0 LIMIT 1"),
                      {IDManCorrente})
        .next();
}

std::vector<EquipaggioSospetto> CercaTempiMancanti(const AvanzamentoRicerca &avanzamento)
{
    const PunteggioManifestazione evento(IDManCorrente, std::nullopt, true);
    const std::vector<DatiEquipaggio> &equipaggi = evento.equipaggi();
    const std::vector<DatiProva> &prove = evento.prove();

    // The records of done tests by crew number, crew key, test and record key. The reading is in
    // key order, crews in registration order and tests in running order: only the crews need a
    // rank.
    std::vector<int> rango(equipaggi.size());
    {
        std::vector<int> ordine(equipaggi.size());
        for (size_t i = 0; i < ordine.size(); ++i) ordine[i] = int(i);
        // The number is compared both ways so that crews neither of which comes first fall back to
        // their key, which keeps the order definite.
        std::sort(ordine.begin(), ordine.end(), [&](int a, int b) {
            const DatiEquipaggio &x = equipaggi[size_t(a)], &y = equipaggi[size_t(b)];
            if (NumeroPrima(x.num, y.num)) return true;
            if (NumeroPrima(y.num, x.num)) return false;
            return x.idEqu < y.idEqu;
        });
        // Inverts the sorted list into a rank per crew position: ordine {2, 0, 1} gives rango {1,
        // 2, 0}.
        for (size_t k = 0; k < ordine.size(); ++k) rango[size_t(ordine[k])] = int(k);
    }
    // Holds addresses, not copies, so evento must outlive it.
    std::vector<const RilevamentoLetto *> righe;
    for (const RilevamentoLetto &r : evento.tutti())
        if (prove[size_t(r.prova)].svolta) righe.push_back(&r);
    // Both passes below rely on a crew's records being contiguous.
    std::sort(righe.begin(), righe.end(), [&](const RilevamentoLetto *a, const RilevamentoLetto *b) {
        if (a->equipaggio != b->equipaggio) return rango[size_t(a->equipaggio)] < rango[size_t(b->equipaggio)];
        if (a->prova != b->prova) return a->prova < b->prova;
        return a->idRil < b->idRil;
    });
    // Checked before any penalty is asked for. With no records of done tests the defect is not
    // raised and the list comes back empty.
    if (!righe.empty() && !evento.parametri().difetto.isEmpty())
        throw db::Errore(evento.parametri().numeroDifetto, evento.parametri().difetto);

    QHash<qint32, QString> nomiProve;
    QSqlQuery q = db::esegui(QStringLiteral("SELECT IDPro, Nom FROM Prove WHERE IDMan_FK=?"), {IDManCorrente});
    while (q.next()) nomiProve.insert(q.value(0).toInt(), q.value(1).toString());

    // Each record's penalty without its additional penalty, by its own crew's first record of the
    // test, as PenalitaProva scores it.
    auto penalita = [&](const RilevamentoLetto &r) { return float(evento.penalitaProva(r.equipaggio, r.prova, true)); };

    // Averages first, once per crew, over all its records of done tests.
    std::vector<float> medie(equipaggi.size(), 0.f);
    {
        std::vector<size_t> inizi;
        // Notes where each crew's run begins: crews A A B B B give {0, 2}, hence the ranges 0 to 1
        // and 2 to 4.
        for (size_t i = 0; i < righe.size(); ++i)
            if (i == 0 || righe[i]->equipaggio != righe[i - 1]->equipaggio) inizi.push_back(i);
        const int massimo = int(inizi.size());
        std::vector<float> pen;
        for (int k = 0; k < massimo; ++k) {
            if (avanzamento) avanzamento(percentuale("Calcolo Medie... ", k + 1, massimo), k + 1, massimo);
            const size_t fine = k + 1 < massimo ? inizi[size_t(k + 1)] : righe.size();
            pen.clear();
            // Records with a missing time enter the average too.
            for (size_t i = inizi[size_t(k)]; i < fine; ++i) pen.push_back(penalita(*righe[i]));
            medie[size_t(righe[inizi[size_t(k)]]->equipaggio)] = MediaSenzaEstremi(pen);
        }
    }

    std::vector<EquipaggioSospetto> lista;
    // No crew has position -1, so the first suspect record opens a crew node.
    int ultimo = -1;
    const int massimo = int(righe.size());
    for (int i = 0; i < massimo; ++i) {
        const RilevamentoLetto &r = *righe[size_t(i)];
        if (avanzamento) avanzamento(percentuale("Ricerca Tempi... ", i + 1, massimo), i + 1, massimo);
        const float media = medie[size_t(r.equipaggio)];
        const float soglia = FattoreSoglia * media;
        const MotiviRilevamento m =
            MotiviDi(r.statoPar, r.statoArr, r.par, r.arr, [&] { return penalita(r); }, soglia);
        // Skipping before the crew node is made keeps crews with nothing suspect out of the list.
        if (m == MotiviRilevamento{}) continue;

        const DatiEquipaggio &e = equipaggi[size_t(r.equipaggio)];
        const QString chiaveEqu = QStringLiteral("/EQ%1").arg(e.idEqu);
        if (ultimo != r.equipaggio) {
            ultimo = r.equipaggio;
            lista.push_back({{chiaveEqu, QStringLiteral("%1 %2 %3 [%4]")
                                             .arg(TestoNumero(e.num), e.cog, e.cogNav, TestoMedia(media))},
                             {}});
        }
        const qint32 idPro = prove[size_t(r.prova)].idPro;
        // Each key extends its parent's, as in "/EQ12/PR3/PA45"; ChiaviRipristino depends on this
        // form.
        ProvaSospetta prova{{chiaveEqu + QStringLiteral("/PR%1").arg(idPro), nomiProve.value(idPro)}, {}};
        if (m.partenza != Motivo::Nessuno)
            prova.motivi.push_back({prova.nodo.chiave + QStringLiteral("/PA%1").arg(r.idRil),
                                    TestoMotivo(m.partenza, false)});
        if (m.arrivo != Motivo::Nessuno)
            prova.motivi.push_back({prova.nodo.chiave + QStringLiteral("/AR%1").arg(r.idRil),
                                    TestoMotivo(m.arrivo, true)});
        lista.back().prove.push_back(std::move(prova));
    }
    return lista;
}

// From "/EQ12/PR3/AR45" this yields that key, then "/EQ12/PR3", then "/EQ12". Text without a slash
// yields nothing.
QStringList ChiaviRipristino(const QString &ricordata)
{
    QStringList chiavi;
    QString chiave = ricordata;
    // A key holds at most three levels; each step up drops the last one.
    while (chiave.lastIndexOf(u'/') >= 0 && chiavi.size() < 3) {
        chiavi << chiave;
        const QString tipo = chiave.mid(chiave.lastIndexOf(u'/') + 1, 2);
        if (tipo == QLatin1String("EQ")) break;
        // The key was added before its tag was examined, so one with an unknown tag is still
        // looked for, but its ancestors are not.
        if (tipo != QLatin1String("PR") && tipo != QLatin1String("PA") && tipo != QLatin1String("AR"))
            break;
        chiave.truncate(chiave.lastIndexOf(u'/'));
    }
    return chiavi;
}
