/*
 * Defines how the checks grid selects, judges and stores crews. ModoDaFlag turns the window's
 * flags into one mode, and that mode picks the query, the caption, the report key and the workbook
 * title. ApplicaRegoleVerifiche then gives the model its cell check, its write and the test that
 * marks incomplete crews. Writes go through AggiornaEquipaggio, as they do for stored rows in the
 * registration grid.
 */
#include "registration/verifiche.h"

#include "platform/messaggi.h"
#include "registration/equipaggi.h"
#include "shell/date.h"

namespace {
using T = TipoColonna;
}

// The flag tutti has no effect on the result: with asi and nonAsi both false the mode is Tutti
// whatever it says. With both true the mode is ASI, as that flag is tested first.
ModoVerifiche ModoDaFlag(bool tutti, bool asi, bool nonAsi)
{
    if (asi) return ModoVerifiche::ASI;
    if (nonAsi) return ModoVerifiche::NONASI;
    Q_UNUSED(tutti);
    return ModoVerifiche::Tutti;
}

// ASI and NONASI split an event's crews with no overlap: an Omo of Null, "" or "  " falls under
// NONASI, any other under ASI. The caller binds the event to the single placeholder.
QString ConsultaVerifiche(ModoVerifiche modo)
{
    switch (modo) {
    case ModoVerifiche::ASI:
        return QStringLiteral("SELECT * FROM Equipaggi WHERE NOT Omo IS NULL AND trim(Omo)<>'' AND IDMan_FK=?");
    case ModoVerifiche::NONASI:
        // The parentheses are needed because AND binds tighter than OR: without them, crews with a
        // Null Omo would be listed from every event.
        return QStringLiteral("SELECT * FROM Equipaggi WHERE (Omo IS NULL OR trim(Omo)='') AND IDMan_FK=?");
    case ModoVerifiche::Tutti:
        break;
    }
    return QStringLiteral("SELECT * FROM Equipaggi WHERE IDMan_FK=?");
}

QString DidascaliaVerifiche(ModoVerifiche modo)
{
    switch (modo) {
    case ModoVerifiche::ASI: return QStringLiteral("Verifiche degli Equipaggi ASI");
    case ModoVerifiche::NONASI: return QStringLiteral("Verifiche degli Equipaggi NON ASI");
    case ModoVerifiche::Tutti: break;
    }
    return QStringLiteral("Verifiche di Tutti gli Equipaggi");
}

QString ChiaveVerifiche(ModoVerifiche modo)
{
    switch (modo) {
    case ModoVerifiche::ASI: return QStringLiteral("VerificheASI");
    case ModoVerifiche::NONASI: return QStringLiteral("VerificheNONASI");
    case ModoVerifiche::Tutti: break;
    }
    return QStringLiteral("VerificheTutti");
}

QString TitoloExcelVerifiche(ModoVerifiche modo)
{
    switch (modo) {
    case ModoVerifiche::ASI: return QStringLiteral("Verifiche Veicoli ASI");
    case ModoVerifiche::NONASI: return QStringLiteral("Verifiche Veicoli NON ASI");
    case ModoVerifiche::Tutti: break;
    }
    return QStringLiteral("Verifiche di Tutti i Veicoli");
}

// Every field that EquipaggioIncompleto tests has a column here, so a marked row can be completed
// in this grid.
const QList<ColonnaGriglia> &ColonneVerifiche()
{
    static const QList<ColonnaGriglia> colonne = {
        {"Num", "Num.", T::Numero, 3},
        {"Cog", "Cognome", T::Testo, 50, false, true},
        {"Nom", "Nome", T::Testo, 50, false, true},
        {"Tes", "Tessera ASI N.", T::Testo, 20},
        {"Pat", "N. Patente", T::Testo, 50},
        {"RilDa", "Rilasciata Da", T::Testo, 100, false, true},
        {"ScaPat", "Scadenza", T::Data},
        {"Mar", "Marca", T::Testo, 50, false, true},
        {"Mod", "Modello", T::Testo, 50, false, true},
        {"Ann", "Anno", T::Numero, 4},
        {"Tar", "Targa", T::Testo, 20},
        {"Omo", "Omolog. ASI", T::Testo, 20},
        {"Com", "Compagnia", T::Testo, 50, false, true},
        {"Pol", "N. Polizza", T::Testo, 50},
        {"ScaPol", "Scadenza", T::Data},
    };
    return colonne;
}

// A field absent from valori reads as Null and makes the crew incomplete, so the map must carry
// all ten fields. First name, model, year and Omo are not required.
bool EquipaggioIncompleto(const QVariantMap &valori)
{
    for (const char *campo : {"Cog", "Tes", "RilDa", "Pat", "ScaPat", "Mar", "Tar", "Com", "Pol", "ScaPol"}) {
        const QVariant v = valori.value(QLatin1String(campo));
        if (v.isNull() || v.toString().isEmpty()) return true;
    }
    return false;
}

bool ControllaCellaVerifiche(const QString &campo, const QVariant &valore)
{
    if (campo == QLatin1String("ScaPat") || campo == QLatin1String("ScaPol") ||
        campo == QLatin1String("DatNas")) {
        // Null is refused here, whereas the registration grid accepts it as no date given.
        if (valore.isNull() || !DataValida(valore.toString())) {
            Messaggio(Icona::Esclamazione, QStringLiteral("Attenzione !"), QStringLiteral("Data NON Valida"));
            return false;
        }
    }
    // A Null year passes, so the year can be left out although the dates cannot be emptied.
    if (campo == QLatin1String("Ann") && !valore.isNull() && !AnnoVeicoloValido(valore.toInt())) {
        Messaggio(Icona::Esclamazione, QStringLiteral("Attenzione !"), QStringLiteral("Anno NON Valido"));
        return false;
    }
    return true;
}

void ApplicaRegoleVerifiche(ModelloGriglia &modello, QSqlDatabase conn)
{
    modello.impostaChiave(QStringLiteral("IDEqu"));
    // The number is kept by the registration windows, which check it.
    modello.impostaSolaLettura(QStringLiteral("Num"), true);
    modello.controllaCella = [](int, const QString &campo, const QVariant &valore) {
        return ControllaCellaVerifiche(campo, valore);
    };
    // The new-row flag is ignored because this grid only updates stored crews. The key comes from
    // the full row, and both key fields are taken out of a copy of the changes so that an update
    // cannot move a crew to another key or event.
    modello.scrivi = [conn](const QVariantMap &valori, const QVariantMap &modificati, bool) {
        QVariantMap campi = modificati;
        campi.remove(QStringLiteral("IDEqu"));
        campi.remove(QStringLiteral("IDMan_FK"));
        const QVariant chiave = valori.value(QStringLiteral("IDEqu"));
        AggiornaEquipaggio(chiave.toInt(), campi, conn);
        return chiave;
    };
    modello.evidenzia = EquipaggioIncompleto;
}
