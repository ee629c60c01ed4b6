#include "reports/impaginazione.h"

#include "reports/misura_testo.h"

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
// children in a group footer, nothing in the page bands.
struct Contesto {
    const Riga *riga = nullptr;
    const QList<Riga> *figli = nullptr;
};

// A band made ready for one row: its height after growing and its content relative to its top.
struct BandaPronta {
    const Banda *banda = nullptr;
    int altezza = 0;
    QList<TestoPosizionato> testi;
    QList<QLine> linee;
    QList<bool> etichette; // per text: a label (page-number placeholders are filled only there)
};

const QVariant &campo(const Riga &riga, const QString &nome)
{
    const QVariant *v = riga.valore(nome);
    if (!v)
        throw ErroreReport(ErroreReport::CampoMancante,
                           QStringLiteral("Campo '%1' non trovato nei dati").arg(nome));
    return *v;
}

QString testoControllo(const Controllo &c, const Contesto &ctx)
{
    switch (c.tipo) {
    case TipoControllo::Etichetta:
        return c.testo;
    case TipoControllo::Campo:
        return ctx.riga ? TestoValore(campo(*ctx.riga, c.testo)) : QString();
    case TipoControllo::Somma: {
        double somma = 0;
        if (ctx.figli)
            for (const Riga &r : *ctx.figli) somma += campo(r, c.testo).toDouble();
        return TestoValore(somma);
    }
    case TipoControllo::Linea:
        break;
    }
    return QString();
}

BandaPronta prepara(const Banda &banda, const Contesto &ctx)
{
    BandaPronta p;
    p.banda = &banda;
    const qsizetype n = banda.controlli.size();
    QList<TestoAdattato> testi(n);
    QList<int> crescita(n, 0);
    for (qsizetype i = 0; i < n; ++i) {
        const Controllo &c = banda.controlli.at(i);
        if (c.tipo == TipoControllo::Linea) continue;
        testi[i] = AdattaTesto(c, testoControllo(c, ctx));
        if (c.cresce)
            crescita[i] = qMax(0, AltezzaTesto(testi[i].carattere, c.larghezza, testi[i].testo) - c.altezza);
    }
    // A control that grows pushes down what stands below it; the band grows by the most that
    // any control's bottom moved.
    QList<int> spinta(n, 0);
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
        t.testo = testi[i].testo;
        const int abbassa = testi[i].abbassa;
        t.rettangolo = QRect(c.sinistra, alto + abbassa, c.larghezza, c.altezza + crescita[i] - abbassa);
        t.carattere = testi[i].carattere;
        t.allineamento = c.allineamento;
        p.testi << t;
        p.etichette << (c.tipo == TipoControllo::Etichetta);
    }
    return p;
}

class Impaginatore {
public:
    explicit Impaginatore(const Layout &layout) : layout_(layout)
    {
        doc_.nomeLayout = layout.nome;
        doc_.didascalia = layout.didascalia;
        doc_.titolo = layout.titolo;
        doc_.orientamento = layout.orientamento;
        doc_.foglio = layout.orientamento == Orientamento::Verticale
                          ? QSize(LatoCortoA4, LatoLungoA4)
                          : QSize(LatoLungoA4, LatoCortoA4);
        if (const Banda *b = layout.bandaDiTipo(TipoBanda::PiedePagina))
            piede_ = prepara(*b, {});
        limite_ = doc_.foglio.height() - Margine - piede_.altezza;
    }

    void inizio()
    {
        apriPagina();
        emetti(TipoBanda::IntestazioneReport, {});
        intestazionePagina();
    }

    // An empty band of no height prints nothing: it must not carry a pending page break onto
    // a page of its own (a report footer after a card that breaks the page).
    void emetti(TipoBanda tipo, const Contesto &ctx)
    {
        const Banda *b = layout_.bandaDiTipo(tipo);
        if (!b) return;
        if (b->altezza == 0 && b->controlli.isEmpty() && b->interruzione == Interruzione::Nessuna)
            return;
        corpo(prepara(*b, ctx));
    }

    DocumentoReport fine()
    {
        emetti(TipoBanda::PiedeReport, {});
        chiudiPagina();
        const QString totale = QString::number(doc_.pagine.size());
        for (auto [pagina, testo] : conTotale_)
            doc_.pagine[pagina].testi[testo].testo.replace(QLatin1String("%P"), totale);
        return std::move(doc_);
    }

private:
    void apriPagina()
    {
        doc_.pagine.append(Pagina{int(doc_.pagine.size()) + 1, {}, {}});
        y_ = Margine;
        vuota_ = true;
    }

    void chiudiPagina() { posa(piede_, limite_); }

    void intestazionePagina()
    {
        if (const Banda *b = layout_.bandaDiTipo(TipoBanda::IntestazionePagina))
            posa(prepara(*b, {}), y_);
    }

    void nuovaPagina()
    {
        chiudiPagina();
        apriPagina();
        intestazionePagina();
    }

    // A band of the body goes on the current page when it fits above the page footer, else on
    // a new one; a band taller than a whole page goes on a page of its own and is cut there.
    void corpo(const BandaPronta &p)
    {
        const bool prima = p.banda->interruzione == Interruzione::Prima;
        if (!vuota_ && (interruzioneInSospeso_ || prima || y_ + p.altezza > limite_)) nuovaPagina();
        interruzioneInSospeso_ = false;
        posa(p, y_);
        if (p.banda->tipo != TipoBanda::IntestazioneReport) vuota_ = false;
        interruzioneInSospeso_ = p.banda->interruzione == Interruzione::Dopo;
    }

    void posa(const BandaPronta &p, int alto)
    {
        if (!p.banda) return;
        Pagina &pagina = doc_.pagine.last();
        const QString numero = QString::number(pagina.numero);
        for (qsizetype i = 0; i < p.testi.size(); ++i) {
            TestoPosizionato t = p.testi.at(i);
            t.rettangolo.translate(Margine, alto);
            if (p.etichette.at(i)) {
                t.testo.replace(QLatin1String("%p"), numero);
                if (t.testo.contains(QLatin1String("%P")))
                    conTotale_.append({doc_.pagine.size() - 1, pagina.testi.size()});
            }
            pagina.testi << t;
        }
        for (QLine l : p.linee) pagina.linee << LineaPosizionata{p.banda->nome, l.translated(Margine, alto)};
        y_ = alto + p.altezza;
    }

    const Layout &layout_;
    DocumentoReport doc_;
    BandaPronta piede_;
    int limite_ = 0;
    int y_ = 0;
    bool vuota_ = true;
    bool interruzioneInSospeso_ = false;
    QList<std::pair<qsizetype, qsizetype>> conTotale_;
};

} // namespace

DocumentoReport Impagina(const Layout &layout, const QList<Riga> &righe)
{
    Impaginatore imp(layout);
    imp.inizio();
    for (const Riga &r : righe) imp.emetti(TipoBanda::Dettaglio, {&r, nullptr});
    return imp.fine();
}

DocumentoReport Impagina(const Layout &layout, const QList<Gruppo> &gruppi)
{
    Impaginatore imp(layout);
    imp.inizio();
    for (const Gruppo &g : gruppi) {
        imp.emetti(TipoBanda::IntestazioneGruppo, {&g.genitore, &g.figli});
        for (const Riga &r : g.figli) imp.emetti(TipoBanda::Dettaglio, {&r, nullptr});
        imp.emetti(TipoBanda::PiedeGruppo, {&g.genitore, &g.figli});
    }
    return imp.fine();
}

} // namespace report
