#pragma once
// The description of a printed report: bands printed in a fixed order, each with its controls
// placed in twips. Layouts are built fresh for every printing, so a label that one printing
// rewrote never shows in the next.

#include <QList>
#include <QString>
#include <stdexcept>

namespace report {

// A failure of the report layer itself (a band or label the routine addresses is missing, a
// bound field is not in the data): shown to the user like a database error, with its number.
class ErroreReport : public std::runtime_error {
public:
    ErroreReport(int numero, const QString &descrizione);
    int numero() const { return numero_; }
    const QString &descrizione() const { return descrizione_; }

    static constexpr int BandaMancante = 1;
    static constexpr int ControlloMancante = 2;
    static constexpr int CampoMancante = 3;

private:
    int numero_;
    QString descrizione_;
};

struct Carattere {
    QString famiglia = QStringLiteral("Arial");
    double punti = 9.75;
    bool grassetto = false;
    bool corsivo = false;

    bool operator==(const Carattere &) const = default;
};

// The family the printed page really uses: the layouts name Arial, which this platform prints
// with the metric-compatible Liberation Sans.
QString FamigliaStampa(const QString &famiglia);

enum class Allineamento { Sinistra, Centro, Destra };

enum class TipoControllo {
    Etichetta, // fixed caption, which the routine may replace
    Campo,     // the value of a column of the current row
    Somma,     // in a group footer: the sum of a child column over the group
    Linea,     // a rule from (sinistra, alto) to (sinistra + larghezza, alto + altezza)
};

struct Controllo {
    TipoControllo tipo = TipoControllo::Etichetta;
    QString nome;
    QString testo; // the caption of a label, the column of a field or sum
    int sinistra = 0, alto = 0, larghezza = 0, altezza = 0;
    Carattere carattere;
    Allineamento allineamento = Allineamento::Sinistra;
    bool cresce = false; // grows downwards to fit its text
};

enum class TipoBanda {
    IntestazioneReport,
    IntestazionePagina,
    IntestazioneGruppo,
    Dettaglio,
    PiedeGruppo,
    PiedePagina,
    PiedeReport,
};

enum class Interruzione { Nessuna, Prima, Dopo };

struct Banda {
    TipoBanda tipo = TipoBanda::Dettaglio;
    QString nome;
    int altezza = 0;
    QList<Controllo> controlli;
    Interruzione interruzione = Interruzione::Nessuna;
};

enum class Orientamento { Verticale, Orizzontale };

struct Layout {
    QString nome;
    int larghezza = 0;
    Orientamento orientamento = Orientamento::Verticale;
    QString didascalia; // the title of the preview window
    QString titolo;     // the report's title (the print job's name)
    QList<Banda> bande;

    // Band and control names are matched without regard to case, as the layouts were addressed.
    Banda &banda(const QString &nome);
    const Banda *bandaDiTipo(TipoBanda tipo) const;
    bool raggruppato() const { return bandaDiTipo(TipoBanda::IntestazioneGruppo) != nullptr; }
    // Replaces the caption of a label; throws ErroreReport when the band or label is missing.
    void impostaEtichetta(const QString &nomeBanda, const QString &nomeControllo,
                          const QString &testo);
};

} // namespace report
