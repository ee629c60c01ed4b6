/*
 * Carries the settings of an event from window texts to the Manifestazioni row and back.
 * ScriviImpostazioni fills a RigaSql that SalvaImpostazioniManifestazione uses for its update, and
 * LeggiImpostazioniManifestazione is its mirror, so a field added to one needs its partner in the
 * other. The number formats must match in pairs too: penalties travel with a point, the non-ASI
 * coefficient with a comma.
 */
#include "event_setup/impostazioni_manifestazione.h"

#include "event_setup/numeri_testo.h"
#include "event_setup/riga_sql.h"
#include "shell/db.h"

#include <QSqlRecord>
#include <QStringList>

namespace {

// This order is also the order of every three-element list passed to scriviParametri and
// leggiParametri. Changing it here alone would send values to the wrong columns.
const char *const Tipi[3] = {"PA", "PM", "CO"};

// Joins prefix, test kind and suffix: "PenUni", 1 and "NoASI" give "PenUniPMNoASI".
QString nomeCampo(const char *prefisso, int tipo, const char *suffisso)
{
    return QLatin1String(prefisso) + QLatin1String(Tipi[tipo]) + QLatin1String(suffisso);
}

// Precisions and unit penalties of one parameter set, by test kind; the fields of the non-ASI set
// carry the suffix "NoASI".
void scriviParametri(RigaSql &r, const char *suffisso, const QString (&precisioni)[3],
                     const QString (&penalita)[3])
{
    // The list item is stored as its code, so "SECONDO" in the second place gives PrePM the value
    // "SEC".
    for (int i = 0; i < 3; ++i) r.campo(nomeCampo("Pre", i, suffisso), CodicePrecisione(precisioni[i]));
    // NumeroIniziale stops at a comma: "2.5" is stored as 2.5, but "2,5" as 2.
    for (int i = 0; i < 3; ++i) r.campo(nomeCampo("PenUni", i, suffisso), NumeroIniziale(penalita[i]));
}

// The arrays hold addresses, so the texts are written straight into the caller's structure. The
// rvalue references let the caller pass a braced list of those addresses.
void leggiParametri(const QSqlRecord &r, const char *suffisso, QString *(&&precisioni)[3],
                    QString *(&&penalita)[3])
{
    for (int i = 0; i < 3; ++i) {
        *precisioni[i] = VocePrecisione(r.value(nomeCampo("Pre", i, suffisso)).toString());
        *penalita[i] = TestoNumeroPunto(r.value(nomeCampo("PenUni", i, suffisso)).toDouble());
    }
}

// A Null column counts as off, because toInt then gives 0.
bool vero(const QSqlRecord &r, const char *campo) { return r.value(QLatin1String(campo)).toInt() != 0; }

QString testo(const QSqlRecord &r, const char *campo) { return r.value(QLatin1String(campo)).toString(); }

// Uses the point form, which NumeroIniziale can read back whole when the window is saved again.
QString numero(const QSqlRecord &r, const char *campo)
{
    return TestoNumeroPunto(r.value(QLatin1String(campo)).toDouble());
}

} // namespace

void ScriviImpostazioni(RigaSql &r, const ImpostazioniManifestazione &d)
{
    r.campo("Nom", d.nome);
    r.campo("Loc", d.localita);
    r.campo("Clu", d.club);
    DataSeValida(r, "DaDat", d.daData);
    DataSeValida(r, "ADat", d.aData);
    DataSeValida(r, "DatVer", d.dataVerifiche);
    r.campo("FatAnn", int(d.fatAnn));
    r.campo("AutoEsc", int(d.autoEsc));
    r.campo("RagAuto", int(d.ragAuto));
    scriviParametri(r, "", {d.prePA, d.prePM, d.preCO}, {d.penUniPA, d.penUniPM, d.penUniCO});
    r.campo("PenMaxAtt", int(d.penMaxAtt));
    r.campo("PenMax", d.penMaxAtt ? NumeroIniziale(d.penMax) : 0.0);
    r.campo("PenProNonSvo", int(d.penProNonSvo));
    r.campo("NumPenProNonSvo", d.penProNonSvo ? NumeroIniziale(d.numPenProNonSvo) : 0.0);
    r.campo("FatNoASI", int(d.fatNoASI));
    // Read with the comma as decimal separator, as typed: "2,5" is two and a half.
    r.campo("NumFatNoASI", d.fatNoASI ? DecimaleVirgola(d.numFatNoASI, "Coefficiente") : 0.0);
    r.campo("TipoCO", d.coConcatenati ? QStringLiteral("CON") : QStringLiteral("PAR"));
    r.campo("ASIeNONASI", int(d.asiENonAsi));
    // With the flag off these columns are left out, so an update keeps whatever non-ASI values the
    // row already had. Reading ignores them until the flag is on again.
    if (d.asiENonAsi) {
        scriviParametri(r, "NoASI", {d.prePANoASI, d.prePMNoASI, d.preCONoASI},
                        {d.penUniPANoASI, d.penUniPMNoASI, d.penUniCONoASI});
        // Needs both flags: the non-ASI maximum exists only where the maximum penalty itself is
        // active.
        if (d.penMaxAtt) r.campo("PenMaxNoASI", NumeroIniziale(d.penMaxNoASI));
    }
}

