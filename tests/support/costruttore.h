#pragma once
// A small builder of events for fixtures. Fields are given by their column names; what is not
// given keeps the column's default. Crews and tests get their empty timing records the way the
// program gives them (one per crew and test).

#include <QVariantMap>

namespace fixture {

qint32 inserisci(const QString &tabella, const QVariantMap &campi);

// Defaults: Nom "Coppa Test", DaDat "01/06/2024", ADat "02/06/2024", PrePA/PrePM/PreCO "SEC",
// PenUniPA/PM/CO 1, TipoCO "CON".
qint32 manifestazione(const QVariantMap &campi = {});
// Defaults: Nom "P" + n, Tip "PA", Tem "00:01:00", Dat "01/06/2024", Svo 1.
qint32 prova(qint32 idMan, const QVariantMap &campi = {});
// Defaults: Num (next free number), Cog "Cognome" + Num.
qint32 equipaggio(qint32 idMan, const QVariantMap &campi = {});
qint32 raggruppamento(qint32 idMan, const QString &nome, double fat, int daAnn, int aAnn);
qint32 squadra(qint32 idMan, const QString &nome);
// Writes start, arrival and additional penalty of a crew's record in a test.
void tempi(qint32 idEqu, qint32 idPro, const QString &tPar, const QString &tArr,
           const QVariant &penAgg = QVariant());
// The start ("TPar") or arrival ("TArr") of a crew's record in a test, as stored.
QString tempo(qint32 idEqu, qint32 idPro, const char *campo);
int conta(const QString &sqlCount, const QVariantList &valori = {});

} // namespace fixture
