#pragma once
// The start times of the time controls: a start list generated from a first time and an interval,
// or received from a timing printer, and its save into the start times of the crews' records of
// the unchained time controls (all of them, or after a restart the chosen one and the unchained
// ones after it).

#include "timing/record_cronometro.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

struct RigaOrario {
    QString num;
    QString orario; // hh:mm:ss.cc generated, hh:mm:ss:cc received
    qint32 idEqu = 0;
    bool operator==(const RigaOrario &) const = default;
};

// The interval in seconds, read with the locale's decimal separator; nullopt when the text is
// not a number.
std::optional<double> LeggiIntervallo(const QString &testo);

// Every crew of the current event (excluded ones too) by number, from the one numbered
// primoNumero ("" for the lowest) on: the first gets primoOrario (hh:mm:ss), each next one the
// interval more, rounded to the second and going on past midnight from 00:00:00. nullopt when no
// crew has primoNumero. Throws db::Errore.
std::optional<std::vector<RigaOrario>> GeneraOrariPartenza(const QString &primoOrario,
                                                           double intervallo,
                                                           const QString &primoNumero);

// The rows of a finished download: one per record whose number is a crew's of the current event,
// in the order received (a crew received twice has two rows), the time cut to the event's
// time-control precision for the crew's class. Throws db::Errore.
std::vector<RigaOrario> RigheRicevute(const QByteArray &testo, ModelloCronometro modello);

// What a save of start times changed.
struct OrariScritti {
    int rilevamenti = 0; // records whose start time was written
    // A restart at a time control chained to the one before: its name, and the numbers of the
    // event's crews with a record there that never restarted at it (the chain still holds for
    // them), in number order.
    bool concatenato = false;
    QString controllo;
    QStringList ancoraConcatenati;
};

// Writes each row's time ("." read as ":") into the start time of the crew's records of the
// current event's unchained time controls, in list order, all in one transaction: on a failure
// nothing is written. A restart (daIDPro) writes its chosen control too, chained or not, and the
// unchained ones after it, and marks each listed crew's record of the chosen control as
// restarted: the chain to the control before breaks for that crew alone, so no arrival there is
// carried over its restart time, while a crew the list leaves out keeps its chain. When no record
// is written nothing is (no mark either), and the result says so. A row whose time is not a time
// of day is refused before anything is written, so a stored start is never replaced by a blank.
// Throws db::Errore.
OrariScritti SalvaOrariPartenza(const std::vector<RigaOrario> &righe, std::optional<qint32> daIDPro = {});

// What the restart window says of the chain after a save at a chained control (title
// "Controllo Orario Concatenato"); empty when the control was not chained.
QString TestoCatenaRipartenza(const OrariScritti &scritti);

struct ControlloOrario {
    QString nom;
    QString tem;
    qint32 idPro = 0;
};
// The time controls of the current event in running order, chained or not. Throws db::Errore.
std::vector<ControlloOrario> ControlliOrari();
