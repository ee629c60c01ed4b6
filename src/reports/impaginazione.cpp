#include "reports/impaginazione.h"

#include "reports/misura_testo.h"

#include <QHash>
#include <QVarLengthArray>
#include <algorithm>

namespace report {

const TestoPosizionato *Pagina::trova(const QString &controllo) const
{
    for (const TestoPosizionato &t : testi)
        if (t.controllo.compare(controllo, Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}

QStringList Pagina::testiDi(const QString &controllo) const
{
    QList<const TestoPosizionato *> trovati;
    for (const TestoPosizionato &t : testi)
        if (t.controllo.compare(controllo, Qt::CaseInsensitive) == 0) trovati << &t;
    std::stable_sort(trovati.begin(), trovati.end(), [](auto *a, auto *b) {
        return a->rettangolo.top() < b->rettangolo.top();
    });
    QStringList out;
    for (auto *t : trovati) out << t->testo;
    return out;
}

namespace {

// What a band shows for one row: the row of a detail or group header, the parent and its
// children in a group footer, nothing in the page bands. A packed group gives its children in
// place: a detail shows child figlio of compatto, a group band sums compatto's children.
struct Contesto {
    const Riga *riga = nullptr;
    const QList<Riga> *figli = nullptr;
    const GruppoCompatto *compatto = nullptr;
    qsizetype figlio = -1;
};

// A band made ready for one row: its height after growing and its content relative to its top.
struct BandaPronta {
    const Banda *banda = nullptr;
    int altezza = 0;
    QList<TestoPosizionato> testi;
    QList<QLine> linee;
    QList<bool> etichette; // per text: a label (page-number placeholders are filled only there)
};

[[noreturn]] void campoMancante(const QString &nome)
{
    throw ErroreReport(ErroreReport::CampoMancante,
                       QStringLiteral("Campo '%1' non trovato nei dati").arg(nome));
}

const QVariant &campo(const Riga &riga, const QString &nome)
{
    const QVariant *v = riga.valore(nome);
    if (!v) campoMancante(nome);
    return *v;
}

// Prepares the bands of one layout. The texts of a report repeat (the same test, the same
// caption on every card): what a control makes of a text, fitted and measured, is kept, so each
// distinct text is shaped once rather than once per row. The layout must outlive it.
class Preparatore {
public:
    // With soloAltezza the band is only measured: texts are formatted only where they make a
    // control grow, and nothing is placed.
    BandaPronta prepara(const Banda &banda, const Contesto &ctx, bool soloAltezza)
    {
        if (soloAltezza && ctx.compatto && ctx.figlio >= 0) return misuraFiglio(banda, ctx);
        return componi(banda, ctx, soloAltezza);
    }

private:
    BandaPronta componi(const Banda &banda, const Contesto &ctx, bool soloAltezza)
    {
        BandaPronta p;
        p.banda = &banda;
        const qsizetype n = banda.controlli.size();
        QVarLengthArray<const Adattato *, 32> testi(n, nullptr);
        QVarLengthArray<int, 32> crescita(n, 0);
        for (qsizetype i = 0; i < n; ++i) {
            const Controllo &c = banda.controlli.at(i);
            if (c.tipo == TipoControllo::Linea) continue;
            const bool conTesto = !soloAltezza || c.cresce;
            const QString testo = testoControllo(c, ctx, conTesto);
            if (!conTesto) continue;
            testi[i] = &adatta(c, testo);
            if (c.cresce) crescita[i] = testi[i]->crescita;
        }
        // A control that grows pushes down what stands below it; the band grows by the most that
        // any control's bottom moved.
        QVarLengthArray<int, 32> spinta(n, 0);
        int extra = 0;
        for (qsizetype i = 0; i < n; ++i) {
            const Controllo &c = banda.controlli.at(i);
            for (qsizetype g = 0; g < n; ++g) {
                const Controllo &cg = banda.controlli.at(g);
                if (g != i && crescita[g] > 0 && cg.alto + cg.altezza <= c.alto)
                    spinta[i] = qMax(spinta[i], crescita[g]);
            }
            extra = qMax(extra, spinta[i] + crescita[i]);
        }
        p.altezza = banda.altezza + extra;
        if (soloAltezza) return p;
        for (qsizetype i = 0; i < n; ++i) {
            const Controllo &c = banda.controlli.at(i);
            const int alto = c.alto + spinta[i];
            if (c.tipo == TipoControllo::Linea) {
                // A rule down to the band's foot follows the band when it grows (the column grid).
                int basso = c.alto + c.altezza;
                basso = (c.altezza > 0 && basso >= banda.altezza) ? p.altezza : basso + spinta[i];
                p.linee << QLine(c.sinistra, alto, c.sinistra + c.larghezza, basso);
                continue;
            }
            TestoPosizionato t;
            t.banda = banda.nome;
            t.controllo = c.nome;
            t.testo = testi[i]->testo.testo;
            const int abbassa = testi[i]->testo.abbassa;
            t.rettangolo = QRect(c.sinistra, alto + abbassa, c.larghezza, c.altezza + crescita[i] - abbassa);
            t.carattere = testi[i]->testo.carattere;
            t.allineamento = c.allineamento;
            p.testi << t;
            p.etichette << (c.tipo == TipoControllo::Etichetta);
        }
        return p;
    }

    // The height of a packed row's band follows from the value of its one growing field (when
    // it has one): the rows of a long report repeat a handful of those, so each is measured
    // once, and the band's other fields are looked up once per set of column names.
    struct Misure {
        const void *origine = nullptr;
        QStringList nomi;
        qsizetype colonna = -1; // of the growing field
        bool altra = false;     // something else grows: every row is measured
        QHash<qint32, int> altezze;
    };

    BandaPronta misuraFiglio(const Banda &banda, const Contesto &ctx)
    {
        const GruppoCompatto &g = *ctx.compatto;
        Misure &m = misure_[&banda];
        if (m.origine != g.origine() || m.nomi != g.nomiFigli) {
            Misure nuove;
            for (const Controllo &c : banda.controlli) {
                if (c.tipo == TipoControllo::Campo) {
                    const qsizetype pos = colonna(g, c); // a missing field fails here, as always
                    if (c.cresce) {
                        nuove.altra = nuove.altra || nuove.colonna >= 0;
                        nuove.colonna = pos;
                    }
                } else if (c.cresce && c.tipo != TipoControllo::Linea) {
                    nuove.altra = true;
                }
            }
            nuove.origine = g.origine();
            nuove.nomi = g.nomiFigli;
            m = std::move(nuove);
        }
        if (m.altra) return componi(banda, ctx, true);
        const qint32 chiave = m.colonna < 0 ? -1 : g.indice(ctx.figlio, m.colonna);
        auto it = m.altezze.constFind(chiave);
        if (it == m.altezze.constEnd()) {
            if (m.altezze.size() >= MassimoTestiPerControllo) m.altezze.clear();
            it = m.altezze.insert(chiave, componi(banda, ctx, true).altezza);
        }
        BandaPronta p;
        p.banda = &banda;
        p.altezza = *it;
        return p;
    }

    struct Adattato {
        TestoAdattato testo;
        int crescita = 0; // how far a control that grows grows for it
    };

    // A report with hundreds of thousands of distinct figures keeps only the latest of them.
    static constexpr qsizetype MassimoTestiPerControllo = 4096;

    const Adattato &adatta(const Controllo &c, const QString &testo)
    {
        QHash<QString, Adattato> &fatti = adattati_[&c];
        auto it = fatti.constFind(testo);
        if (it != fatti.constEnd()) return *it;
        if (fatti.size() >= MassimoTestiPerControllo) fatti.clear();
        Adattato a{AdattaTesto(c, testo)};
        if (c.cresce)
            a.crescita = qMax(0, AltezzaTesto(a.testo.carattere, c.larghezza, a.testo.testo) - c.altezza);
        return *fatti.insert(testo, std::move(a));
    }

    // The position of a column among a packed group's children; the groups of one query share
    // their names, so the positions are found once per control.
    qsizetype colonna(const GruppoCompatto &g, const Controllo &c)
    {
        if (g.nomiFigli != nomiColonne_) {
            nomiColonne_ = g.nomiFigli;
            colonne_.clear();
        }
        auto it = colonne_.constFind(&c);
        if (it == colonne_.constEnd()) {
            qsizetype pos = -1;
            for (qsizetype i = 0; i < g.nomiFigli.size() && pos < 0; ++i)
                if (g.nomiFigli.at(i).compare(c.testo, Qt::CaseInsensitive) == 0) pos = i;
            it = colonne_.insert(&c, pos);
        }
        if (*it < 0) campoMancante(c.testo);
        return *it;
    }

    // The text of a control; with conTesto false only what it needs is looked up (a missing
    // field fails all the same) and the text is not formatted.
    QString testoControllo(const Controllo &c, const Contesto &ctx, bool conTesto)
    {
        switch (c.tipo) {
        case TipoControllo::Etichetta:
            return c.testo;
        case TipoControllo::Campo:
            if (ctx.riga) {
                const QVariant &v = campo(*ctx.riga, c.testo);
                return conTesto ? TestoValore(v) : QString();
            }
            if (ctx.compatto && ctx.figlio >= 0) {
                const qsizetype pos = colonna(*ctx.compatto, c);
                return conTesto ? TestoValore(ctx.compatto->valore(ctx.figlio, pos)) : QString();
            }
            return QString();
        case TipoControllo::Somma: {
            double somma = 0;
            if (ctx.figli) {
                for (const Riga &r : *ctx.figli) somma += campo(r, c.testo).toDouble();
            } else if (ctx.compatto && ctx.figlio < 0 && ctx.compatto->numeroFigli > 0) {
                const qsizetype pos = colonna(*ctx.compatto, c);
                if (conTesto)
                    for (qsizetype f = 0; f < ctx.compatto->numeroFigli; ++f)
                        somma += ctx.compatto->valore(f, pos).toDouble();
            }
            return conTesto ? TestoValore(somma) : QString();
        }
        case TipoControllo::Linea:
            break;
        }
        return QString();
    }

    QHash<const Controllo *, QHash<QString, Adattato>> adattati_;
    QHash<const Banda *, Misure> misure_;
    QStringList nomiColonne_;
    QHash<const Controllo *, qsizetype> colonne_;
};

// An empty band of no height prints nothing: it must not carry a pending page break onto a page
// of its own (a report footer after a card that breaks the page).
bool stampabile(const Banda *b)
{
    return b && !(b->altezza == 0 && b->controlli.isEmpty() && b->interruzione == Interruzione::Nessuna);
}

} // namespace

// The layout and the data of a report, the bands they print in order ("emissions": the details
// and group bands, then the report footer) and the first emission of each page.
class MotorePagine {
public:
    MotorePagine(const Layout &layout, const QList<Riga> &righe) : layout_(layout), righe_(righe)
    {
        emissioni_ = righe.size() + 1;
    }
    MotorePagine(const Layout &layout, const QList<Gruppo> &gruppi)
        : layout_(layout), gruppi_(gruppi), raggruppato_(true)
    {
        contaEmissioni([&](qsizetype g) { return gruppi.at(g).figli.size(); }, gruppi.size());
    }
    MotorePagine(const Layout &layout, const QList<GruppoCompatto> &gruppi)
        : layout_(layout), compatti_(gruppi), raggruppato_(true)
    {
        contaEmissioni([&](qsizetype g) { return gruppi.at(g).numeroFigli; }, gruppi.size());
    }

    static DocumentoReport documento(std::shared_ptr<MotorePagine> motore);

    qsizetype pagine() const { return inizi_.size(); }
    Pagina pagina(qsizetype i) const;

private:
    class Impaginatore;

    // The band of emission k and what it shows; -1 is the report header.
    std::pair<const Banda *, Contesto> emissione(qsizetype k) const
    {
        if (k < 0) return {layout_.bandaDiTipo(TipoBanda::IntestazioneReport), {}};
        if (k == emissioni_ - 1) return {layout_.bandaDiTipo(TipoBanda::PiedeReport), {}};
        if (!raggruppato_) return {layout_.bandaDiTipo(TipoBanda::Dettaglio), {&righe_.at(k), nullptr}};
        const auto dopo = std::upper_bound(primaDelGruppo_.begin(), primaDelGruppo_.end(), k);
        const qsizetype g = qsizetype(dopo - primaDelGruppo_.begin()) - 1;
        const qsizetype passo = k - primaDelGruppo_[size_t(g)];
        if (!compatti_.isEmpty()) {
            const GruppoCompatto &gruppo = compatti_.at(g);
            if (passo == 0) return {layout_.bandaDiTipo(TipoBanda::IntestazioneGruppo), {&gruppo.genitore, nullptr, &gruppo}};
            if (passo <= gruppo.numeroFigli)
                return {layout_.bandaDiTipo(TipoBanda::Dettaglio), {nullptr, nullptr, &gruppo, passo - 1}};
            return {layout_.bandaDiTipo(TipoBanda::PiedeGruppo), {&gruppo.genitore, nullptr, &gruppo}};
        }
        const Gruppo &gruppo = gruppi_.at(g);
        if (passo == 0) return {layout_.bandaDiTipo(TipoBanda::IntestazioneGruppo), {&gruppo.genitore, &gruppo.figli}};
        if (passo <= gruppo.figli.size())
            return {layout_.bandaDiTipo(TipoBanda::Dettaglio), {&gruppo.figli.at(passo - 1), nullptr}};
        return {layout_.bandaDiTipo(TipoBanda::PiedeGruppo), {&gruppo.genitore, &gruppo.figli}};
    }

    // Each group gives its header, its children and its footer; the report footer comes last.
    template <typename F>
    void contaEmissioni(F &&figli, qsizetype gruppi)
    {
        primaDelGruppo_.reserve(size_t(gruppi) + 1);
        qsizetype k = 0;
        for (qsizetype g = 0; g < gruppi; ++g) {
            primaDelGruppo_.push_back(k);
            k += figli(g) + 2;
        }
        primaDelGruppo_.push_back(k);
        emissioni_ = k + 1;
    }

    Layout layout_;
    QList<Riga> righe_;
    QList<Gruppo> gruppi_;
    QList<GruppoCompatto> compatti_;
    mutable Preparatore preparatore_; // pages are laid out one after another, on one thread
    bool raggruppato_ = false;
    std::vector<qsizetype> primaDelGruppo_;
    qsizetype emissioni_ = 0;
    QSize foglio_;
    QList<qsizetype> inizi_; // the first emission of each page
};

// Lays the emissions out from the top of a page. Measuring, it runs to the end and notes where
// each page begins; otherwise it places one page's texts and stops where the next page begins.
class MotorePagine::Impaginatore {
public:
    Impaginatore(const MotorePagine &m, bool misura) : m_(m), misura_(misura)
    {
        if (const Banda *b = m.layout_.bandaDiTipo(TipoBanda::PiedePagina)) piede_ = prepara(*b, {});
        limite_ = m.foglio_.height() - Margine - piede_.altezza;
    }

    // Measuring: the first emission of every page.
    QList<qsizetype> misura()
    {
        esegui(0, 0);
        return inizi_;
    }

    Pagina pagina(qsizetype indice, qsizetype da, qsizetype totale)
    {
        totale_ = QString::number(totale);
        esegui(indice, da);
        return std::move(pagina_);
    }

private:
    void esegui(qsizetype indice, qsizetype da)
    {
        apriPagina(indice, da);
        if (indice == 0) corpo(-1);
        intestazionePagina();
        for (qsizetype k = da; k < m_.emissioni_; ++k)
            if (!corpo(k)) return;
        chiudiPagina();
    }

    void apriPagina(qsizetype indice, qsizetype da)
    {
        pagina_ = Pagina{int(indice) + 1, {}, {}};
        inizi_ << da;
        y_ = Margine;
        vuota_ = true;
    }

    void chiudiPagina() { posa(piede_, limite_); }

    BandaPronta prepara(const Banda &banda, const Contesto &ctx)
    {
        return m_.preparatore_.prepara(banda, ctx, misura_);
    }

    void intestazionePagina()
    {
        if (const Banda *b = m_.layout_.bandaDiTipo(TipoBanda::IntestazionePagina))
            posa(prepara(*b, {}), y_);
    }

    // A band of the body goes on the current page when it fits above the page footer, else on
    // a new one; a band taller than a whole page goes on a page of its own and is cut there.
    // False when the page is done and only that page was asked for.
    bool corpo(qsizetype k)
    {
        const auto [banda, ctx] = m_.emissione(k);
        if (!stampabile(banda)) return true;
        const BandaPronta p = prepara(*banda, ctx);
        const bool prima = banda->interruzione == Interruzione::Prima;
        if (!vuota_ && (interruzioneInSospeso_ || prima || y_ + p.altezza > limite_)) {
            chiudiPagina();
            if (!misura_) return false;
            apriPagina(pagina_.numero, k);
            intestazionePagina();
        }
        interruzioneInSospeso_ = false;
        posa(p, y_);
        if (banda->tipo != TipoBanda::IntestazioneReport) vuota_ = false;
        interruzioneInSospeso_ = banda->interruzione == Interruzione::Dopo;
        return true;
    }

    void posa(const BandaPronta &p, int alto)
    {
        if (!p.banda) return;
        y_ = alto + p.altezza;
        if (misura_) return;
        const QString numero = QString::number(pagina_.numero);
        for (qsizetype i = 0; i < p.testi.size(); ++i) {
            TestoPosizionato t = p.testi.at(i);
            t.rettangolo.translate(Margine, alto);
            if (p.etichette.at(i)) {
                t.testo.replace(QLatin1String("%p"), numero);
                t.testo.replace(QLatin1String("%P"), totale_);
            }
            pagina_.testi << t;
        }
        for (QLine l : p.linee) pagina_.linee << LineaPosizionata{p.banda->nome, l.translated(Margine, alto)};
    }

    const MotorePagine &m_;
    const bool misura_;
    BandaPronta piede_;
    int limite_ = 0;
    int y_ = 0;
    bool vuota_ = true;
    bool interruzioneInSospeso_ = false;
    Pagina pagina_;
    QString totale_;
    QList<qsizetype> inizi_;
};

Pagina MotorePagine::pagina(qsizetype i) const
{
    return Impaginatore(*this, false).pagina(i, inizi_.at(i), inizi_.size());
}

DocumentoReport MotorePagine::documento(std::shared_ptr<MotorePagine> motore)
{
    DocumentoReport doc;
    const Layout &layout = motore->layout_;
    doc.nomeLayout = layout.nome;
    doc.didascalia = layout.didascalia;
    doc.titolo = layout.titolo;
    doc.orientamento = layout.orientamento;
    doc.foglio = layout.orientamento == Orientamento::Verticale ? QSize(LatoCortoA4, LatoLungoA4)
                                                                : QSize(LatoLungoA4, LatoCortoA4);
    motore->foglio_ = doc.foglio;
    motore->inizi_ = Impaginatore(*motore, true).misura();
    doc.pagine.motore_ = std::move(motore);
    return doc;
}

qsizetype Pagine::size() const { return motore_ ? motore_->pagine() : 0; }

Pagina Pagine::at(qsizetype i) const
{
    Q_ASSERT(i >= 0 && i < size());
    return motore_->pagina(i);
}

DocumentoReport Impagina(const Layout &layout, const QList<Riga> &righe)
{
    return MotorePagine::documento(std::make_shared<MotorePagine>(layout, righe));
}

DocumentoReport Impagina(const Layout &layout, const QList<Gruppo> &gruppi)
{
    return MotorePagine::documento(std::make_shared<MotorePagine>(layout, gruppi));
}

DocumentoReport Impagina(const Layout &layout, const QList<GruppoCompatto> &gruppi)
{
    return MotorePagine::documento(std::make_shared<MotorePagine>(layout, gruppi));
}

} // namespace report
