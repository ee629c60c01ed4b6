#include "offline/assegnazione.h"

#include "shell/db.h"
#include "shell/manifestazione.h"

#include <QHash>
#include <QSet>

namespace {

QString Unisci(const QString &a, const QString &b) { return a + QLatin1Char(' ') + b; }

// One pass over the records for both ways of processing them.
class Elaborazione {
public:
    Elaborazione(const DatiScarico &dati, bool ricerca) : d_(dati), ricerca_(ricerca)
    {
        for (const EquipaggioScarico &e : *d_.equipaggi) {
            if (!perNumero_.contains(e.num)) perNumero_.insert(e.num, &e);
            esito_.conteggi.push_back({e.num, 0});
        }
    }

    EsitoScarico esegui(const QList<RecordCronometro> &record)
    {
        int corrente = 0;
        for (const RecordCronometro &r : record) {
            if (!r.leggibile) {
                // Somebody's passage, nobody knows whose. With numbers sent only at a crew's
                // first switch it may have carried a new number: the lines without one that
                // follow cannot be given to the last crew any more.
                esito_.illeggibili << r.orario;
                for (int n : r.numeriPossibili)
                    if (n != 0) incerti_.insert(n);
                corrente = 0;
                continue;
            }
            int num = NumeroEquipaggioRicevuto(r.numero);
            if (d_.numeroSoloPrimo) {
                if (num != 0) corrente = num;
                num = corrente;
            }
            tempo(num, r);
        }
        if (ricerca_) segnaPochiTempi();
        return std::move(esito_);
    }

private:
    int indiceConteggio(int num) const
    {
        for (size_t i = 0; i < esito_.conteggi.size(); ++i)
            if (esito_.conteggi[i].first == num) return int(i);
        return -1;
    }

    ErroreScarico &errore(int num, const EquipaggioScarico *e)
    {
        for (ErroreScarico &err : esito_.errori)
            if (err.num == num) return err;
        ErroreScarico nuovo;
        nuovo.num = num;
        if (e) {
            nuovo.idEqu = e->idEqu;
            nuovo.equ = Unisci(e->cog, e->cogNav);
            nuovo.vei = Unisci(e->mar, e->mod);
        }
        esito_.errori.push_back(nuovo);
        return esito_.errori.back();
    }

    void tempo(int num, const RecordCronometro &r)
    {
        const QString &orario = r.orario;
        // A crew that an unreadable line may have passed for has lost count of its switches:
        // none of its later times can be placed on one.
        const bool incerto = incerti_.contains(num);
        if (!r.valido || incerto) esito_.nonValidi.push_back({num, orario});
        const EquipaggioScarico *e = perNumero_.value(num, nullptr);
        if (ricerca_ && num == 0) {
            esito_.scartati.push_back({0, orario});
            return;
        }
        if (!e && !ricerca_) return;
        // A passage whose time goes to no switch: the search lists it with the faults.
        const auto senzaTempo = [&] {
            if (!ricerca_) return;
            errore(num, e).pochiTempi = true;
            esito_.scartati.push_back({num, orario});
        };
        if (incerto) {
            senzaTempo();
            return;
        }
        int i = indiceConteggio(num);
        if (i < 0) {
            errore(num, nullptr).nonIscritto = true;
            esito_.conteggi.push_back({num, 0});
            i = int(esito_.conteggi.size()) - 1;
        }
        const int j = ++esito_.conteggi[size_t(i)].second;
        const int n = int(d_.pressostati->size());
        if (j > n) {
            if (ricerca_) {
                errore(num, e).troppiTempi = true;
                esito_.scartati.push_back({num, orario});
            }
            return;
        }
        if (!r.valido) {
            // The crew did pass switch j: its next time still belongs to switch j + 1. What came
            // for this one is no time, so nothing is staged and the switch is left to the
            // operator, listed with the faults of the download.
            senzaTempo();
            return;
        }
        const RigaPressostato &p = (*d_.pressostati)[size_t(j - 1)];
        const bool asi = e ? e->asi : asiSenzaEquipaggio(p.propria.tip);
        bool prima = true;
        for (const Destinazione &dest : p.destinazioni()) {
            TempoStaging riga;
            riga.idPro = dest.idPro;
            riga.idEqu = e ? e->idEqu : 0;
            riga.num = e ? 0 : num;
            const QString t = TagliaTempo(*d_.parametri, orario, asi, dest.tip);
            (dest.lato == Lato::Start ? riga.tPar : riga.tArr) = t;
            esito_.righe.push_back(riga);
            if (prima) {
                ++esito_.validi;
                if (d_.progresso)
                    d_.progresso(QStringLiteral("Eq. N. : %1 --> T.: %2").arg(num).arg(t));
            }
            prima = false;
        }
    }