ImpostazioniManifestazione LeggiImpostazioniManifestazione(qint32 idMan)
{
    QSqlQuery q = db::esegui(QStringLiteral("SELECT * FROM Manifestazioni WHERE IDMan=?"), {idMan});
    if (!q.next())
        throw db::Errore(0, QStringLiteral("Manifestazione %1 non trovata").arg(idMan));
    // The record carries values only while the query stands on a row, so it is taken after next()
    // has succeeded. Columns are then found by name, and their order in the table does not matter.
    const QSqlRecord r = q.record();
    ImpostazioniManifestazione d;
    d.nome = testo(r, "Nom");
    d.localita = testo(r, "Loc");
    d.club = testo(r, "Clu");
    d.daData = testo(r, "DaDat");
    d.aData = testo(r, "ADat");
    d.dataVerifiche = testo(r, "DatVer");
    d.fatAnn = vero(r, "FatAnn");
    d.autoEsc = vero(r, "AutoEsc");
    d.ragAuto = vero(r, "RagAuto");
    leggiParametri(r, "", {&d.prePA, &d.prePM, &d.preCO}, {&d.penUniPA, &d.penUniPM, &d.penUniCO});
    d.penMaxAtt = vero(r, "PenMaxAtt");
    // The row holds 0 when the flag is off; skipping it leaves the box empty instead of showing
    // "0".
    if (d.penMaxAtt) d.penMax = numero(r, "PenMax");
    d.penProNonSvo = vero(r, "PenProNonSvo");
    if (d.penProNonSvo) d.numPenProNonSvo = numero(r, "NumPenProNonSvo");
    d.fatNoASI = vero(r, "FatNoASI");
    // Written with a comma, unlike the penalties, because saving reads this box with
    // DecimaleVirgola: 1.5 must come back as "1,5".
    if (d.fatNoASI) d.numFatNoASI = TestoDecimale(r.value(QStringLiteral("NumFatNoASI")).toDouble());
    // Any stored value other than "CON" is read as not chained.
    d.coConcatenati = testo(r, "TipoCO") == QLatin1String("CON");
    d.asiENonAsi = vero(r, "ASIeNONASI");
    if (d.asiENonAsi) {
        leggiParametri(r, "NoASI", {&d.prePANoASI, &d.prePMNoASI, &d.preCONoASI},
                       {&d.penUniPANoASI, &d.penUniPMNoASI, &d.penUniCONoASI});
        if (d.penMaxAtt) d.penMaxNoASI = numero(r, "PenMaxNoASI");
    }
    return d;
}

void SalvaImpostazioniManifestazione(qint32 idMan, const ImpostazioniManifestazione &imp)
{
    RigaSql r;
    // Runs before the transaction opens, so a coefficient that is no number throws before the
    // database is touched.
    ScriviImpostazioni(r, imp);
    db::Transazione t;
    // A missing row throws before the commit and before any test is unchained.
    if (!r.aggiorna("Manifestazioni", "IDMan", idMan))
        throw db::Errore(0, QStringLiteral("Manifestazione %1 non trovata").arg(idMan));
    // Time controls referred to the start are never chained, whatever the mode was before.
    if (!imp.coConcatenati)
        db::esegui(QStringLiteral("UPDATE Prove SET ConA=0 WHERE IDMan_FK=? AND Tip='CO'"), {idMan});
    t.commit();
}

QString VocePrecisione(const QString &codice)
{
    static const QStringList voci = {QStringLiteral("MINUTO"), QStringLiteral("SECONDO"),
                                     QStringLiteral("DECIMO"), QStringLiteral("CENTESIMO")};
    // Each item is turned into its code and compared, so the list above is the only table to
    // maintain. The comparison is case-sensitive: "SEC" finds "SECONDO", "sec" finds nothing.
    for (const QString &v : voci)
        if (CodicePrecisione(v) == codice) return v;
    return {};
}

// Format 'g' drops trailing zeros (10 gives "10"), and 15 digits hide binary rounding noise: 0.1 +
// 0.2 is shown as "0.3".
QString TestoNumeroPunto(double valore) { return QString::number(valore, 'g', 15); }
