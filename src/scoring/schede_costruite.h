#pragma once
// The rows of the score-card table Schede as a build makes them, kept in memory for the readers
// that follow the build at once (the printed cards, the site's pages): at the largest event they
// are 300,000 rows, which a reader would otherwise wait for twice, written and read back. Every
// value is the one a reading of Schede gives (db::ValoreRestituito), and the crews come in the order
// of their numbers as Schede holds them, so the cards print what a read of the table would.
// A row is the crew's values, its test's and the crew's own in that test; the crew's times and
// penalties are held packed (a time as its few bytes, a duration as hundredths), so the cards
// cost a fraction of their QVariants.

#include "shell/tempi.h"

#include <QSqlDatabase>
#include <QVariant>
#include <array>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace db {
class LetturaDiretta;
class ScritturaDiretta;
} // namespace db

class SchedeCostruite {
public:
    // The columns of Schede a reader takes, by what they belong to.
    enum Colonna {
        // the crew's, the same on each of its rows
        Num, Con, Nav, Vei, IDGru, FatAnnAtt, ASI, PosAss, PosGru, PosASIoNoASI, Cil, Ann, FatAnn,
        FatGru, NomGru,
        // the test's
        NomPro, IDPro, TImp,
        // the crew's in the test
        TPar, TArr, PenAgg, Net, TSca, Pen,
        NumeroColonne
    };
    static constexpr int ColonneEquipaggio = NomPro;
    static constexpr int ColonneProva = TPar - NomPro;
    static constexpr int ColonneRiga = NumeroColonne - ColonneEquipaggio;

    // The name of a column in Schede.
    static const char *nome(Colonna c);

    // A text of up to 15 ASCII bytes held in place; anything else is marked: Null, or a value
    // kept aside.
    struct Testo {
        std::array<char, 15> byte;
        qint8 lunghezza; // -1 Null, -2 aside (its place in the first bytes)
    };
    // A crew's record of a test as the cards take it from Rilevamenti.
    struct Rilevato {
        Testo tPar, tArr;
        double penAgg; // a marked NaN: Null, or a value aside
    };
    // The record where a read of TPar, TArr and PenAgg stands, from column primo on.
    Rilevato leggi(const db::LetturaDiretta &q, int primo);
    static Rilevato nessuno();
    // A time as the card reads it: none (Null or blanks) is midnight.
    Centesimi orario(const Testo &t) const;

    // Tests first, in the order of each card; then each crew with its rows, test by test.
    void aggiungiProva(const std::array<QVariant, ColonneProva> &valori);
    // Room for that many crews' rows, once the tests are in.
    void riserva(qsizetype equipaggi);
    // Crews in ascending order of their numbers as Schede holds them (NumeroLetto and
    // db::ConfrontaValori), those of equal numbers in the order a read should give them.
    void aggiungiEquipaggio(const std::array<QVariant, ColonneEquipaggio> &valori);
    void aggiungiRiga(const Rilevato &r, Centesimi net, Centesimi scarto, double pen);
    // A crew number as Schede holds it.
    static QVariant NumeroLetto(const QVariant &num);

    qsizetype equipaggi() const { return qsizetype(equipaggi_.size()); }
    qsizetype prove() const { return qsizetype(prove_.size()); }
    // Row r is test r % prove() of crew r / prove().
    qsizetype righe() const { return qsizetype(righe_.size()); }
    // The row a read of Schede ordered by crew number and test gives in place i: the rows of
    // crews of equal numbers come test by test, crew after crew.
    qsizetype rigaLetta(qsizetype i) const { return ordine_.empty() ? i : ordine_[size_t(i)]; }
    // The first crew of the run of crews of equal numbers that crew e belongs to, and the end of
    // the run.
    std::pair<qsizetype, qsizetype> pari(qsizetype e) const;
    QVariant valore(qsizetype riga, Colonna c) const;
    // A time of the crew's in a test held as ASCII bytes (TPar, TArr), or a duration (Net,
    // TSca) written in spazio: false when the value is not such a text, and valore() gives it.
    bool testoAscii(qsizetype riga, Colonna c, QLatin1StringView &testo, std::array<char, 64> &spazio) const;
    // A penalty (PenAgg, Pen) that is a double; nullopt for anything else, which valore() gives.
    std::optional<double> numero(qsizetype riga, Colonna c) const;
    // A crew's value, without the row.
    const QVariant &diEquipaggio(qsizetype equipaggio, Colonna c) const { return equipaggi_[size_t(equipaggio)][c]; }

