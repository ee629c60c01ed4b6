#include "offline/assegnazione.h"

#include "shell/db.h"
#include "shell/manifestazione.h"

#include <algorithm>
#include <cstdlib>

#include <QHash>
#include <QSet>

namespace {

QString Unisci(const QString &a, const QString &b) { return a + QLatin1Char(' ') + b; }

// The number is the reading with at most one character lost, gained or changed. An unreadable
// character ('?') is such a change, never a wildcard on top of another.
bool UnaModifica(const QString &numero, const QString &lettura)
{
    const qsizetype n = numero.size(), l = lettura.size();
    if (n == l) {
        int diverse = 0;
        for (qsizetype i = 0; i < n; ++i) diverse += lettura[i] != numero[i];
        return diverse <= 1;
    }
    if (std::abs(n - l) != 1) return false;
    const QString &lunga = n > l ? numero : lettura;
    const QString &corta = n > l ? lettura : numero;
    for (qsizetype i = 0; i < lunga.size(); ++i)
        if (QString(lunga).remove(i, 1) == corta) return true;
    return false;
}

// A reading of a number field as a pattern of digits: the blanks around it dropped, any other
// character unreadable ('?'). Empty when nothing was read.
QString Modello(const QString &lettura)
{
    QString m = lettura.trimmed();
    for (QChar &c : m)
        if (c < u'0' || c > u'9') c = u'?';
    return m;
}

// What was read of a damaged line's number field could be a blank one (a line without a number)
// with one character hit: nothing read, or at most one character there.
bool PuoEssereSenzaNumero(const RecordCronometro &r)
{
    if (r.letture.isEmpty()) return true;
    for (const QString &l : r.letture)
        if (std::count_if(l.cbegin(), l.cend(), [](QChar c) { return c != u' '; }) <= 1) return true;
    return false;
}

// One pass over the records for both ways of processing them.
class Elaborazione {
public:
    Elaborazione(const DatiScarico &dati, bool ricerca) : d_(dati), ricerca_(ricerca)
    {
        for (const EquipaggioScarico &e : *d_.equipaggi) {
            if (!perNumero_.contains(e.num)) perNumero_.insert(e.num, &e);
            if (!indice_.contains(e.num)) indice_.insert(e.num, int(esito_.conteggi.size()));
            esito_.conteggi.push_back({e.num, 0});
        }
    }

    EsitoScarico esegui(const QList<RecordCronometro> &record)
    {
        // Whose each line is and who each damaged line may belong to, before anything is
        // placed: if that is every crew of the download, no count can be trusted.
        QList<int> numeri = numeriLetti(record);
        const std::vector<QSet<int>> possibili = possibiliDi(record, numeri);
        QSet<int> tuttiIncerti;
        for (const QSet<int> &p : possibili) tuttiIncerti += p;
        bool tutti = !tuttiIncerti.isEmpty();
        for (auto it = passaggi_.cbegin(); tutti && it != passaggi_.cend(); ++it)
            tutti = tuttiIncerti.contains(it.key());
        esito_.tuttoIncerto = tutti;

        for (qsizetype i = 0; i < record.size(); ++i) {
            const RecordCronometro &r = record[i];
            if (!r.leggibile) {
                // Somebody's passage, nobody knows whose: every crew it may be has lost count of
                // its switches from here on.
                const QSet<int> &p = possibili[size_t(i)];
                RigaNonLeggibile riga{r.orario, r.troncata, {p.cbegin(), p.cend()}};
                std::sort(riga.possibili.begin(), riga.possibili.end());
                esito_.illeggibili.push_back(riga);
                incerti_ += p;
                continue;
            }
            const int num = numeri[i];
            if (num < 0) {
                // A line without a number after a damaged one: the crew it follows is unknown.
                esito_.nonValidi.push_back({0, r.orario});
                if (ricerca_) esito_.scartati.push_back({0, r.orario});
                continue;
            }
            tempo(num, r);
        }
        esito_.incerti.assign(incerti_.cbegin(), incerti_.cend());
        std::sort(esito_.incerti.begin(), esito_.incerti.end());
        if (ricerca_) segnaPochiTempi();
        return std::move(esito_);
    }

private:
    // The crew number of each record as the printer meant it: with numbers sent only at a
    // crew's first switch, a line without one is the last crew's, and after a damaged line
    // unknown for now (-1). 0 for a damaged line itself. Counts the passages each crew is
    // believed to have.
    QList<int> numeriLetti(const QList<RecordCronometro> &record)
    {
        QList<int> numeri;
        int corrente = 0;
        for (const RecordCronometro &r : record) {
            if (!r.leggibile) {
                numeri << 0;
                if (d_.numeroSoloPrimo && !r.dopoChiusura) corrente = -1;
                continue;
            }
            int num = NumeroEquipaggioRicevuto(r.numero);
            if (d_.numeroSoloPrimo) {
                if (num != 0) corrente = num;
                num = corrente;
            }
            if (num > 0) ++passaggi_[num];
            numeri << num;
        }
        return numeri;
    }

