#pragma once
// The chaining of an event's tests (ConcatenaProva): a chained skill or average-speed test
// follows the test right before it, whatever its kind; a chained time control follows the last
// time control before it. The wizard and the test editor share these rules.

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Title (critical icon) of a refused chaining, the same for adding and for modifying.
inline constexpr const char *TitoloConcatenazione = "Impossibile Aggiungere";

// Why a test of kind tipo cannot be chained after tests of the kinds tipiPrecedenti (in running
// order); nullopt when it can, or when it is not chained.
std::optional<QString> ErroreConcatenazione(const QStringList &tipiPrecedenti, const QString &tipo,
                                            bool concatenata);

struct ProvaScritta {
    QString tipo;
    qint32 id = 0;
};

// The key a chained test of kind tipo points at, after the tests written before it in running
// order; 0 when there is none.
qint32 ConcatenaProva(const QList<ProvaScritta> &precedenti, const QString &tipo);
