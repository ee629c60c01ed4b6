#pragma once
// The tests of a stored event, as the test editor changes them, with the chaining kept by the
// same rule the wizard follows; a new test gives every crew of the event an empty timing record.
// Each change is one transaction: the test, the tests whose chaining follows it and the records.

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class RigaSql;

// A test as typed or listed: every cell as the window shows it.
struct ProvaNuova {
    QString tipo;         // "PA", "PM", "CO"
    QString nome;
    QString localita;
    QString tempo;        // "hh:mm:ss", stored unchanged
    QString data;         // "dd/mm/yyyy"; stored only when it names a real day
    QString concatenata;  // "SI" or "NO"
};

struct ProvaElencata {
    qint32 id = 0;
    ProvaNuova prova;  // concatenata "SI" when ConA is not 0
};

// The event's tests in running order (ascending IDPro); a missing day or place reads "".
QList<ProvaElencata> ElencoProve(qint32 idMan);

// Name, place, imposed time, kind, and the day only when it is a real day (so an update keeps the
// stored day).
void ScriviProva(RigaSql &riga, const ProvaNuova &prova);

// Why the test cannot be written after the tests of kinds tipiPrecedenti (running order), in the
// order the windows check: no imposed time typed, then the chaining. nullopt when it can.
enum class CampoProva { Tempo, Concatenazione };
struct RifiutoProva {
    QString testo;
    CampoProva campo;
};
std::optional<RifiutoProva> ControllaProva(const ProvaNuova &prova, const QStringList &tipiPrecedenti);
// The kinds of the first n tests of elenco.
QStringList TipiPrecedenti(const QList<ProvaElencata> &elenco, qsizetype n);

// Adds the test last in running order, chained (when asked) by the rule, with an empty timing
// record for each crew of the event; returns the new IDPro.
qint32 AggiungiProva(qint32 idMan, const ProvaNuova &prova);
// Changes the test; its chaining and the chaining of the first time control after it follow the
// rule. Throws db::Errore when the test is not one of the event's.
void ModificaProva(qint32 idMan, qint32 idPro, const ProvaNuova &prova);
// Deletes the test (its timing records go with it) and unchains the test after it when that one
// was chained to it.
void EliminaProva(qint32 idMan, qint32 idPro);
