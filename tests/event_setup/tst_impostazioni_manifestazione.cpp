#include "event_setup/impostazioni_manifestazione.h"
#include "shell/db.h"
#include "support/ambiente.h"
#include "support/costruttore.h"

namespace {

QVariant evento(qint32 id, const char *campo)
{
    return db::valore(QStringLiteral("SELECT %1 FROM Manifestazioni WHERE IDMan=?").arg(QLatin1String(campo)),
                      {id});
}

QVariant conA(qint32 idPro) { return db::valore("SELECT ConA FROM Prove WHERE IDPro=?", {idPro}); }

} // namespace

class TestImpostazioniManifestazione : public QObject {
    Q_OBJECT
private slots:
    // What the editor shows of a stored row: numbers with a point, the coefficient with a comma,
    // the numbers of switched-off settings empty, an unknown precision code as no choice.
    void letturaComeMostrata()
    {
        AmbienteTest env;
        const qint32 id = fixture::manifestazione(
            {{"PrePA", "CEN"}, {"PrePM", "XYZ"}, {"PreCO", QVariant()}, {"PenUniPA", 2.5},
             {"PenMaxAtt", 1}, {"PenMax", 300}, {"PenProNonSvo", 0}, {"NumPenProNonSvo", 77},
             {"FatNoASI", 1}, {"NumFatNoASI", 2.5}, {"TipoCO", "PAR"}, {"ASIeNONASI", 1},
             {"PrePANoASI", "MIN"}, {"PenUniCONoASI", 4}, {"PenMaxNoASI", 150},
             {"Loc", QVariant()}, {"DatVer", QVariant()}});
        const ImpostazioniManifestazione d = LeggiImpostazioniManifestazione(id);
        QCOMPARE(d.nome, QString("Coppa Test"));
        QCOMPARE(d.localita, QString());
        QCOMPARE(d.daData, QString("01/06/2024"));
        QCOMPARE(d.dataVerifiche, QString());
        QCOMPARE(d.prePA, QString("CENTESIMO"));
        QCOMPARE(d.prePM, QString());
        QCOMPARE(d.preCO, QString());
        QCOMPARE(d.penUniPA, QString("2.5"));
        QVERIFY(d.penMaxAtt);
        QCOMPARE(d.penMax, QString("300"));
        QVERIFY(!d.penProNonSvo);
        QCOMPARE(d.numPenProNonSvo, QString());
        QCOMPARE(d.numFatNoASI, QString("2,5"));
        QVERIFY(!d.coConcatenati);
        QVERIFY(d.asiENonAsi);
        QCOMPARE(d.prePANoASI, QString("MINUTO"));
        QCOMPARE(d.penUniCONoASI, QString("4"));
        QCOMPARE(d.penMaxNoASI, QString("150"));
        QVERIFY_THROWS_EXCEPTION(db::Errore, LeggiImpostazioniManifestazione(id + 99));
    }