    // Who each damaged line may belong to: the smallest set the download itself cannot rule
    // out. A lost passage leaves its crew short of one, so only a crew the download names with
    // fewer passages than switches may own it; a crew with all its passages has none missing
    // (one that truly passed a switch twice aside). The bytes after the printer's closing text
    // are nobody's. With numbers sent only at a crew's first switch, the lines without a number
    // that follow a damaged line are decided here too.
    std::vector<QSet<int>> possibiliDi(const QList<RecordCronometro> &record, QList<int> &numeri)
    {
        const int n = int(d_.pressostati->size());
        QSet<int> corti;
        for (auto it = passaggi_.cbegin(); it != passaggi_.cend(); ++it)
            if (it.value() < n) corti.insert(it.key());
        std::vector<QSet<int>> possibili(size_t(record.size()));
        if (!d_.numeroSoloPrimo) {
            for (qsizetype i = 0; i < record.size(); ++i)
                if (!record[i].leggibile && !record[i].dopoChiusura) possibili[size_t(i)] = corti;
            return possibili;
        }
        QSet<int> maiNominati;
        for (const EquipaggioScarico &e : *d_.equipaggi)
            if (!passaggi_.contains(e.num)) maiNominati.insert(e.num);
        for (qsizetype i = 0; i < record.size();) {
            if (record[i].leggibile || record[i].dopoChiusura) {
                ++i;
                continue;
            }
            // The damaged lines in a row (a line end added makes two of one), the crew before
            // them and the lines without a number after them.
            qsizetype fine = i;
            bool senzaNumero = false;
            while (fine < record.size() && !record[fine].leggibile && !record[fine].dopoChiusura)
                senzaNumero = PuoEssereSenzaNumero(record[fine++]) || senzaNumero;
            const int prima = i > 0 ? numeri[i - 1] : 0;
            QList<qsizetype> seguenti;
            for (qsizetype k = fine; k < record.size() && record[k].leggibile && numeri[k] < 0; ++k)
                seguenti << k;
            const int dopo = int(seguenti.size());
            // Either the damaged lines began another crew, whose number was lost: a crew with
            // room for them and the lines after them...
            QSet<int> altri;
            for (int c : corti + maiNominati)
                if (c != prima && passaggi_.value(c) + 1 + dopo <= n) altri.insert(c);
            // ...or they were the crew before's, or no passage at all: then the lines after them
            // are that crew's too, and the count says whether one of its passages is missing.
            // Both at once when a lost line end joined two lines.
            const bool altro = !altri.isEmpty();
            const bool primaPossibile =
                prima > 0 && passaggi_.value(prima) + 1 + (altro ? 0 : dopo) <= n
                && (senzaNumero || !altro);
            if (!altro)
                for (qsizetype k : seguenti) {
                    numeri[k] = prima;
                    if (prima > 0) ++passaggi_[prima];
                }
            QSet<int> p = primaPossibile ? QSet<int>{prima} : QSet<int>{};
            if (altro) p += restringi(altri & corti, altri & maiNominati, record.mid(i, fine - i));
            for (qsizetype k = i; k < fine; ++k) possibili[size_t(k)] = p;
            i = fine;
        }
        return possibili;
    }

