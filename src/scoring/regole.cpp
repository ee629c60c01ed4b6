#include "scoring/regole.h"

#include "shell/db.h"
#include "shell/valori_letti.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>
#include <QVariant>
#include <cmath>
#include <cstdlib>
#include <limits>

const QString ColonneParametri = QStringLiteral(
    "PrePA,PrePM,PreCO,PenUniPA,PenUniPM,PenUniCO,PenMax,"
    "PrePANoASI,PrePMNoASI,PreCONoASI,PenUniPANoASI,PenUniPMNoASI,PenUniCONoASI,PenMaxNoASI,"
    "PenMaxAtt,PenProNonSvo,NumPenProNonSvo,ASIeNONASI,FatAnn,FatNoASI,NumFatNoASI");
const QString ColonneProva = QStringLiteral("IDPro,Tem,Tip,Dat,Svo");
const QString ColonneRilevamento = QStringLiteral("IDRil,IDEqu_FK,IDPro_FK,TPar,TArr,PenAgg");
const QString ColonneEquipaggio = QStringLiteral(
    "IDEqu,Num,Ann,IDGru_FK,IDSqu_FK,Omo,Esc,MotEsc,Cog,Nom,CogNav,NomNav,Mar,Mod,Ses,SesNav");

namespace {

const char *const nomiSerie[] = {"PrePA", "PrePM", "PreCO", "PenUniPA", "PenUniPM", "PenUniCO",
                                 "PenMax"};

void segnaDifetto(ParametriPunteggio &p, int numero, const QString &campo)
{
    if (!p.difetto.isEmpty()) return;
    p.numeroDifetto = numero;
    p.difetto = (numero == errore_punteggio::ValoreMancante
                     ? QStringLiteral("Valore mancante nel campo ")
                     : QStringLiteral("Valore fuori intervallo nel campo "))
                + campo;
}

// Points and caps are whole numbers: a stored fraction goes to the nearest one, a half to the
// even one (the default rounding mode of nearbyint).
qint32 intero(ParametriPunteggio &p, const QVariant &v, const QString &campo)
{
    const double r = std::nearbyint(v.toDouble());
    if (!(r >= std::numeric_limits<qint32>::min() && r <= std::numeric_limits<qint32>::max())) {
        segnaDifetto(p, errore_punteggio::FuoriIntervallo, campo);
        return 0;
    }
    return qint32(r);
}

// The seven fields of a set from column primo on; suffisso names them in a defect.
SerieParametri serieDa(ParametriPunteggio &p, const QSqlQuery &q, int primo,
                       const QString &suffisso)
{
    SerieParametri s;
    for (int i = 0; i < 7; ++i) {
        const QVariant v = q.value(primo + i);
        const QString campo = QLatin1String(nomiSerie[i]) + suffisso;
        // A cap left unset while it is off is no fault: it counts as 0.
        if (v.isNull() && i < 6) {
            segnaDifetto(p, errore_punteggio::ValoreMancante, campo);
            continue;
        }
        if (i < 3) s.pre[i] = PrecisioneDaCodice(v.toString());
        else if (i < 6) s.penUni[i - 3] = intero(p, v, campo);
        else s.penMax = intero(p, v, campo);
    }
    return s;
}

bool vero(const QVariant &v) { return v.toInt() != 0; }

// A time field: missing when Null or "".
void orario(const QVariant &v, Centesimi &valore, bool &presente)
{
    const QString t = v.toString();
    presente = !v.isNull() && !t.isEmpty();
    valore = presente ? OrarioInCentesimi(t) : 0;
}

} // namespace

Precisione PrecisioneDaCodice(const QString &codice)
{
    if (codice == QLatin1String("MIN")) return Precisione::Minuto;
    if (codice == QLatin1String("SEC")) return Precisione::Secondo;
    if (codice == QLatin1String("DEC")) return Precisione::Decimo;
    if (codice == QLatin1String("CEN")) return Precisione::Centesimo;
    return Precisione::Nessuna;
}

int RangoPrecisione(Precisione p)
{
    switch (p) {
    case Precisione::Secondo: return 1;
    case Precisione::Decimo: return 2;
    case Precisione::Centesimo: return 3;
    case Precisione::Minuto:
    case Precisione::Nessuna: break;
    }
    return 0;
}

QString TagliaPrecisione(const QString &orario, Precisione p)
{
    switch (p) {
    case Precisione::Minuto: return orario.left(6) + QStringLiteral("00:00");
    case Precisione::Secondo: return orario.left(9) + QStringLiteral("00");
    case Precisione::Decimo: return orario.left(10) + QStringLiteral("0");
    case Precisione::Centesimo: return orario;
    case Precisione::Nessuna: break;
    }
    return QString();
}

TipoProva TipoDaTesto(const QString &tip)
{
    if (tip == QLatin1String("PA")) return TipoProva::PA;
    if (tip == QLatin1String("PM")) return TipoProva::PM;
    if (tip == QLatin1String("CO")) return TipoProva::CO;
    return TipoProva::Altro;
}