    // Saving what was loaded, with a few boxes changed as the user would change them.
    void salvataggio()
    {
        AmbienteTest env;
        const qint32 id = fixture::manifestazione({{"PrePM", "XYZ"}, {"DatVer", "03/06/2024"},
                                                   {"PenMaxAtt", 1}, {"PenMax", 300},
                                                   {"PrePANoASI", "DEC"}, {"PenUniPANoASI", 9}});
        ImpostazioniManifestazione d = LeggiImpostazioniManifestazione(id);
        d.nome = "Nuovo Nome";
        d.daData = "05/07/2025";
        d.aData = "__/__/____";    // emptied: the stored day stays
        d.dataVerifiche = "31/02/2025";
        d.penUniCO = "2,5";        // no key filter: the number the text begins with
        d.penUniPM = "2.5";
        d.penMaxAtt = false;       // "NO" stores false and 0
        d.penMax = "300";
        d.fatNoASI = true;
        d.numFatNoASI = "2,5";
        d.asiENonAsi = false;      // the non-ASI fields are left as they were
        d.prePANoASI = "CENTESIMO";
        SalvaImpostazioniManifestazione(id, d);

        QCOMPARE(evento(id, "Nom").toString(), QString("Nuovo Nome"));
        QCOMPARE(evento(id, "DaDat").toString(), QString("05/07/2025"));
        QCOMPARE(evento(id, "ADat").toString(), QString("02/06/2024"));
        QCOMPARE(evento(id, "DatVer").toString(), QString("03/06/2024"));
        QCOMPARE(evento(id, "PrePM").toString(), QString());
        QCOMPARE(evento(id, "PenUniCO").toDouble(), 2.0);
        QCOMPARE(evento(id, "PenUniPM").toDouble(), 2.5);
        QCOMPARE(evento(id, "PenMaxAtt").toInt(), 0);
        QCOMPARE(evento(id, "PenMax").toDouble(), 0.0);
        QCOMPARE(evento(id, "NumFatNoASI").toDouble(), 2.5);
        QCOMPARE(evento(id, "ASIeNONASI").toInt(), 0);
        QCOMPARE(evento(id, "PrePANoASI").toString(), QString("DEC"));
        QCOMPARE(evento(id, "PenUniPANoASI").toDouble(), 9.0);

        // Switched on for an event that never had a non-ASI set: empty choices and 0 penalties.
        d.asiENonAsi = true;
        d.prePANoASI.clear();
        d.penUniPANoASI.clear();
        SalvaImpostazioniManifestazione(id, d);
        QCOMPARE(evento(id, "PrePANoASI").toString(), QString());
        QCOMPARE(evento(id, "PenUniPANoASI").toDouble(), 0.0);
    }

    // Every save with time controls referred to the start unchains the event's time controls and
    // nothing else; going back to chained ones restores nothing.
    void controlliOrariRiferitiAllaPartenza()
    {
        AmbienteTest env;
        const qint32 id = fixture::manifestazione({{"TipoCO", "PAR"}});
        const qint32 altro = fixture::manifestazione();
        const qint32 co1 = fixture::prova(id, {{"Tip", "CO"}});
        const qint32 pa = fixture::prova(id, {{"ConA", co1}});
        const qint32 co2 = fixture::prova(id, {{"Tip", "CO"}, {"ConA", co1}});
        const qint32 coAltro = fixture::prova(altro, {{"Tip", "CO"}, {"ConA", 5}});
        ImpostazioniManifestazione d = LeggiImpostazioniManifestazione(id);
        SalvaImpostazioniManifestazione(id, d);
        QCOMPARE(conA(co2).toInt(), 0);
        QCOMPARE(conA(pa).toInt(), co1);
        QCOMPARE(conA(coAltro).toInt(), 5);
        QCOMPARE(evento(id, "TipoCO").toString(), QString("PAR"));

        d.coConcatenati = true;
        SalvaImpostazioniManifestazione(id, d);
        QCOMPARE(evento(id, "TipoCO").toString(), QString("CON"));
        QCOMPARE(conA(co2).toInt(), 0);
    }

    // A coefficient that is no number is refused and nothing of the save is written, the
    // unchaining included.
    void coefficienteNonNumerico()
    {
        AmbienteTest env;
        const qint32 id = fixture::manifestazione();
        const qint32 co1 = fixture::prova(id, {{"Tip", "CO"}});
        const qint32 co2 = fixture::prova(id, {{"Tip", "CO"}, {"ConA", co1}});
        ImpostazioniManifestazione d = LeggiImpostazioniManifestazione(id);
        d.nome = "Cambiato";
        d.coConcatenati = false;
        d.fatNoASI = true;
        d.numFatNoASI = "1,,5";
        QVERIFY_THROWS_EXCEPTION(db::Errore, SalvaImpostazioniManifestazione(id, d));
        QCOMPARE(evento(id, "Nom").toString(), QString("Coppa Test"));
        QCOMPARE(conA(co2).toInt(), co1);
    }
};

TARVO_TEST_MAIN(TestImpostazioniManifestazione)
#include "tst_impostazioni_manifestazione.moc"
