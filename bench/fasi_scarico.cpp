#include "fasi_scarico.h"

#include "offline/assegnazione.h"
#include "support/righe_cronometro.h"

#include <QRandomGenerator>

namespace {

// A memory and what the assignment needs to read it.
struct Memoria {
    std::vector<EquipaggioScarico> equipaggi;
    std::vector<RigaPressostato> pressostati;
    ParametriPunteggio parametri;
    QList<RecordCronometro> record;
};

// crews x switches passages in the order a course gives them (crews 30 s apart, switches 2-6 min
// apart), numbered on every line; numbers from 1 on. Of every hundred lines, danneggiate come
// damaged on the way; estranei more lines carry numbers no crew bears (1000 on, one each).
Memoria Componi(int crews, int switches, int danneggiate = 0, int estranei = 0)
{
    Memoria m;
    QRandomGenerator rng(7);
    for (int n = 1; n <= crews; ++n) m.equipaggi.push_back({n, n, false, {}, {}, {}, {}});
    std::vector<ProvaElenco> prove;
    for (int i = 0; i < (switches + 1) / 2; ++i)
        prove.push_back({i + 1, QStringLiteral("PA"), QStringLiteral("P%1").arg(i), QString(), false});
    const auto righe = CostruisciPressostati(prove);
    m.pressostati.assign(righe.begin(), righe.begin() + switches);
    m.parametri.asi.pre[int(TipoProva::PA)] = Precisione::Centesimo;
    m.parametri.nonAsi = m.parametri.asi;
    std::vector<std::pair<qint64, int>> passaggi; // time in hundredths, number
    for (int n = 1; n <= crews; ++n) {
        qint64 t = 8 * 360000 + qint64(n) * 3000;
        for (int k = 0; k < switches; ++k) passaggi.push_back({t += rng.bounded(12000, 36000), n});
    }
    for (int e = 0; e < estranei; ++e)
        passaggi.push_back({8 * 360000 + qint64(rng.bounded(crews * 3000 + switches * 24000)), 1000 + e});
    std::sort(passaggi.begin(), passaggi.end());
    QByteArray testo;
    for (const auto &[t, n] : passaggi) {
        const QByteArray orario = QStringLiteral("%1:%2:%3.%4")
                                      .arg(t / 360000 % 24, 2, 10, QLatin1Char('0'))
                                      .arg(t / 6000 % 60, 2, 10, QLatin1Char('0'))
                                      .arg(t / 100 % 60, 2, 10, QLatin1Char('0'))
                                      .arg(t % 100, 2, 10, QLatin1Char('0'))
                                      .toLatin1();
        QByteArray riga = RigaCP520(QByteArray::number(n).rightJustified(4, ' '), orario);
        // A byte lost in the number field: the line no longer provably whole.
        if (rng.bounded(100) < danneggiate) riga.remove(9, 1);
        testo += riga;
    }
    m.record = EstraiRecordCronometro(testo + "END OF MEMORY", ModelloCronometro::CP520);
    return m;
}

Fase Assegnazione(const QString &nome, int crews, int switches, int danneggiate, int estranei)
{
    auto memoria = std::make_shared<Memoria>();
    return {nome,
            [=](Banco &b) {
                const DatiScarico d{&memoria->equipaggi, &memoria->pressostati, &memoria->parametri,
                                    false, {}};
                const EsitoScarico e = CercaErrori(memoria->record, d);
                b.nota = QStringLiteral("%1 lines, %2 placed, box %3 kB")
                             .arg(memoria->record.size())
                             .arg(e.validi)
                             .arg(TestoTempiNonValidi(e).size() / 1024);
            },
            true,
            {},
            [=](Banco &) {
                if (memoria->record.isEmpty()) *memoria = Componi(crews, switches, danneggiate, estranei);
            }};
}

} // namespace

std::vector<Fase> FasiScarico()
{
    return {
        Assegnazione(QStringLiteral("offline assignment, 300 crews x 20 switches"), 300, 20, 0, 0),
        Assegnazione(QStringLiteral("offline assignment, 10,000-line memory"), 500, 20, 0, 0),
        Assegnazione(QStringLiteral("offline assignment, 9,000 numbers no crew bears"), 300, 4, 0, 9000),
        Assegnazione(QStringLiteral("offline assignment, 1,200 crews, 5% damaged lines"), 1200, 20, 5, 0),
    };
}
