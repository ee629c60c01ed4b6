#include "offline/assegnazione.h"

#include "offline/memoria_scarico.h"
#include "shell/db.h"
#include "shell/manifestazione.h"
#include "shell/tempi.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include <QHash>
#include <QSet>

namespace {

QString Unisci(const QString &a, const QString &b) { return a + QLatin1Char(' ') + b; }

// A reading of a number field as a pattern of digits: the blanks around it dropped, any other
// character unreadable ('?'). Empty when nothing was read.
QString Modello(const QString &lettura)
{
    QString m = lettura.trimmed();
    for (QChar &c : m)
        if (c < u'0' || c > u'9') c = u'?';
    return m;
}

// The number a damaged line's number field shows whole (digits only, right-aligned in the field
// as the printer writes it), -1 when it shows none.
int NumeroIntero(const QString &lettura)
{
    const QString numero = lettura.trimmed();
    if (numero.isEmpty() || numero.size() > 4 || !lettura.endsWith(numero)) return -1;
    for (QChar c : numero)
        if (c < u'0' || c > u'9') return -1;
    return numero.toInt();
}

// Every number the reading's pattern may be with at most one character lost, gained or changed:
// an unreadable character ('?') is such a change, never a wildcard on top of another. At most a
// few dozen, found without looking at the crews, so a set of suspects costs what the reading
// holds.
QList<int> Vicini(const QString &modello)
{
    QList<int> numeri;
    if (modello.isEmpty()) return numeri;
    const auto prova = [&numeri](const QString &t) {
        if (t.isEmpty() || t.size() > 4 || (t.size() > 1 && t[0] == u'0') || t.contains(u'?')) return;
        numeri << t.toInt();
    };
    const qsizetype ignoti = modello.count(u'?');
    for (qsizetype i = 0; i < modello.size(); ++i) {
        QString t = modello;
        t.remove(i, 1);
        prova(t); // a character gained
        if (ignoti > 1 || (ignoti == 1 && modello[i] != u'?')) continue;
        for (char c = '0'; c <= '9'; ++c) {
            t = modello;
            t[i] = QLatin1Char(c);
            prova(t); // a character changed
        }
    }
    if (ignoti == 0) {
        prova(modello);
        for (qsizetype i = 0; i <= modello.size(); ++i)
            for (char c = '0'; c <= '9'; ++c) prova(QString(modello).insert(i, QLatin1Char(c))); // lost
    }
    std::sort(numeri.begin(), numeri.end());
    numeri.erase(std::unique(numeri.begin(), numeri.end()), numeri.end());
    return numeri;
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

    EsitoScarico esegui(const QList<RecordCronometro> &ricevuti)
    {
        // Each line placed by what it says: a line already taken is no passage, a time the
        // memory's order does not vouch for goes to no switch. A damaged line sent again whole
        // is that whole line where it first stood: its place in the memory's order and, with
        // numbers sent only at a crew's first switch, the number of the lines after it.
        const CopieMemoria copie = CopieDellaMemoria(ricevuti);
        ripetuta_ = copie.originale;
        QList<RecordCronometro> record = ricevuti;
        for (qsizetype j = 0; j < record.size(); ++j)
            if (const qsizetype copia = copie.sostituto[size_t(j)]; copia >= 0) {
                const bool nuovaSerie = record[j].nuovaSerie;
                const QString letto = record[j].orarioLetto;
                record[j] = ricevuti[copia];
                record[j].nuovaSerie = nuovaSerie;
                // The damaged line read a whole time a character off its copy's: nothing says
                // which is the passage's, so it keeps its switch and its time is listed.
                if (!letto.isEmpty() && letto != record[j].orario) record[j].valido = false;
            }
        serie_ = SerieDellaMemoria(record, ripetuta_);
        fuoriOrdine_ = TempiFuoriOrdine(record, ripetuta_, serie_);
        // A printer that numbered every line is read as such whatever the box says, and the
        // operator is told.
        esito_.numeroOgniRiga = d_.numeroSoloPrimo && NumeratoOgniRiga(record, ripetuta_);
        soloPrimo_ = d_.numeroSoloPrimo && !esito_.numeroOgniRiga;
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
        // A damaged line of a crew the download gives all its passages means one of its lines is
        // not its own, whichever: none of its times is sure. Of a crew short of one, the times
        // before the line keep their switches.
        const int n = int(d_.pressostati->size());
        for (qsizetype i = 0; i < record.size(); ++i)
            for (int c : possibili[size_t(i)])
                incertoDa(c, passaggi_.value(c) >= n ? std::min(i, primaRiga_.value(c, i)) : i);
        numeriDubbi(record, numeri);

        for (qsizetype i = 0; i < record.size(); ++i) {
            const RecordCronometro &r = record[i];
            if (const qsizetype originale = ripetuta_[size_t(i)]; originale >= 0) {
                // Told with the crew and the time of the line it repeats.
                esito_.ripetute.push_back({std::max(numeri[originale], 0), record[originale].orario});
                continue;
            }
            if (!r.leggibile) {
                // Somebody's passage, nobody knows whose: every crew it may be has lost count of
                // its switches from here on.
                const QSet<int> &p = possibili[size_t(i)];
                RigaNonLeggibile riga{r.orario, r.troncata, {p.cbegin(), p.cend()}, r.orarioLetto, {}};
                std::sort(riga.possibili.begin(), riga.possibili.end());
                // What its reading narrows to (and the crew before it, with numbers at the first
                // switch only): the box names the others once for every line.
                for (int c : riga.possibili)
                    if (letteDi_[size_t(i)].contains(c)) riga.lette.push_back(c);
                esito_.illeggibili.push_back(riga);
                // Its own time, when it reads whole, is one to place too: the review shows it
                // with each crew it may belong to.
                if (ricerca_ && !r.orarioLetto.isEmpty() && !r.dopoChiusura) {
                    if (riga.possibili.empty()) esito_.scartati.push_back({0, r.orarioLetto});
                    for (int c : riga.possibili) esito_.scartati.push_back({c, r.orarioLetto});
                }
                continue;
            }
            const int num = numeri[i];
            if (num < 0) {
                // A line without a number after a damaged one: the crew it follows is unknown.
                esito_.nonValidi.push_back({0, r.orario});
                if (ricerca_) esito_.scartati.push_back({0, r.orario});
                continue;
            }
            tempo(num, r, i);
            if (eccedenti_.contains(num) || spiegati_.contains(num)) {
                auto it = std::find_if(
                    esito_.piuPassaggi.begin(), esito_.piuPassaggi.end(),
                    [num](const EsitoScarico::PiuPassaggi &p) { return p.num == num; });
                if (it == esito_.piuPassaggi.end())
                    it = esito_.piuPassaggi.insert(
                        it, {num, {}, spiegati_.contains(num),
                             passaggi_.value(num) <= int(d_.pressostati->size())});
                it->tempi << r.orario;
            }
        }
        for (auto it = incertoDa_.cbegin(); it != incertoDa_.cend(); ++it)
            esito_.incerti.push_back(it.key());
        std::sort(esito_.incerti.begin(), esito_.incerti.end());
        esito_.eccedenti.assign(eccedenti_.cbegin(), eccedenti_.cend());
        std::sort(esito_.eccedenti.begin(), esito_.eccedenti.end());
        // A crew short of passages retired, or lost one to another number or to a damaged
        // line; one with none never started, or had its number typed as another's (with numbers
        // sent only at a crew's first switch, one wrong number takes all its passages). Which,
        // only the operator knows, so every one is named.
        for (const EquipaggioScarico &e : *d_.equipaggi)
            if (const int p = passaggi_.value(e.num); p < n && perNumero_.value(e.num) == &e)
                esito_.menoPassaggi.push_back({e.num, p, n});
        if (ricerca_) segnaPochiTempi();
        return std::move(esito_);
    }

private:
    void incertoDa(int num, qsizetype i)
    {
        const auto it = incertoDa_.find(num);
        if (it == incertoDa_.end()) incertoDa_.insert(num, i);
        else *it = std::min(*it, i);
    }

    // The passages whose number may be another crew's, typed or read wrong: those of a number
    // no crew bears, and those of a crew with more passages than switches. When the times the
    // memory's order sets aside are exactly a crew's ones too many, the order says which: the
    // others are placed. Otherwise none of that crew's times is placed. Either way the crews a
    // lost passage would leave short (as for a damaged line) have lost count of their switches
    // from the number's first line on.
    void numeriDubbi(const QList<RecordCronometro> &record, const QList<int> &numeri)
    {
        const int n = int(d_.pressostati->size());
        QHash<int, int> fuori;
        QHash<int, qsizetype> prima;
        QHash<int, QList<qsizetype>> righe;
        for (qsizetype i = record.size() - 1; i >= 0; --i) {
            if (!record[i].leggibile || ripetuta_[size_t(i)] >= 0 || numeri[i] < 0) continue;
            prima.insert(numeri[i], i);
            righe[numeri[i]] << i;
            if (fuoriOrdine_[size_t(i)]) ++fuori[numeri[i]];
        }
        // A time out of order explains a passage too many only as a changed copy of another of
        // the crew's own lines (a block sent again with a character hit): otherwise it may be
        // the crew's own time changed, and the surplus another crew's passage.
        const auto copiaCambiata = [&](int num) {
            const QList<qsizetype> &sue = righe[num];
            for (qsizetype i : sue) {
                if (!fuoriOrdine_[size_t(i)]) continue;
                const bool copia = std::any_of(sue.cbegin(), sue.cend(), [&](qsizetype k) {
                    return k != i && OrariQuasiUguali(record[k].orario, record[i].orario);
                });
                if (!copia) return false;
            }
            return true;
        };
        for (auto it = passaggi_.cbegin(); it != passaggi_.cend(); ++it) {
            // With numbers sent only at a crew's first switch, a crew whose number begins two
            // runs of lines started twice (a first attempt) or took another crew's lines: its
            // count proves nothing even when it is the switches'.
            if (it.value() <= n && dueAvvii_.contains(it.key())) {
                eccedenti_.insert(it.key());
                continue;
            }
            if (it.value() <= n) continue;
            if (it.value() - fuori.value(it.key()) == n && copiaCambiata(it.key()))
                spiegati_.insert(it.key());
            else eccedenti_.insert(it.key());
        }
        QSet<int> dubbi = eccedenti_;
        for (auto it = prima.cbegin(); it != prima.cend(); ++it)
            if (!perNumero_.contains(it.key())) dubbi.insert(it.key());
        // Each number may stand for any crew short of a passage, and for the crews never named
        // that it is one character off (or, when it is none's, for all of them): the sets
        // every number shares are taken once, from the earliest line of such a number.
        contaCorti();
        constexpr qsizetype Nessuna = std::numeric_limits<qsizetype>::max();
        qsizetype primaDubbia = Nessuna, primaSenzaVicini = Nessuna;
        for (int num : dubbi) {
            const qsizetype i = prima.value(num);
            primaDubbia = std::min(primaDubbia, i);
            bool vicini = false;
            for (int c : Vicini(QString::number(num)))
                if (mai_.contains(c)) {
                    vicini = true;
                    if (!eccedenti_.contains(c)) incertoDa(c, i);
                }
            if (!vicini) primaSenzaVicini = std::min(primaSenzaVicini, i);
        }
        if (primaDubbia != Nessuna)
            for (int c : corti_)
                if (!eccedenti_.contains(c)) incertoDa(c, primaDubbia);
        if (primaSenzaVicini != Nessuna)
            for (int c : mai_)
                if (!eccedenti_.contains(c)) incertoDa(c, primaSenzaVicini);
    }

    // The crews of the event short of a passage by the count so far, and those never named.
    void contaCorti()
    {
        const int n = int(d_.pressostati->size());
        corti_.clear();
        mai_.clear();
        for (auto it = passaggi_.cbegin(); it != passaggi_.cend(); ++it)
            if (it.value() < n && perNumero_.contains(it.key())) corti_.insert(it.key());
        for (const EquipaggioScarico &e : *d_.equipaggi)
            if (!passaggi_.contains(e.num)) mai_.insert(e.num);
    }

    // The crews of the event the download names whose number a damaged line's reading may be:
    // shown whole, or one character off (lost, gained or changed) where the reading is not a
    // whole number. Such a line may be theirs whatever their count: one of their lines may be a
    // first attempt or another crew's.
    QSet<int> letteIntere(const QStringList &letture) const
    {
        QSet<int> lette;
        for (const QString &lettura : letture) {
            if (const int num = NumeroIntero(lettura); num >= 0) {
                if (passaggi_.contains(num) && perNumero_.contains(num)) lette.insert(num);
                continue;
            }
            const QString m = Modello(lettura);
            if (m.isEmpty()) continue;
            for (int num : Vicini(m))
                if (passaggi_.contains(num) && perNumero_.contains(num)) lette.insert(num);
        }
        return lette;
    }

    // Who a passage whose crew is in doubt may be: every crew of the event the download names
    // with fewer passages than switches, and of the crews it never names, those a reading of the
    // number allows (one character lost, gained or changed), or all of them when none does. A
    // crew whose number a reading shows whole stays too though it has all its passages: one of
    // them may be a first attempt or another crew's line, and this one its own.
    QSet<int> candidati(const QStringList &letture) const
    {
        return restringi(corti_ + letteIntere(letture), mai_, letture);
    }

    // The numbers a damaged line's readings may be: the one a reading shows whole, or those one
    // character off a reading that is not whole.
    static QSet<int> NumeriLetti(const QStringList &letture)
    {
        QSet<int> numeri;
        for (const QString &lettura : letture) {
            if (const int num = NumeroIntero(lettura); num >= 0) {
                numeri.insert(num);
                continue;
            }
            for (int num : Vicini(Modello(lettura))) numeri.insert(num);
        }
        return numeri;
    }

    // The crew number of each record as the printer meant it: with numbers sent only at a
    // crew's first switch, a line without one is the last crew's, and after a damaged line
    // unknown for now (-1). 0 for a damaged line itself. Counts the passages each crew is
    // believed to have; a line already taken counts no passage.
    QList<int> numeriLetti(const QList<RecordCronometro> &record)
    {
        QList<int> numeri;
        int corrente = 0;
        for (qsizetype i = 0; i < record.size(); ++i) {
            const RecordCronometro &r = record[i];
            if (!r.leggibile) {
                numeri << 0;
                // A damaged copy of a line already taken breaks no crew's lines.
                if (soloPrimo_ && !r.dopoChiusura && ripetuta_[size_t(i)] < 0) corrente = -1;
                continue;
            }
            int num = NumeroEquipaggioRicevuto(r.numero);
            if (soloPrimo_) {
                // The number again on a line that follows the crew's own previous line (typed
                // again at a test's start, after a reset) continues its lines; a crew's number
                // beginning two stretches of lines within one run of the memory is two starts.
                if (num != 0 && ripetuta_[size_t(i)] < 0 && num != corrente) {
                    auto &[serie, avvii] = avvii_[num];
                    if (avvii == 0 || serie != serie_[size_t(i)]) avvii = 0;
                    serie = serie_[size_t(i)];
                    ++avvii;
                    dueAvvii_ += avvii > 1 ? QSet<int>{num} : QSet<int>{};
                }
                // Or it started again there: what it counted before may be a first attempt.
                else if (num != 0 && ripetuta_[size_t(i)] < 0) ripresa_[num] = passaggi_.value(num);
                if (num != 0) corrente = num;
                num = corrente;
            }
            if (num > 0 && ripetuta_[size_t(i)] < 0) {
                ++passaggi_[num];
                if (!primaRiga_.contains(num)) primaRiga_.insert(num, i);
            }
            numeri << num;
        }
        return numeri;
    }

    // A damaged line that is somebody's passage: not the bytes after the closing text, nor a
    // damaged copy of a line already taken.
    bool Perso(const QList<RecordCronometro> &record, qsizetype i) const
    {
        return !record[i].leggibile && !record[i].dopoChiusura && ripetuta_[size_t(i)] < 0;
    }

    // Who each damaged line may belong to: the smallest set the download itself cannot rule
    // out. A lost passage leaves its crew short of one, so only a crew the download names with
    // fewer passages than switches may own it, or a crew it never names (all its lines may be
    // damaged), narrowed by what was read of the number field; a crew with all its passages has
    // none missing (one that truly passed a switch twice aside). The bytes after the printer's
    // closing text are nobody's. With numbers sent only at a crew's first switch, the lines
    // without a number that follow a damaged line are decided here too.
    std::vector<QSet<int>> possibiliDi(const QList<RecordCronometro> &record, QList<int> &numeri)
    {
        const int n = int(d_.pressostati->size());
        std::vector<QSet<int>> possibili(size_t(record.size()));
        letteDi_.assign(size_t(record.size()), {});
        if (!soloPrimo_) {
            contaCorti();
            for (qsizetype i = 0; i < record.size(); ++i)
                if (Perso(record, i)) {
                    possibili[size_t(i)] = candidati(record[i].letture);
                    letteDi_[size_t(i)] = NumeriLetti(record[i].letture);
                }
            return possibili;
        }
        QSet<int> corti;
        for (auto it = passaggi_.cbegin(); it != passaggi_.cend(); ++it)
            if (it.value() < n) corti.insert(it.key());
        QSet<int> maiNominati;
        for (const EquipaggioScarico &e : *d_.equipaggi)
            if (!passaggi_.contains(e.num)) maiNominati.insert(e.num);
        for (qsizetype i = 0; i < record.size();) {
            if (!Perso(record, i)) {
                ++i;
                continue;
            }
            // The damaged lines in a row (a line end added makes two of one), the crew before
            // them and the lines without a number after them.
            qsizetype fine = i;
            bool senzaNumero = false;
            while (fine < record.size() && Perso(record, fine))
                senzaNumero = PuoEssereSenzaNumero(record[fine++]) || senzaNumero;
            const int prima = i > 0 ? numeri[i - 1] : 0;
            QList<qsizetype> seguenti;
            for (qsizetype k = fine; k < record.size() && record[k].leggibile && numeri[k] < 0; ++k)
                if (ripetuta_[size_t(k)] < 0) seguenti << k;
            const int dopo = int(seguenti.size());
            // Either the damaged lines began another crew, whose number was lost: a crew with
            // room for them and the lines after them...
            QSet<int> altri;
            for (int c : corti + maiNominati)
                if (c != prima && passaggi_.value(c) + 1 + dopo <= n) altri.insert(c);
            // ...or they were the crew before's, or no passage at all: then the lines after them
            // are that crew's too, when it has room for them, and the count says whether one of
            // its passages is missing. Both at once when a lost line end joined two lines. A
            // crew before with no room for them leaves them nobody's: told, never placed.
            const bool altro = !altri.isEmpty();
            // A crew whose number came again on its own line has room counted from there too.
            const int contate = passaggi_.value(prima) - ripresa_.value(prima);
            const bool primaPossibile =
                prima > 0 && contate + 1 + (altro ? 0 : dopo) <= n && (senzaNumero || !altro);
            if (!altro && prima > 0 && passaggi_.value(prima) + dopo <= n)
                for (qsizetype k : seguenti) {
                    numeri[k] = prima;
                    ++passaggi_[prima];
                }
            QStringList testi;
            for (qsizetype k = i; k < fine; ++k) testi += record[k].letture;
            QSet<int> p = primaPossibile ? QSet<int>{prima} : QSet<int>{};
            if (altro) p += restringi(altri & corti, altri & maiNominati, testi);
            // A crew whose number the damaged lines show whole may own them though the
            // download gives it all its passages: one of those may be a copy or an attempt.
            p += letteIntere(testi);
            QSet<int> lette = NumeriLetti(testi);
            if (primaPossibile) lette.insert(prima);
            for (qsizetype k = i; k < fine; ++k) {
                possibili[size_t(k)] = p;
                letteDi_[size_t(k)] = lette;
            }
            i = fine;
        }
        return possibili;
    }

    // Crews with a time a wrong count could move all stay; of those the download never names
    // (they have no other time), the ones what was read of the number field allows, when any.
    static QSet<int> restringi(const QSet<int> &conTempi, const QSet<int> &senzaTempi,
                               const QStringList &letture)
    {
        QSet<int> letti;
        for (const QString &lettura : letture)
            for (int num : Vicini(Modello(lettura)))
                if (senzaTempi.contains(num)) letti.insert(num);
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

    void tempo(int num, const RecordCronometro &r, qsizetype i)
    {
        const QString &orario = r.orario;
        const bool fuori = fuoriOrdine_[size_t(i)];
        const bool eccedente = eccedenti_.contains(num);
        // A crew that an unreadable line or another crew's surplus may have passed for has lost
        // count of its switches: none of its later times can be placed on one.
        const auto da = incertoDa_.constFind(num);
        const bool incerto =
            esito_.tuttoIncerto || eccedente || (da != incertoDa_.cend() && i >= *da);
        const EquipaggioScarico *e = perNumero_.value(num, nullptr);
        // The plain assignment drops a number no crew bears: it is listed, never dropped untold.
        if (!r.valido || incerto || fuori || (!e && !ricerca_))
            esito_.nonValidi.push_back({num, orario, fuori});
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
        // A time out of order of a crew with exactly that many passages too many: no passage.
        if (fuori && spiegati_.contains(num)) {
            if (ricerca_) {
                errore(num, e).troppiTempi = true;
                esito_.scartati.push_back({num, orario});
            }
            return;
        }
        if (incerto && !eccedente) {
            senzaTempo();
            return;
        }
        int c = indiceConteggio(num);
        if (c < 0) {
            errore(num, nullptr).nonIscritto = true;
            indice_.insert(num, int(esito_.conteggi.size()));
            esito_.conteggi.push_back({num, 0});
            c = int(esito_.conteggi.size()) - 1;
        }
        const int j = ++esito_.conteggi[size_t(c)].second;
        const int n = int(d_.pressostati->size());
        if (eccedente || j > n) {
            if (ricerca_) {
                errore(num, e).troppiTempi = true;
                esito_.scartati.push_back({num, orario});
            }
            return;
        }
        if (!r.valido || fuori) {
            // The crew did pass switch j: its next time still belongs to switch j + 1. What came
            // for this one is no time to believe, so nothing is staged and the switch is left to
            // the operator, listed with the faults of the download.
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
    QHash<int, qsizetype> primaRiga_; // the first line of each crew
    // With numbers sent only at a crew's first switch, the lines that carry each crew's number.
    // The run of each crew's last start and its starts in that run; the crews started twice in one.
    QHash<int, std::pair<int, int>> avvii_;
    QSet<int> dueAvvii_;
    QSet<int> corti_, mai_; // see contaCorti
    // The crews each damaged line's reading narrows to (with the crew before it, when that may
    // own it): what the box lists per line.
    std::vector<QSet<int>> letteDi_;
    // The lines counted to each crew before its number came again on its own line.
    QHash<int, int> ripresa_;
    bool soloPrimo_ = false;
    std::vector<int> serie_;
    // The first line from which each crew's times are in doubt.
    QHash<int, qsizetype> incertoDa_;
    // Crews with more passages than switches; those whose times out of order are the ones too many.
    QSet<int> eccedenti_, spiegati_;
    std::vector<qsizetype> ripetuta_; // the line each repeats, -1 none
    std::vector<bool> fuoriOrdine_;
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
        testo += QStringLiteral("\r\nEq. N. : %1 --> T.: %2").arg(t.num).arg(t.tempo)
                 + (t.fuoriOrdine ? QStringLiteral(" (Fuori Ordine)") : QString());
    return testo;
}

QString TestoTempiNonValidi(const EsitoScarico &esito)
{
    QString testo = TestoTempiNonValidi(esito.nonValidi);
    if (esito.numeroOgniRiga)
        testo.prepend(QStringLiteral("Il Cronometro Ha Passato il Numero dell'Equipaggio ad Ogni "
                                     "Pressostato: Scarico Letto Come Tale. Togliere la Spunta a "
                                     "\"Viene Passato il Numero dell'Equipaggio Solamente per il "
                                     "Primo Pressostato\"")
                      + (testo.isEmpty() ? QString() : QStringLiteral("\r\n\r\n")));
    const auto paragrafo = [&testo] {
        if (!testo.isEmpty()) testo += QStringLiteral("\r\n\r\n");
    };
    // Why a crew's times are in the list above and not in the grid.
    // Named with all their times, whatever was placed.
    QString piu, dueVolte;
    for (const EsitoScarico::PiuPassaggi &p : esito.piuPassaggi)
        (p.dueAvvii ? dueVolte : piu) +=
            QStringLiteral("\r\nEq. N. : %1 --> %2 Passaggi: %3 --> %4")
                .arg(p.num)
                .arg(p.tempi.size())
                .arg(p.tempi.join(u' '),
                     p.ordinati ? QStringLiteral("Assegnati in Ordine, Fuori Ordine Esclusi")
                                : QStringLiteral("Nessuno Assegnato"));
    if (!piu.isEmpty()) {
        paragrafo();
        testo += QStringLiteral("Equipaggi con Più Passaggi dei Pressostati:") + piu;
    }
    if (!dueVolte.isEmpty()) {
        paragrafo();
        testo += QStringLiteral("Equipaggi Partiti Due Volte (Ripartenza o Numero Errato):") + dueVolte;
    }
    std::vector<int> senza;
    QString meno;
    for (const EsitoScarico::MenoPassaggi &m : esito.menoPassaggi) {
        if (m.passaggi == 0) senza.push_back(m.num);
        else
            meno += QStringLiteral("\r\nEq. N. : %1 --> %2 Passaggi Su %3")
                        .arg(m.num)
                        .arg(m.passaggi)
                        .arg(m.pressostati);
    }
    if (!meno.isEmpty()) {
        paragrafo();
        testo += QStringLiteral("Equipaggi con Meno Passaggi dei Pressostati (Ritirati o Numero "
                                "Errato):")
                 + meno;
    }
    // Usually the crews that did not start: one line, however many.
    if (!senza.empty()) {
        paragrafo();
        testo += QStringLiteral("Equipaggi Senza Passaggi (Non Partiti o Numero Errato): ")
                 + Numeri(senza);
    }
    const auto &righe = esito.illeggibili;
    if (!righe.empty()) {
        paragrafo();
        testo += QStringLiteral("%1 Righe Non Leggibili, Passaggi Non Assegnati:").arg(righe.size());
        // The crews a line may be beyond what its reading narrows to (those short of a passage,
        // those never named) are the same for many lines: named once, each line marked.
        std::vector<int> altri;
        for (const RigaNonLeggibile &r : righe)
            std::set_difference(r.possibili.cbegin(), r.possibili.cend(), r.lette.cbegin(),
                                r.lette.cend(), std::back_inserter(altri));
        std::sort(altri.begin(), altri.end());
        altri.erase(std::unique(altri.begin(), altri.end()), altri.end());
        if (!altri.empty())
            testo += QStringLiteral("\r\nLe Righe con (*) Possono Essere Anche di Eq. N. : ")
                     + Numeri(altri);
        // A line no crew can be short of names nobody: no passage of the download is missing.
        for (const RigaNonLeggibile &r : righe) {
            const bool anche = r.possibili.size() > r.lette.size();
            testo += (r.troncata ? QStringLiteral("\r\nRiga Troncata : ") : QStringLiteral("\r\nRiga : "))
                     + r.testo
                     + (r.lette.empty() ? QString() : QStringLiteral(" --> Eq. N. : ") + Numeri(r.lette))
                     + (anche ? QStringLiteral(" (*)") : QString())
                     + (r.orario.isEmpty() ? QString() : QStringLiteral(" --> T.: ") + r.orario);
        }
    }
    if (!esito.incerti.empty()) {
        paragrafo();
        testo += QStringLiteral("Equipaggi Incerti, Tempi da Correggere: ")
                 + Numeri(esito.incerti);
        if (esito.tuttoIncerto)
            testo += QStringLiteral("\r\nScarico Incerto: Nessun Tempo Assegnato Automaticamente");
    }
    if (!esito.ripetute.empty()) {
        paragrafo();
        testo += QStringLiteral("%1 Righe Ripetute, Non Contate:").arg(esito.ripetute.size());
        for (const TempoScartato &t : esito.ripetute)
            testo += QStringLiteral("\r\nEq. N. : %1 --> T.: %2").arg(t.num).arg(t.tempo);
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