    // Crews with a time a wrong count could move all stay; of those the download never names
    // (they have no other time), the ones what was read of the number field allows, when any.
    static QSet<int> restringi(const QSet<int> &conTempi, const QSet<int> &senzaTempi,
                               const QList<RecordCronometro> &righe)
    {
        QSet<int> letti;
        for (const RecordCronometro &r : righe)
            for (const QString &lettura : r.letture) {
                const QString m = Modello(lettura);
                if (m.isEmpty()) continue;
                for (int num : senzaTempi)
                    if (UnaModifica(QString::number(num), m)) letti.insert(num);
            }
        return conTempi + (letti.isEmpty() ? senzaTempi : letti);
    }

private:
    int indiceConteggio(int num) const { return indice_.value(num, -1); }

    ErroreScarico &errore(int num, const EquipaggioScarico *e)
    {
        if (const auto it = errori_.constFind(num); it != errori_.cend()) return esito_.errori[*it];
        errori_.insert(num, esito_.errori.size());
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
        const bool incerto = esito_.tuttoIncerto || incerti_.contains(num);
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
            indice_.insert(num, int(esito_.conteggi.size()));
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
    QHash<int, int> indice_;      // the row of conteggi of each number
    QHash<int, size_t> errori_;   // the row of errori of each number
    // The passages each crew is believed to have in the download (the numbers it names).
    QHash<int, int> passaggi_;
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

namespace {

QString Numeri(const std::vector<int> &numeri)
{
    QStringList testi;
    for (int n : numeri) testi << QString::number(n);
    return testi.join(QStringLiteral(", "));
}

} // namespace

QString TestoTempiNonValidi(const std::vector<TempoScartato> &nonValidi)
{
    if (nonValidi.empty()) return {};
    QString testo = QStringLiteral("Sono Stati Ricevuti %1 Tempi Non Validi, Non Assegnati:")
                        .arg(nonValidi.size());
    // Every one: each is a passage the operator places by hand, and the box scrolls.
    for (const TempoScartato &t : nonValidi)
        testo += QStringLiteral("\r\nEq. N. : %1 --> T.: %2").arg(t.num).arg(t.tempo);
    return testo;
}

QString TestoTempiNonValidi(const EsitoScarico &esito)
{
    QString testo = TestoTempiNonValidi(esito.nonValidi);
    const auto &righe = esito.illeggibili;
    if (righe.empty()) return testo;
    if (!testo.isEmpty()) testo += QStringLiteral("\r\n\r\n");
    testo += QStringLiteral("%1 Righe Non Leggibili, Passaggi Non Assegnati:").arg(righe.size());
    for (const RigaNonLeggibile &r : righe)
        testo += (r.troncata ? QStringLiteral("\r\nRiga Troncata : ") : QStringLiteral("\r\nRiga : "))
                 + r.testo + QStringLiteral(" --> Eq. N. : ") + Numeri(r.possibili);
    // Why their times are in the list above and not in the grid.
    testo += QStringLiteral("\r\n\r\nEquipaggi Incerti, Tempi da Correggere: ")
             + Numeri(esito.incerti);
    if (esito.tuttoIncerto)
        testo += QStringLiteral("\r\nScarico Incerto: Nessun Tempo Assegnato Automaticamente");
    return testo;
}

QString TestoDomandaErrori(int equipaggi)
{
    return QStringLiteral("Ci Sono %1 Equipaggi con Probabili Errori Nei Tempi Rilevati.\r\n"
                          "Si Desidera Accedere alla Finestra di Visualizzazione e Correzione "
                          "degli Errori ?")
        .arg(equipaggi);
}
