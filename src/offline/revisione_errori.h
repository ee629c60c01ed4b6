#pragma once
// What the error review window shows of the last error search, and the registration of a crew
// number that no crew bore.

#include <QString>
#include <QStringList>
#include <vector>

struct RigaRevisione {
    qint32 idEqu = 0; // 0: no crew of the event bears the number
    int num = 0;
    QString equipaggio;
    QString tempo;  // the times of the number that were not assigned
    QString errore;
};

// One row per suspect number of ErroriSca, by number. Throws db::Errore.
std::vector<RigaRevisione> RigheRevisione();
// The times kept in TempScar without a number, in the order they were read.
QStringList TempiSenzaNumero();
// The times of a crew number the last download left to place by hand (its times not placed, a
// damaged line's time it may own), in the order they were read: what the review shows in the
// number's row and the correction beside the crew's sheet. Throws db::Errore.
QStringList TempiDaAssegnare(int num);
// The same for a crew of the current event, by its key.
QStringList TempiDaAssegnareEquipaggio(qint32 idEqu);

// The crew of the current event that bears num, or a new one with that number alone and an
// empty timing record for every test, written in one transaction. Throws db::Errore.
qint32 IscriviNumeroMancante(int num);

// "Prima di Poter Correggere i Tempi dell'Equipaggio n. " ... " ?"
QString TestoDomandaIscrizione(const QString &num);