ParametriPunteggio ParametriDaRiga(const QSqlQuery &q)
{
    ParametriPunteggio p;
    p.asi = serieDa(p, q, 0, QString());
    p.penMaxAtt = vero(q.value(14));
    p.penProNonSvo = vero(q.value(15));
    p.numPenProNonSvo = q.value(16).toDouble();
    p.asiENonAsi = vero(q.value(17));
    p.fatAnn = vero(q.value(18));
    p.fatNoASI = vero(q.value(19));
    // The stored number itself: a fraction such as 2.5 keeps its decimals.
    p.numFatNoASI = q.value(20).toDouble();
    p.nonAsi = p.asiENonAsi ? serieDa(p, q, 7, QStringLiteral("NoASI")) : p.asi;
    return p;
}

namespace {

// A test and a crew are read through value(), which QtSql and a statement stepped on SQLite give
// alike: a whole-event read takes them from SQLite, the other readers from QtSql.
template <typename Righe>
DatiProva provaDa(const Righe &q, int primo)
{
    DatiProva d;
    d.idPro = q.value(primo).toInt();
    // Imposed times carry no hundredths.
    d.imposto = OrarioInCentesimi(q.value(primo + 1).toString() + QStringLiteral(":00"));
    d.tipo = TipoDaTesto(q.value(primo + 2).toString());
    d.dat = q.value(primo + 3).toString();
    d.svolta = vero(q.value(primo + 4));
    return d;
}

template <typename Righe>
DatiEquipaggio equipaggioDa(const Righe &q, int primo)
{
    DatiEquipaggio e;
    e.idEqu = q.value(primo).toInt();
    e.num = q.value(primo + 1);
    const QVariant ann = q.value(primo + 2);
    if (!ann.isNull()) e.anno = qint16(ann.toInt());
    e.idGru = q.value(primo + 3).toInt();
    e.idSqu = q.value(primo + 4).toInt();
    e.asi = !q.value(primo + 5).toString().trimmed().isEmpty();
    e.esc = vero(q.value(primo + 6));
    QString *testi[] = {&e.motEsc, &e.cog, &e.nom, &e.cogNav, &e.nomNav,
                        &e.mar,    &e.mod, &e.ses, &e.sesNav};
    for (int i = 0; i < 9; ++i) *testi[i] = q.value(primo + 7 + i).toString();
    return e;
}

} // namespace

DatiProva ProvaDaRiga(const QSqlQuery &q, int primo) { return provaDa(q, primo); }
DatiProva ProvaDaRiga(const db::LetturaDiretta &q, int primo) { return provaDa(q, primo); }

namespace {

// A key and a number: through the value for QtSql, read in place when stepping on SQLite.
int intero(const QSqlQuery &q, int i) { return q.value(i).toInt(); }
int intero(const db::LetturaDiretta &q, int i) { return q.intero(i); }
// A reference to a test or a crew is the whole number stored; anything else (68.3, a text)
// refers to none (0), as the reads that find a record by its keys in SQL have it.
qint32 riferimento(const QSqlQuery &q, int i)
{
    const QVariant v = q.value(i);
    if (v.typeId() != QMetaType::LongLong && v.typeId() != QMetaType::Int) return 0;
    const qint64 n = v.toLongLong();
    return n >= std::numeric_limits<qint32>::min() && n <= std::numeric_limits<qint32>::max() ? qint32(n) : 0;
}
qint32 riferimento(const db::LetturaDiretta &q, int i) { return q.chiave(i).value_or(0); }
double reale(const QSqlQuery &q, int i) { return q.value(i).toDouble(); }
double reale(const db::LetturaDiretta &q, int i) { return q.reale(i); }

void orario(const QSqlQuery &q, int i, Centesimi &valore, bool &presente) { orario(q.value(i), valore, presente); }
// Read in place where it is the usual stored text: a whole-event read parses two for each record.
void orario(const db::LetturaDiretta &q, int i, Centesimi &valore, bool &presente)
{
    QLatin1StringView testo;
    if (!q.testoAscii(i, testo)) return orario(q.value(i), valore, presente);
    presente = !testo.isEmpty();
    valore = presente ? OrarioInCentesimi(testo) : 0;
}

template <typename Righe>
DatiRilevamento rilevamentoDa(const Righe &q, int primo)
{
    DatiRilevamento r;
    r.idRil = intero(q, primo);
    r.idEqu = riferimento(q, primo + 1);
    r.idPro = riferimento(q, primo + 2);
    orario(q, primo + 3, r.par, r.haPar);
    orario(q, primo + 4, r.arr, r.haArr);
    r.penAgg = reale(q, primo + 5);
    return r;
}

} // namespace

