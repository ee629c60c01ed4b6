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

// The crew of the current event that bears num, or a new one with that number alone and an
// empty timing record for every test, written in one transaction. Throws db::Errore.
qint32 IscriviNumeroMancante(int num);

// "Prima di Poter Correggere i Tempi dell'Equipaggio n. " ... " ?"
QString TestoDomandaIscrizione(const QString &num);
