#include "exchange/esportazione.h"

#include "exchange/copia_esportata.h"
#include "shell/database.h"
#include "shell/db.h"
#include "shell/uscita.h"

bool NomeFileEsportatoValido(const QString &percorso)
{
    return percorso.endsWith(QLatin1String(NomeFileEsportato), Qt::CaseInsensitive);
}

bool EsportaDatabase(const QString &destinazione, QString *errore)
{
    // A byte copy is a consistent database only while no connection has the file open.
    ChiudiDatabase();
    const bool copiata = CopiaSicura(FileDatabase(), destinazione, errore);
    ApriDatabase();
    return copiata;
}