    // A number no crew bears gets the finer of the two precisions when the event has both.
    bool asiSenzaEquipaggio(const QString &tip) const
    {
        const ParametriPunteggio &p = *d_.parametri;
        if (!p.asiENonAsi) return true;
        const TipoProva t = TipoDaTesto(tip);
        if (t == TipoProva::Altro) return true;
        return RangoPrecisione(p.asi.pre[int(t)]) >= RangoPrecisione(p.nonAsi.pre[int(t)]);
    }

    void segnaPochiTempi()
    {
        const int n = int(d_.pressostati->size());
        for (const auto &[num, conteggio] : esito_.conteggi)
            if (conteggio < n) errore(num, perNumero_.value(num, nullptr)).pochiTempi = true;
    }

    const DatiScarico &d_;
    bool ricerca_;
    QHash<int, const EquipaggioScarico *> perNumero_;
    QSet<int> incerti_;
    EsitoScarico esito_;
};

} // namespace

std::vector<EquipaggioScarico> EquipaggiScarico(qint32 idMan)
{
    std::vector<EquipaggioScarico> v;
    QSqlQuery q = db::esegui(QStringLiteral("SELECT IDEqu, Num, Omo, Cog, CogNav, Mar, [Mod] "
                                            "FROM Equipaggi WHERE IDMan_FK=? ORDER BY Num"),
                             {idMan});
    while (q.next())
        v.push_back({q.value(0).toInt(), q.value(1).toInt(), EquipaggioASI(q.value(2).toString()),
                     q.value(3).toString(), q.value(4).toString(), q.value(5).toString(),
                     q.value(6).toString()});
    return v;
}

QString TagliaTempo(const ParametriPunteggio &p, const QString &orario, bool asi,
                    const QString &tip)
{
    if (orario.trimmed().isEmpty()) return {};
    const TipoProva t = TipoDaTesto(tip);
    if (t == TipoProva::Altro) return {};
    return TagliaPrecisione(orario, p.serie(asi).pre[int(t)]);
}

EsitoScarico AssegnaTempi(const QList<RecordCronometro> &record, const DatiScarico &dati)
{
    return Elaborazione(dati, false).esegui(record);
}

EsitoScarico CercaErrori(const QList<RecordCronometro> &record, const DatiScarico &dati)
{
    return Elaborazione(dati, true).esegui(record);
}

void SvuotaTabelleLavoro(bool errori)
{
    db::Transazione t;
    if (errori) {
        db::esegui(QStringLiteral("DELETE FROM ErroriSca"));
        db::esegui(QStringLiteral("DELETE FROM TempScar"));
    }
    db::esegui(QStringLiteral("DELETE FROM TempRil"));
    t.commit();
}

