#pragma once
// The scoring rules of an event as pure computation on rows already read. The routines that score
// one crew at a time and the whole-event engine both read their rows with the readers below and
// score them here, so the two paths cannot drift apart.

#include "shell/tempi.h"

#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <optional>

namespace db {
class LetturaDiretta;
}

// How finely a kind of test is timed. Codes are compared as exact text: "sec" is no code.
enum class Precisione { Minuto, Secondo, Decimo, Centesimo, Nessuna };

Precisione PrecisioneDaCodice(const QString &codice);
// MIN 0, SEC 1, DEC 2, CEN 3; no code ranks like MIN.
int RangoPrecisione(Precisione p);
// A time text cut to the precision, counting from its first character; no code gives "".
QString TagliaPrecisione(const QString &orario, Precisione p);

// The three kinds, compared as exact text; any other text scores nothing.
enum class TipoProva { PA, PM, CO, Altro };
TipoProva TipoDaTesto(const QString &tip);

// One parameter set: precision and points per unit by kind (indexed by TipoProva), and the cap.
struct SerieParametri {
    Precisione pre[3] = {Precisione::Nessuna, Precisione::Nessuna, Precisione::Nessuna};
    qint32 penUni[3] = {0, 0, 0};
    qint32 penMax = 0;
};

struct ParametriPunteggio {
    SerieParametri asi;
    // A copy of the ASI set unless the event scores crews without homologation on their own.
    SerieParametri nonAsi;
    bool penMaxAtt = false;
    bool penProNonSvo = false;
    bool asiENonAsi = false;
    bool fatAnn = false;
    bool fatNoASI = false;
    double numPenProNonSvo = 0;
    double numFatNoASI = 0;
    // Why test penalties cannot be computed (a field of a set in use without a value, or out of
    // range), with its error number; empty when they can.
    QString difetto;
    int numeroDifetto = 0;

    const SerieParametri &serie(bool asi) const { return asi ? this->asi : nonAsi; }
};

struct DatiProva {
    qint32 idPro = 0;
    Centesimi imposto = 0;
    TipoProva tipo = TipoProva::Altro;
    QString dat;
    bool svolta = false;
};

// A timing record; a time is missing when its field is Null or "" (a text of blanks is present).
struct DatiRilevamento {
    qint32 idRil = 0;
    qint32 idEqu = 0;
    qint32 idPro = 0;
    Centesimi par = 0;
    Centesimi arr = 0;
    bool haPar = false;
    bool haArr = false;
    double penAgg = 0;

    bool completo() const { return haPar && haArr; }
};

// A stored time as a search for missing times tells it: Null, a text of nothing or of blanks,
// or a time.
enum class StatoOrario : quint8 { Nullo, Vuoto, Presente };

struct DatiEquipaggio {
    qint32 idEqu = 0;
    // The number as the file holds it: a whole number of any size, or a text another tool or an
    // edited copy stored. It goes into every output as it is; the crew is found by idEqu.
    QVariant num;
    bool asi = false;
    std::optional<qint16> anno; // nullopt when the vehicle year is missing
    qint32 idGru = 0;
    qint32 idSqu = 0;
    bool esc = false;
    QString motEsc, cog, nom, cogNav, nomNav, mar, mod, ses, sesNav;
};

// A crew number as the outputs print it: as stored, nothing for none.
QString TestoNumero(const QVariant &num);
// The order of two crew numbers as an ORDER BY Num gives it: numbers by value, then texts.
bool NumeroPrima(const QVariant &a, const QVariant &b);

// The columns each reader expects, in this order, from its first column on. The names do not
// clash between Prove, Rilevamenti and Equipaggi, so they serve joins as they stand.
extern const QString ColonneParametri;
extern const QString ColonneProva;
extern const QString ColonneRilevamento;
extern const QString ColonneEquipaggio;

ParametriPunteggio ParametriDaRiga(const QSqlQuery &q);
DatiProva ProvaDaRiga(const QSqlQuery &q, int primo = 0);
DatiProva ProvaDaRiga(const db::LetturaDiretta &q, int primo = 0);
DatiRilevamento RilevamentoDaRiga(const QSqlQuery &q, int primo = 0);
DatiRilevamento RilevamentoDaRiga(const db::LetturaDiretta &q, int primo = 0);
DatiEquipaggio EquipaggioDaRiga(const QSqlQuery &q, int primo = 0);
DatiEquipaggio EquipaggioDaRiga(const db::LetturaDiretta &q, int primo = 0);

// The current event's scoring parameters. Throws db::Errore when the event has no row.
ParametriPunteggio LeggiParametri(qint32 idMan);

// Imposed time minus elapsed time, in hundredths: positive when the crew was early. A missing
// record or time counts as 0.
Centesimi Scarto(const DatiProva &prova, const DatiRilevamento *ril);

// The penalty of one test without its additional penalty, for a crew scored with the ASI set
// (asi) or the other one. The parameters must have no difetto.
double PenalitaNetta(const ParametriPunteggio &p, const DatiProva &prova,
                     const DatiRilevamento *ril, bool asi);

struct EsitoCoefficiente {
    double valore = 0;
    bool errore = false; // the crew's data do not allow the coefficient; valore is a fallback
};

// fatGruppo is the Fat of the crew's group row (nullopt when the row is missing or Fat is Null);
// it is looked at only when the crew has a group.
EsitoCoefficiente Coefficiente(const ParametriPunteggio &p, const DatiEquipaggio &e,
                               std::optional<double> fatGruppo);

// The day of a daily sum as the tests store it ("5/3/2024" and "5/3/24" give "05/03/2024");
// nullopt when the text is not an Italian date.
std::optional<QString> DataDelGiorno(const QString &giorno);

// The failures of the scoring routines reach callers as db::Errore, like any database failure,
// with these numbers.
namespace errore_punteggio {
inline constexpr int RigaMancante = 3021;
inline constexpr int ValoreMancante = 94;
inline constexpr int FuoriIntervallo = 6;
inline constexpr int DataNonValida = 13;
} // namespace errore_punteggio
