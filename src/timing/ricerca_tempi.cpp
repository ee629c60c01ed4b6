#include "timing/ricerca_tempi.h"

#include "scoring/penalita.h"
#include "scoring/punteggio_manifestazione.h"
#include "shell/db.h"

#include <QHash>
#include <QLocale>
#include <cstdio>

namespace {

bool assente(const QVariant &orario)
{
    return orario.isNull() || orario.toString().trimmed().isEmpty();
}

struct RigaRicerca {
    qint32 idEqu = 0;
    qint16 num = 0;
    QString cog, cogNav;
    qint32 idPro = 0;
    QString nomeProva;
    qint32 idRil = 0;
    QVariant tPar, tArr;
};

std::vector<RigaRicerca> leggiRighe()
{
    QSqlQuery q = db::esegui(
        QStringLiteral("SELECT Equipaggi.IDEqu, Equipaggi.Num, Equipaggi.Cog, Equipaggi.CogNav, "
                       "Prove.IDPro, Prove.Nom, Rilevamenti.IDRil, Rilevamenti.TPar, "
                       "Rilevamenti.TArr FROM Equipaggi INNER JOIN (Prove INNER JOIN Rilevamenti "
                       "ON Prove.IDPro=Rilevamenti.IDPro_FK) ON Equipaggi.IDEqu=Rilevamenti.IDEqu_FK "
                       "WHERE Prove.Svo<>0 AND Prove.IDMan_FK=? AND Equipaggi.IDMan_FK=? "
                       "ORDER BY Equipaggi.Num, Equipaggi.IDEqu, Prove.IDPro, Rilevamenti.IDRil"),
        {IDManCorrente, IDManCorrente});
    std::vector<RigaRicerca> righe;
    while (q.next())
        righe.push_back({q.value(0).toInt(), qint16(q.value(1).toInt()), q.value(2).toString(),
                         q.value(3).toString(), q.value(4).toInt(), q.value(5).toString(),
                         q.value(6).toInt(), q.value(7), q.value(8)});
    return righe;
}

QString percentuale(const char *fase, int valore, int massimo)
{
    return QStringLiteral("%1%2%").arg(QLatin1String(fase)).arg(qint64(valore) * 100 / massimo);
}

} // namespace

MotiviRilevamento MotiviDi(const QVariant &tPar, const QVariant &tArr,
                           const std::function<float()> &penalita, float soglia)
{
    // A Null time decides before a blank one: a Null start with a blank arrival is the start
    // alone, as the records of older files have it.
    if (tPar.isNull() && tArr.isNull()) return {Motivo::Mancante, Motivo::Mancante};
    if (tPar.isNull()) return {Motivo::Mancante, Motivo::Nessuno};
    if (tArr.isNull()) return {Motivo::Nessuno, Motivo::Mancante};
    const bool senzaPar = assente(tPar), senzaArr = assente(tArr);
    if (senzaPar && senzaArr) return {Motivo::Mancante, Motivo::Mancante};
    if (senzaPar) return {Motivo::Mancante, Motivo::Nessuno};
    if (senzaArr) return {Motivo::Nessuno, Motivo::Mancante};
    if (!(penalita() > soglia)) return {};
    const Motivo m = OrarioInCentesimi(tPar.toString()) >= OrarioInCentesimi(tArr.toString())
                         ? Motivo::ArrivoPrimaPartenza
                         : Motivo::FuoriMedia;
    return {m, m};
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
    std::snprintf(testo, sizeof testo, "%.3f", double(media));
    QString t = QString::fromLatin1(testo);
    while (t.endsWith(u'0')) t.chop(1);
    if (t.endsWith(u'.')) t.chop(1);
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
    const PunteggioManifestazione evento(IDManCorrente);
    const std::vector<RigaRicerca> righe = leggiRighe();
    if (!righe.empty() && !evento.parametri().difetto.isEmpty())
        throw db::Errore(evento.parametri().numeroDifetto, evento.parametri().difetto);

    // Each record's penalty without its additional penalty, by the crew's first record of the
    // test, as PenalitaProva scores it.
    auto penalita = [&](const RigaRicerca &r) {
        const int e = evento.indiceEquipaggio(r.num);
        const int p = evento.indiceProva(r.idPro);
        return float(evento.penalitaProva(e, p, true));
    };

    // Averages first, once per crew, over all its records of done tests.
    QHash<qint32, float> medie;
    {
        std::vector<size_t> inizi;
        for (size_t i = 0; i < righe.size(); ++i)
            if (i == 0 || righe[i].idEqu != righe[i - 1].idEqu) inizi.push_back(i);
        const int massimo = int(inizi.size());
        for (int k = 0; k < massimo; ++k) {
            if (avanzamento) avanzamento(percentuale("Calcolo Medie... ", k + 1, massimo), k + 1, massimo);
            const size_t fine = k + 1 < massimo ? inizi[size_t(k + 1)] : righe.size();
            std::vector<float> pen;
            for (size_t i = inizi[size_t(k)]; i < fine; ++i) pen.push_back(penalita(righe[i]));
            medie.insert(righe[inizi[size_t(k)]].idEqu, MediaSenzaEstremi(pen));
        }
    }

    std::vector<EquipaggioSospetto> lista;
    const int massimo = int(righe.size());
    for (int i = 0; i < massimo; ++i) {
        const RigaRicerca &r = righe[size_t(i)];
        if (avanzamento) avanzamento(percentuale("Ricerca Tempi... ", i + 1, massimo), i + 1, massimo);
        const float media = medie.value(r.idEqu);
        const float soglia = FattoreSoglia * media;
        const MotiviRilevamento m = MotiviDi(r.tPar, r.tArr, [&] { return penalita(r); }, soglia);
        if (m == MotiviRilevamento{}) continue;

        const QString chiaveEqu = QStringLiteral("/EQ%1").arg(r.idEqu);
        if (lista.empty() || lista.back().nodo.chiave != chiaveEqu)
            lista.push_back({{chiaveEqu, QStringLiteral("%1 %2 %3 [%4]")
                                             .arg(QString::number(r.num), r.cog, r.cogNav,
                                                  TestoMedia(media))},
                             {}});
        ProvaSospetta prova{{chiaveEqu + QStringLiteral("/PR%1").arg(r.idPro), r.nomeProva}, {}};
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

QStringList ChiaviRipristino(const QString &ricordata)
{
    QStringList chiavi;
    QString chiave = ricordata;
    // A key holds at most three levels; each step up drops the last one.
    while (chiave.lastIndexOf(u'/') >= 0 && chiavi.size() < 3) {
        chiavi << chiave;
        const QString tipo = chiave.mid(chiave.lastIndexOf(u'/') + 1, 2);
        if (tipo == QLatin1String("EQ")) break;
        if (tipo != QLatin1String("PR") && tipo != QLatin1String("PA") && tipo != QLatin1String("AR"))
            break;
        chiave.truncate(chiave.lastIndexOf(u'/'));
    }
    return chiavi;
}