DatiRilevamento RilevamentoDaRiga(const QSqlQuery &q, int primo) { return rilevamentoDa(q, primo); }
DatiRilevamento RilevamentoDaRiga(const db::LetturaDiretta &q, int primo) { return rilevamentoDa(q, primo); }

DatiEquipaggio EquipaggioDaRiga(const QSqlQuery &q, int primo) { return equipaggioDa(q, primo); }
DatiEquipaggio EquipaggioDaRiga(const db::LetturaDiretta &q, int primo) { return equipaggioDa(q, primo); }

QString TestoNumero(const QVariant &num) { return num.isNull() ? QString() : num.toString(); }

bool NumeroPrima(const QVariant &a, const QVariant &b)
{
    // A reading gives whole numbers as 64 bits; a number made here may be an int.
    const auto letto = [](const QVariant &v) { return v.typeId() == QMetaType::Int ? QVariant(v.toLongLong()) : v; };
    return db::ConfrontaValori(letto(a), letto(b)) < 0;
}

ParametriPunteggio LeggiParametri(qint32 idMan)
{
    QSqlQuery q = db::esegui(
        QStringLiteral("SELECT %1 FROM Manifestazioni WHERE IDMan=?").arg(ColonneParametri),
        {idMan});
    if (!q.next())
        throw db::Errore(errore_punteggio::RigaMancante, QStringLiteral("Manifestazione non trovata"));
    return ParametriDaRiga(q);
}

Centesimi Scarto(const DatiProva &prova, const DatiRilevamento *ril)
{
    const Centesimi par = ril && ril->haPar ? ril->par : 0;
    const Centesimi arr = ril && ril->haArr ? ril->arr : 0;
    return prova.imposto - DifferenzaOrari(arr, par);
}

double PenalitaNetta(const ParametriPunteggio &p, const DatiProva &prova,
                     const DatiRilevamento *ril, bool asi)
{
    if (p.penProNonSvo && !(ril && ril->completo())) return p.numPenProNonSvo;
    const qint64 scarto = std::llabs(qint64(Scarto(prova, ril)));
    const SerieParametri &s = p.serie(asi);
    double pen = 0;
    if (prova.tipo != TipoProva::Altro) {
        const int k = int(prova.tipo);
        const qint32 punti = s.penUni[k];
        switch (s.pre[k]) {
        // In 64 bits: 1000 points on a deviation of hours overflows 32.
        case Precisione::Centesimo: pen = double(qint64(punti) * scarto); break;
        case Precisione::Decimo: pen = double(scarto) / 10 * punti; break;
        case Precisione::Secondo: pen = double(scarto) / 100 * punti; break;
        case Precisione::Minuto: pen = double(scarto) / 6000 * punti; break;
        case Precisione::Nessuna: break;
        }
    }
    if (p.penMaxAtt && pen > s.penMax) pen = s.penMax;
    return pen;
}

EsitoCoefficiente Coefficiente(const ParametriPunteggio &p, const DatiEquipaggio &e,
                               std::optional<double> fatGruppo)
{
    double base = 1;
    if (p.fatNoASI && !e.asi) {
        base = p.numFatNoASI;
    } else if (p.fatAnn) {
        // A missing year would give (0 - 1900) / 100 + 1 = -18: the crew keeps 1 and is reported.
        if (!e.anno || *e.anno == 0) return {1, true};
        base = (int(*e.anno) - 1900) / 100.0 + 1;
    }
    if (e.idGru == 0) return {base, false};
    if (!fatGruppo) return {base, true};
    return {base * (*fatGruppo == 0 ? 1 : *fatGruppo), false};
}

std::optional<QString> DataDelGiorno(const QString &giorno)
{
    // The Italian date forms: the short one with one or two digits for day and month and two or
    // four for the year, and the long ones with the month's name. A two-digit year falls in
    // 1930-2029, as the regional settings of the machines the events were typed on read it. Qt
    // would read it as 19yy first, and 29/02/1900 does not exist: the century is settled before
    // the date is built.
    static const QRegularExpression breve(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{2})$"));
    const QString testo = giorno.trimmed();
    if (const QRegularExpressionMatch m = breve.match(testo); m.hasMatch()) {
        const int aa = m.captured(3).toInt();
        const QDate d(aa < 30 ? 2000 + aa : 1900 + aa, m.captured(2).toInt(), m.captured(1).toInt());
        if (!d.isValid()) return std::nullopt;
        return d.toString(QStringLiteral("dd/MM/yyyy"));
    }
    static const QStringList forme{QStringLiteral("d/M/yyyy"), QStringLiteral("d MMMM yyyy"),
                                   QStringLiteral("dddd d MMMM yyyy")};
    const QLocale italiano(QLocale::Italian, QLocale::Italy);
    for (const QString &forma : forme) {
        const QDate d = italiano.toDate(testo, forma);
        if (d.isValid()) return d.toString(QStringLiteral("dd/MM/yyyy"));
    }
    return std::nullopt;
}
