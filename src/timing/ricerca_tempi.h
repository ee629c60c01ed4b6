#pragma once
// The search for suspect timing records over the current event's done tests: a time missing, an
// arrival not after its start, or a penalty more than 2.5 times the crew's average. The result is
// the work list the manual entry window shows as a tree; the keys of its nodes say which crew,
// test and record a node stands for ("/EQ" id, then "/PR" id, then "/PA" or "/AR" and IDRil).

#include "scoring/regole.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

struct NodoRicerca {
    QString chiave;
    QString testo;
};

struct ProvaSospetta {
    NodoRicerca nodo;
    std::vector<NodoRicerca> motivi; // the start node before the arrival node
};

struct EquipaggioSospetto {
    NodoRicerca nodo;
    std::vector<ProvaSospetta> prove; // in running order
};

// The reasons of one record: which of its two nodes it gets, and why.
enum class Motivo { Nessuno, Mancante, ArrivoPrimaPartenza, FuoriMedia };
struct MotiviRilevamento {
    Motivo partenza = Motivo::Nessuno;
    Motivo arrivo = Motivo::Nessuno;
    bool operator==(const MotiviRilevamento &) const = default;
};

inline constexpr float FattoreSoglia = 2.5f;

// The reasons of a record from its stored times (Null and blank both count as missing). The
// penalty is asked for only when both times are present; soglia is 2.5 times the crew's average.
// The times as the event's reading holds them, or as stored.
MotiviRilevamento MotiviDi(StatoOrario par, StatoOrario arr, Centesimi tPar, Centesimi tArr,
                           const std::function<float()> &penalita, float soglia);
MotiviRilevamento MotiviDi(const QVariant &tPar, const QVariant &tArr,
                           const std::function<float()> &penalita, float soglia);

// "Partenza [Mancante]", "Arrivo [Fuori Media]", ...
QString TestoMotivo(Motivo motivo, bool arrivo);

// The average as the crew node shows it: three decimals at most, halves to the even digit, the
// locale's decimal separator, no trailing zeros.
QString TestoMedia(float media);

// Whether the current event has a done test. Throws db::Errore.
bool EsisteProvaSvolta();

// Progress of a search: the label text ("Calcolo Medie... 40%") and the bar's value and maximum.
using AvanzamentoRicerca = std::function<void(const QString &etichetta, int valore, int massimo)>;

// Every suspect record of the current event's done tests, by crew number and running order. The
// event is scored once in memory: each crew's average and each record's penalty come from the
// same rules as MediaPenalita and PenalitaProva, without a query per crew or record. Throws
// db::Errore (also when the event's parameters do not allow a penalty).
std::vector<EquipaggioSospetto> CercaTempiMancanti(const AvanzamentoRicerca &avanzamento = {});

// The keys to look for, in order, to put the selection back on the node remembered before a
// search, or on its nearest ancestor still listed: a record's node, then its test's, then its
// crew's. Empty for "" (the first crew node is chosen then).
QStringList ChiaviRipristino(const QString &ricordata);
