#pragma once
// The pressure switches a download can hold: every test offers its start and its arrival switch,
// and an arrival may also be the start of the tests chained to it, which then get the same time
// (save for a crew restarted at that test: its start there is the restart's).
// The operator ticks a run of consecutive switches; the k-th time of a crew belongs to the k-th.

#include <QString>
#include <optional>
#include <vector>

enum class Lato { Start, Arrivo };

// Where a time goes: one side of one test, cut to the precision of that test's kind.
struct Destinazione {
    qint32 idPro = 0;
    QString tip;
    Lato lato = Lato::Start;
    bool operator==(const Destinazione &) const = default;
};

// One row of the switch list.
struct RigaPressostato {
    QString testo;      // "START  -> " or "ARRIVO -> ", Tip, " - ", Nom, " - ", Tem
    Destinazione propria;
    QString testoConc1; // the start of the first chained test, written like testo; or empty
    std::optional<Destinazione> conc1;
    QString testoConc2; // the later time control, only on rows of "CO" tests
    std::optional<Destinazione> conc2;
    QString tem; // the test's imposed time "hh:mm:ss", as its row shows it

    // Its own side first, then the chained ones.
    std::vector<Destinazione> destinazioni() const;
};

// By switch, the imposed time in hundredths of the test whose arrival it is when the switch before
// is that test's start; 0 else, and for a test without one.
std::vector<int> TempiImpostiDeiPressostati(const std::vector<RigaPressostato> &pressostati);

// The rows of the event's tests in running order (IDPro). Throws db::Errore.
std::vector<RigaPressostato> ElencoPressostati(qint32 idMan);

struct ProvaElenco {
    qint32 idPro = 0;
    QString tip, nom, tem;
    bool concatenata = false;
};
// The same from tests already read, in running order.
std::vector<RigaPressostato> CostruisciPressostati(const std::vector<ProvaElenco> &prove);

enum class ErroreScelta { Nessuno, NessunPressostato, NonConsecutivi };

struct SceltaPressostati {
    ErroreScelta errore = ErroreScelta::Nessuno;
    int primo = 0; // 0-based row of the first ticked switch
    std::vector<RigaPressostato> pressostati;
};

// The ticked rows (spuntate[i] for row i) as the switch table; they must be consecutive.
SceltaPressostati ScegliPressostati(const std::vector<RigaPressostato> &righe,
                                    const std::vector<bool> &spuntate);

// The message of a refused choice (title "Impossibile Ricevere"); empty for none.
QString TestoErroreScelta(ErroreScelta errore);
