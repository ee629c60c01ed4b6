#pragma once
// The time sheet of one crew: its timing records over the current event's tests in running
// order, as the time-entry windows edit them. Every edit is written at once, by the record's key,
// together with the times it is carried into, in one transaction: the rows held here change only
// once that transaction has committed, so a refused write leaves the sheet and the database as
// they were.

#include "shell/database.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

enum ColonnaFoglio {
    ColNomeProva = 0,
    ColTImposto = 1,
    ColTempoStart = 2,
    ColTPassaggio = 3,
    ColPenAgg = 4,
};

struct RigaFoglio {
    qint32 idRil = 0;
    qint32 idPro = 0;
    QString nom;
    QString tem;
    QString tip;
    qint32 conA = 0;
    // The crew restarted at this time control: the chain to the one before holds no more for it.
    bool ripartenza = false;
    // As stored: Null stays Null.
    QVariant tPar;
    QVariant tArr;
    QVariant penAgg;
};

struct OpzioniFoglio {
    // Typed times are cut to the event's precision for the test kind and the crew's class.
    bool precisione = true;
    // Typed times are carried into the chained tests.
    bool copieConcatenate = true;
    // Times waiting to be stored (a download under review) that the sheet shows in place of the
    // stored ones: given the crew's rows as read, it puts them in. Throws db::Errore.
    std::function<void(qint32 idEqu, std::vector<RigaFoglio> &righe)> inAttesa;
    // Told of every time written, inside the write's transaction, so that what waits is
    // corrected with it and cannot overwrite the correction when it is stored. Throws db::Errore.
    std::function<void(qint32 idEqu, qint32 idPro, bool arrivo, const QString &orario)>
        correggiInAttesa;
};

class FoglioTempi {
public:
    explicit FoglioTempi(OpzioniFoglio opzioni = {}) : opzioni_(opzioni) {}

    const OpzioniFoglio &opzioni() const { return opzioni_; }

    // Loads the crew's records of the current event's tests. asi is the crew's class, which
    // picks the precision. Throws db::Errore.
    void mostraEquipaggio(qint32 idEqu, bool asi);
    // Reads the shown crew's rows again.
    void ricarica();
    // No crew: no rows.
    void svuota();

    qint32 idEqu() const { return idEqu_; }
    bool asi() const { return asi_; }
    int righe() const { return int(righe_.size()); }
    const RigaFoglio &riga(int i) const { return righe_[size_t(i)]; }
    const std::vector<RigaFoglio> &tutteLeRighe() const { return righe_; }

    // Writes what was typed into a cell: digits for a time (laid out, cut to the precision and
    // carried into the chained tests as the options say; "" clears it and its copies), up to four
    // digits for the additional penalty ("" stores 0). Returns the rows changed, the edited one
    // first; nothing for a column that takes no input or a text that is not a number.
    // Throws db::Errore, and then nothing has changed.
    std::vector<int> modifica(int riga, int colonna, const QString &testo);

private:
    OpzioniFoglio opzioni_;
    qint32 idEqu_ = 0;
    bool asi_ = false;
    std::vector<RigaFoglio> righe_;
};