void ScriviEsitoScarico(const EsitoScarico &esito)
{
    const auto nullo = [](int v) { return v ? QVariant(v) : QVariant(QMetaType(QMetaType::Int)); };
    db::Transazione t;
    db::Istruzione ril(QStringLiteral(
        "INSERT INTO TempRil (IDPro_FK, IDEqu_FK, Num, TPar, TArr) VALUES (?,?,?,?,?)"));
    for (const TempoStaging &r : esito.righe) {
        // A side that was not received stays Null, as a row the grid adds leaves it.
        const auto testo = [](const QString &s) {
            return s.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s);
        };
        ril.esegui({r.idPro, nullo(r.idEqu), nullo(r.num), testo(r.tPar), testo(r.tArr)});
    }
    db::Istruzione err(QStringLiteral(
        "INSERT INTO ErroriSca (IDEqu_FK, Num, Equ, Vei, ErrTroTem, ErrPocTem, ErrIsc) "
        "VALUES (?,?,?,?,?,?,?)"));
    for (const ErroreScarico &e : esito.errori) {
        const QVariant senza(QMetaType(QMetaType::QString));
        err.esegui({nullo(e.idEqu), e.num, e.idEqu ? QVariant(e.equ) : senza,
                    e.idEqu ? QVariant(e.vei) : senza, int(e.troppiTempi), int(e.pochiTempi),
                    int(e.nonIscritto)});
    }
    db::Istruzione sca(QStringLiteral("INSERT INTO TempScar (Num, Tem) VALUES (?,?)"));
    for (const TempoScartato &s : esito.scartati) sca.esegui({nullo(s.num), s.tempo});
    t.commit();
}

QString TestoFineAssegnazione(int validi, int previsti)
{
    return QStringLiteral("\nELABORAZIONE \nTERMINATA\n\nRicevuti %1 Rilevamenti Validi"
                          "\n\nSu %2 Tempi Previsti da Ricevere")
        .arg(validi)
        .arg(previsti);
}

QString TestoFineRicercaErrori(int validi)
{
    return QStringLiteral("\n\nELABORAZIONE \nTERMINATA\nRicevuti \n%1\n Rilevamenti Validi")
        .arg(validi);
}

QString TestoFineMedia(int validi)
{
    return QStringLiteral("\n\n\nELABORAZIONE \nTERMINATA\n\nRicevuti \n%1\n Rilevamenti Validi")
        .arg(validi);
}

QString TestoRicezioneTerminata(int validi, int previsti)
{
    return TestoRicezioneTerminata(validi) + QStringLiteral("\r\nSu %1 Tempi Previsti da Ricevere")
                                                 .arg(previsti);
}

QString TestoRicezioneTerminata(int validi)
{
    return QStringLiteral("Ricezione Terminata\r\nRicevuti %1 Rilevamenti Validi").arg(validi);
}

QString TestoTempiNonValidi(const std::vector<TempoScartato> &nonValidi,
                            const QStringList &illeggibili)
{
    constexpr qsizetype Elencati = 20;
    const auto altri = [](qsizetype quanti) {
        return quanti > Elencati ? QStringLiteral("\r\n... e Altri %1").arg(quanti - Elencati)
                                 : QString();
    };
    QString testo;
    if (!nonValidi.empty()) {
        testo = QStringLiteral("Sono Stati Ricevuti %1 Tempi Non Validi, Non Assegnati:")
                    .arg(nonValidi.size());
        for (size_t i = 0; i < nonValidi.size() && i < size_t(Elencati); ++i)
            testo += QStringLiteral("\r\nEq. N. : %1 --> T.: %2")
                         .arg(nonValidi[i].num)
                         .arg(nonValidi[i].tempo);
        testo += altri(qsizetype(nonValidi.size()));
    }
    if (!illeggibili.isEmpty()) {
        if (!testo.isEmpty()) testo += QStringLiteral("\r\n\r\n");
        testo += QStringLiteral("%1 Righe Non Leggibili, Passaggi Non Assegnati:")
                     .arg(illeggibili.size());
        for (qsizetype i = 0; i < illeggibili.size() && i < Elencati; ++i)
            testo += QStringLiteral("\r\nRiga : ") + illeggibili[i];
        testo += altri(illeggibili.size());
    }
    return testo;
}

QString TestoDomandaErrori(int equipaggi)
{
    return QStringLiteral("Ci Sono %1 Equipaggi con Probabili Errori Nei Tempi Rilevati.\r\n"
                          "Si Desidera Accedere alla Finestra di Visualizzazione e Correzione "
                          "degli Errori ?")
        .arg(equipaggi);
}
