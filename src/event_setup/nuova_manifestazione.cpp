#include "event_setup/nuova_manifestazione.h"

#include "event_setup/concatenazione.h"
#include "event_setup/numeri_testo.h"
#include "shell/db.h"

namespace {

// One INSERT of the fields that are given; a field left out keeps the column's default.
class Riga {
public:
    void campo(const char *nome, const QVariant &valore) { campo(QLatin1String(nome), valore); }
    void campo(const QString &nome, const QVariant &valore)
    {
        nomi_ << nome;
        valori_ << valore;
    }

    qint32 inserisci(const char *tabella) const
    {
        QStringList segnaposti;
        for (qsizetype i = 0; i < nomi_.size(); ++i) segnaposti << QStringLiteral("?");
        db::Istruzione ins(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(QLatin1String(tabella), nomi_.join(QLatin1Char(',')),
                                    segnaposti.join(QLatin1Char(','))));
        ins.esegui(valori_);
        return qint32(ins.ultimoId());
    }

private:
    QStringList nomi_;
    QVariantList valori_;
};

// An empty box stands for 0, as an empty penalty box does.
double decimaleVirgola(const QString &testo, const char *cosa)
{
    if (testo.isEmpty()) return 0;
    const auto v = LeggiNumeroVirgola(testo);
    if (!v)
        throw db::Errore(0, QStringLiteral("%1 non numerico: \"%2\"").arg(QLatin1String(cosa), testo));
    return *v;
}

int annoGruppo(const QString &testo)
{
    bool ok = false;
    const int v = testo.trimmed().toInt(&ok);
    if (!ok) throw db::Errore(0, QStringLiteral("Anno non numerico: \"%1\"").arg(testo));
    return v;
}

void dataSeValida(Riga &r, const char *campo, const QString &testo)
{
    if (DataValida(testo)) r.campo(campo, testo);
}

// Precisions and unit penalties of one parameter set, by test kind; the fields of the non-ASI set
// carry the suffix "NoASI".
void scriviParametri(Riga &r, const char *suffisso, const QString (&precisioni)[3],
                     const QString (&penalita)[3])
{
    static const char *const tipi[3] = {"PA", "PM", "CO"};
    for (int i = 0; i < 3; ++i)
        r.campo(QStringLiteral("Pre%1%2").arg(QLatin1String(tipi[i]), QLatin1String(suffisso)),
                CodicePrecisione(precisioni[i]));
    for (int i = 0; i < 3; ++i)
        r.campo(QStringLiteral("PenUni%1%2").arg(QLatin1String(tipi[i]), QLatin1String(suffisso)),
                NumeroIniziale(penalita[i]));
}

qint32 scriviManifestazione(const DatiNuovaManifestazione &d)
{
    Riga r;
    r.campo("Nom", d.nome);
    r.campo("Loc", d.localita);
    r.campo("Clu", d.club);
    dataSeValida(r, "DaDat", d.daData);
    dataSeValida(r, "ADat", d.aData);
    dataSeValida(r, "DatVer", d.dataVerifiche);
    r.campo("FatAnn", int(d.fatAnn));
    r.campo("AutoEsc", int(d.autoEsc));
    r.campo("RagAuto", int(d.ragAuto));
    scriviParametri(r, "", {d.prePA, d.prePM, d.preCO}, {d.penUniPA, d.penUniPM, d.penUniCO});
    r.campo("PenMaxAtt", int(d.penMaxAtt));
    if (d.penMaxAtt) r.campo("PenMax", NumeroIniziale(d.penMax));
    r.campo("PenProNonSvo", int(d.penProNonSvo));
    if (d.penProNonSvo) r.campo("NumPenProNonSvo", NumeroIniziale(d.numPenProNonSvo));
    r.campo("FatNoASI", int(d.fatNoASI));
    // Read with the comma as decimal separator, as typed: "2,5" is two and a half.
    r.campo("NumFatNoASI",
            d.fatNoASI ? decimaleVirgola(d.numFatNoASI, "Coefficiente") : 0.0);
    r.campo("TipoCO", d.coConcatenati ? QStringLiteral("CON") : QStringLiteral("PAR"));
    r.campo("ASIeNONASI", int(d.asiENonAsi));
    if (d.asiENonAsi) {
        scriviParametri(r, "NoASI", {d.prePANoASI, d.prePMNoASI, d.preCONoASI},
                        {d.penUniPANoASI, d.penUniPMNoASI, d.penUniCONoASI});
        if (d.penMaxAtt) r.campo("PenMaxNoASI", NumeroIniziale(d.penMaxNoASI));
    }
    return r.inserisci("Manifestazioni");
}

void scriviProve(qint32 idMan, const QList<ProvaNuova> &prove)
{
    // Keys grow in list order, so the running order is the order of IDPro.
    QList<ProvaScritta> scritte;
    for (const ProvaNuova &p : prove) {
        Riga r;
        r.campo("IDMan_FK", idMan);
        r.campo("Nom", p.nome);
        r.campo("Loc", p.localita);
        r.campo("Tem", p.tempo);
        dataSeValida(r, "Dat", p.data);
        r.campo("Tip", p.tipo);
        if (p.concatenata == QLatin1String("SI"))
            r.campo("ConA", ConcatenaProva(scritte, p.tipo));
        scritte.append({p.tipo, r.inserisci("Prove")});
    }
}

void scriviSquadre(qint32 idMan, const QStringList &squadre)
{
    db::Istruzione ins(QStringLiteral("INSERT INTO Squadre (IDMan_FK, Nom) VALUES (?, ?)"));
    for (const QString &nome : squadre) ins.esegui({idMan, nome});
}

void scriviGruppi(qint32 idMan, const QList<RigaGruppo> &gruppi)
{
    for (const RigaGruppo &g : gruppi) {
        Riga r;
        r.campo("IDMan_FK", idMan);
        r.campo("Nom", g.nome);
        r.campo("Fat", decimaleVirgola(g.fattore, "Fattore"));
        if (!g.daAnno.isEmpty()) r.campo("DaAnn", annoGruppo(g.daAnno));
        if (!g.aAnno.isEmpty()) r.campo("AAnn", annoGruppo(g.aAnno));
        r.inserisci("Raggruppamenti");
    }
}

} // namespace

qint32 SalvaNuovaManifestazione(const DatiNuovaManifestazione &dati)
{
    db::Transazione t;
    const qint32 idMan = scriviManifestazione(dati);
    scriviProve(idMan, dati.prove);
    scriviSquadre(idMan, dati.squadre);
    scriviGruppi(idMan, dati.gruppi);
    t.commit();
    return idMan;
}
