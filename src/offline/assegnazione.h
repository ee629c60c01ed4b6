#pragma once
// What a finished download becomes: each time record finds its crew by number, and a crew's
// passages go to the chosen switches in the order the memory kept them (and to the tests chained
// to them, save where the crew restarted), cut to the precision of each test's kind for the
// crew's class. A passage is placed by what the download says of it: a line already taken is no
// passage; a time the memory's order does not vouch for goes to no switch; a crew with more
// passages than switches, or one a damaged line or another crew's surplus may have lost a
// passage of, has its times listed, not placed. Two ways to process the same text: the plain
// assignment drops what it cannot place; the error search also keeps it and lists the suspect
// crew numbers.
// The computation works on rows already read; the writers put its result into the work tables in
// one transaction.

#include "offline/pressostati.h"
#include "scoring/regole.h"
#include "shell/database.h"
#include "timing/record_cronometro.h"

#include <QByteArray>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <vector>

struct EquipaggioScarico {
    qint32 idEqu = 0;
    int num = 0;
    bool asi = false;
    QString cog, cogNav, mar, mod;
    // The time controls where the crew restarted: their start is the restart's, so no switch's
    // chained time is carried into it.
    QSet<qint32> ripartenze;
};

// The current event's crews by number, with their restarts. Throws db::Errore.
std::vector<EquipaggioScarico> EquipaggiScarico(qint32 idMan);

// A row of TempRil: a crew (idEqu) or, for a number no crew bears, the number alone.
struct TempoStaging {
    qint32 idPro = 0;
    qint32 idEqu = 0;
    int num = 0;
    QString tPar, tArr;
    bool operator==(const TempoStaging &) const = default;
};

struct ErroreScarico {
    qint32 idEqu = 0; // 0 for a number no crew bears
    int num = 0;
    QString equ, vei;
    bool troppiTempi = false;
    bool pochiTempi = false;
    bool nonIscritto = false;
};

struct TempoScartato {
    int num = 0; // 0 for a time without a number
    QString tempo;
    // Earlier than the passage before it in the printer's memory (or standing where such a time
    // could stand): no time to believe.
    bool fuoriOrdine = false;
};

// Crew numbers ascending, held so that a long list many lines share is held once: a damaged
// line's own few, and the crews it may be as any crew with room for it, which every such line
// shares (a print whose every line came damaged would otherwise hold the event's crews once per
// line).
class NumeriPossibili {
public:
    NumeriPossibili() = default;
    explicit NumeriPossibili(std::vector<int> propri, std::shared_ptr<const std::vector<int>> comuni = {});
    NumeriPossibili(std::initializer_list<int> numeri) : NumeriPossibili(std::vector<int>(numeri)) {}

    // Both lists merged, each number once.
    class Iteratore {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = int;
        using difference_type = std::ptrdiff_t;
        using pointer = const int *;
        using reference = const int &;
        Iteratore() = default;
        Iteratore(const int *a, const int *fineA, const int *b, const int *fineB)
            : a_(a), fineA_(fineA), b_(b), fineB_(fineB)
        {
        }
        const int &operator*() const { return daA() ? *a_ : *b_; }
        Iteratore &operator++();
        Iteratore operator++(int)
        {
            Iteratore prima = *this;
            ++*this;
            return prima;
        }
        bool operator==(const Iteratore &o) const { return a_ == o.a_ && b_ == o.b_; }

    private:
        bool daA() const { return a_ != fineA_ && (b_ == fineB_ || *a_ <= *b_); }
        const int *a_ = nullptr, *fineA_ = nullptr, *b_ = nullptr, *fineB_ = nullptr;
    };
    Iteratore begin() const;
    Iteratore end() const;
    Iteratore cbegin() const { return begin(); }
    Iteratore cend() const { return end(); }
    size_t size() const;
    bool empty() const { return propri_.empty() && (!comuni_ || comuni_->empty()); }
    bool contains(int num) const;
    const std::vector<int> &propri() const { return propri_; }
    // The shared list, or null.
    const std::shared_ptr<const std::vector<int>> &comuni() const { return comuni_; }
    bool operator==(const NumeriPossibili &o) const { return std::equal(begin(), end(), o.begin(), o.end()); }

private:
    std::vector<int> propri_;
    std::shared_ptr<const std::vector<int>> comuni_;
};

// The box names at most so many crews with a damaged line; the list of times to place by hand
// takes a damaged line's time with each crew it may be up to as many (see CollocaTempi).
constexpr size_t CrewsPerRiga = 12;