    // Binds row r's own and its test's values (NomPro to Pen, in the order of the columns) from
    // parameter primo on; the durations are written in the two spaces, which must last until
    // the statement has run, as must the cards.
    void legaRiga(db::ScritturaDiretta &ins, int primo, qsizetype r, std::array<char, 64> &net,
                  std::array<char, 64> &scarto) const;

    // Schede emptied and written again with the cards, in their order, in one transaction on the
    // connection given (a savepoint of one already open there); avanzamento is told the rows
    // written. Throws db::Errore, Schede then as it was.
    void scriviTabella(QSqlDatabase conn, const std::function<void(int fatte, int totale)> &avanzamento = {}) const;

    // Cards a caller has written into Schede by itself: there is nothing to write, and readers
    // read the table.
    static std::shared_ptr<const SchedeCostruite> GiaNellaTabella();
    bool giaNellaTabella() const { return giaNellaTabella_; }

private:
    struct Riga {
        Rilevato rilevato;
        double pen;
        Centesimi net, scarto;
    };
    static QVariant riletto(const QVariant &v, int colonna);
    Testo impacchettaTesto(const QVariant &v, int colonna);
    double impacchettaReale(const QVariant &v, int colonna);
    QVariant testoLetto(const Testo &t) const;
    QVariant realeLetto(double d) const;
    void legaTesto(db::ScritturaDiretta &ins, int n, const Testo &t) const;
    void legaReale(db::ScritturaDiretta &ins, int n, double d) const;

    std::vector<std::array<QVariant, ColonneProva>> prove_;
    std::vector<std::array<Testo, 2>> testiProve_; // NomPro and TImp packed, for the writes
    std::vector<std::array<QVariant, ColonneEquipaggio>> equipaggi_;
    std::vector<Riga> righe_;
    std::vector<QVariant> aParte_;
    // The first crew of each run of crews of equal numbers, by crew; the rows in read order,
    // empty while every number is its own.
    std::vector<qint32> primoPari_;
    std::vector<qint32> ordine_;
    bool giaNellaTabella_ = false;
};

// Schede written with the cards (scriviTabella) on a connection of its own in another thread,
// from construction until attendi(); the write holds a ScritturaAParte, so the file is not closed
// under it. Meanwhile the caller holds no read of the database open (the write would wait for it
// at SQLite's lock); a read of the GUI thread made meanwhile waits there until the write ends,
// however long its transaction holds the file (ScritturaAParte).
// What a wait for that write says it waits for.
inline constexpr const char *TestoScritturaSchede = "Scrittura delle Schede Individuali nell'Archivio in Corso...";
class ScritturaTabellaSchede {
public:
    explicit ScritturaTabellaSchede(std::shared_ptr<const SchedeCostruite> schede);
    // Waits for the write, keeping a failure to itself.
    ~ScritturaTabellaSchede();
    ScritturaTabellaSchede(const ScritturaTabellaSchede &) = delete;
    ScritturaTabellaSchede &operator=(const ScritturaTabellaSchede &) = delete;
    // Waits for the write; throws db::Errore when it failed (Schede then as it was).
    void attendi();

private:
    std::shared_ptr<const SchedeCostruite> schede_;
    std::exception_ptr errore_;
    std::thread filo_;
};