// A line that is not provably whole: a passage of somebody, given to nobody.
struct RigaNonLeggibile {
    QString testo;          // as received
    bool troncata = false;  // the bytes after the last line end
    // The crew numbers it may belong to, ascending: none when no crew can be short of a passage
    // (every crew has all its passages, or the bytes came after the printer's closing text).
    NumeriPossibili possibili;
    // The time its time field reads whole, to place with one of those crews; empty when none.
    QString orario;
    // Of those crews, the ones what was read of its number field narrows to (and, with numbers
    // at the first switch only, the crew before it), ascending; the box lists only these per
    // line and names the others once.
    std::vector<int> lette;
    bool operator==(const RigaNonLeggibile &) const = default;
};

struct EsitoScarico {
    std::vector<TempoStaging> righe;
    int validi = 0;
    // Crew number and times received, in the crews' order (then the numbers no crew bears).
    std::vector<std::pair<int, int>> conteggi;
    // Error search only.
    std::vector<ErroreScarico> errori;
    std::vector<TempoScartato> scartati;
    // Records from which no time may be taken (not a time of day), whatever crew they name: each
    // took its crew's switch and staged nothing. Also every later time of a crew a damaged line
    // may belong to (no switch taken), and with numbers sent only at a crew's first switch the
    // lines without a number after a damaged one (number 0: nobody can tell whose).
    std::vector<TempoScartato> nonValidi;
    // Damaged and cut lines: a passage of somebody is missing.
    std::vector<RigaNonLeggibile> illeggibili;
    // The crews whose times after a damaged line are listed, never placed, ascending.
    std::vector<int> incerti;
    // Every crew of the download is uncertain: nothing was placed at all.
    bool tuttoIncerto = false;
    // The box "number at the first switch only" was ticked, but the printer numbered every line
    // (some crew on more than one): the download was read as numbered on every line.
    bool numeroOgniRiga = false;
    // Lines identical to one already taken (a line printed twice, a block sent again): no
    // passage, told as repeats.
    std::vector<TempoScartato> ripetute;
    // Crews with more passages than switches whose times the order could not sort out: all their
    // times are listed, none placed.
    std::vector<int> eccedenti;
    // Every crew with more passages than switches, with all its times, whether the order said
    // which ones are too many (then the others were placed) or not. With numbers sent only at a
    // crew's first switch, also a crew whose number begins two runs of lines though its count is
    // the switches' or fewer (dueAvvii): none of its times is placed.
    struct PiuPassaggi {
        int num = 0;
        QStringList tempi;
        bool ordinati = false;
        bool dueAvvii = false;
    };
    std::vector<PiuPassaggi> piuPassaggi;
    // Every crew of the event with fewer passages in the download than switches (none at all
    // included), in the crews' order, with the passages counted: a crew that retired or never
    // started looks like one whose passage was typed or read as another number. Told before
    // the save whatever the printer.
    struct MenoPassaggi {
        int num = 0;
        int passaggi = 0;
        int pressostati = 0;
        bool operator==(const MenoPassaggi &) const = default;
    };
    std::vector<MenoPassaggi> menoPassaggi;
};

struct DatiScarico {
    const std::vector<EquipaggioScarico> *equipaggi = nullptr;
    const std::vector<RigaPressostato> *pressostati = nullptr; // the chosen ones, in order
    const ParametriPunteggio *parametri = nullptr;
    // The printer sends a crew's number only with its first switch.
    bool numeroSoloPrimo = false;
    // Called for every counted time with "Eq. N. : " num " --> T.: " time.
    std::function<void(const QString &)> progresso;
};

// The time cut to the precision of the kind for the crew's class; "" for a blank time, another
// kind or no precision code.
QString TagliaTempo(const ParametriPunteggio &p, const QString &orario, bool asi,
                    const QString &tip);

EsitoScarico AssegnaTempi(const QList<RecordCronometro> &record, const DatiScarico &dati);
EsitoScarico CercaErrori(const QList<RecordCronometro> &record, const DatiScarico &dati);

// Empties TempRil, and with errori also ErroriSca and TempScar.
void SvuotaTabelleLavoro(bool errori);
// Adds the rows of the result to TempRil (and ErroriSca, TempScar) in one transaction on conn.
void ScriviEsitoScarico(const EsitoScarico &esito, QSqlDatabase conn = Conn());

// The closing texts of a processed download.
QString TestoFineAssegnazione(int validi, int previsti);  // the status panel
QString TestoFineRicercaErrori(int validi);               // the status panel of the search
QString TestoFineMedia(int validi);                       // the status panel, average-speed window
QString TestoRicezioneTerminata(int validi, int previsti); // the box "Ricezione OK"
QString TestoRicezioneTerminata(int validi);               // the same without the expected count
QString TestoDomandaErrori(int equipaggi);
// The box that lists every record without a time, every line that could not be read with the
// crews it may belong to, and the crews left uncertain; shown when either list has something.
QString TestoTempiNonValidi(const std::vector<TempoScartato> &nonValidi);
QString TestoTempiNonValidi(const EsitoScarico &esito);
