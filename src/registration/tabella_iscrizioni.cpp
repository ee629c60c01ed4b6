/*
 * Checks, completes and stores the rows of the registration grid. A changed cell goes through
 * ControllaCellaIscrizione, a whole row through ControllaRigaIscrizione, which may also fill in
 * group and team, and then ScriviRigaIscrizione inserts or updates the crew.
 * ApplicaRegoleIscrizione attaches the key, the new-row values, the write and the delete to the
 * model but neither of the two checks, so these are separate calls that belong before the write.
 * The remaining functions feed the pick lists and copy an archived crew into a row.
 */
#include "registration/tabella_iscrizioni.h"

#include "platform/messaggi.h"
#include "registration/date_iscrizione.h"
#include "registration/equipaggi.h"
#include "registration/valori_precedenti.h"
#include "shell/db.h"
#include "shell/elenchi_manifestazione.h"
#include "shell/manifestazione.h"

namespace {

using T = TipoColonna;

const QString Attenzione = QStringLiteral("Attenzione");
const QString AttenzioneEsclamativo = QStringLiteral("Attenzione !");

// The date fields of a crew; ControllaRigaIscrizione repeats the same three names in its own loop,
// so a new date field has to be added in both places.
bool campoData(const QString &campo)
{
    return campo == QLatin1String("DatNas") || campo == QLatin1String("ScaPat") ||
           campo == QLatin1String("ScaPol");
}

// Text that does not convert to a number counts as missing too, since toLongLong() then gives 0:
// Null, "  ", "0" and "abc" are all missing, while "12" is not.
bool numeroMancante(const QVariant &numero)
{
    return numero.isNull() || numero.toString().trimmed().isEmpty() || numero.toLongLong() == 0;
}

// Null means no date was given and passes; anything else has to satisfy DataValida.
bool dataNonValida(const QVariant &v) { return !v.isNull() && !DataValida(v.toString()); }
// The year is optional, so Null and empty text pass. Text that is not a number is judged as year
// 0, the value toInt() gives for it.
bool annoNonValido(const QVariant &v)
{
    return !v.isNull() && !v.toString().isEmpty() && !AnnoVeicoloValido(v.toInt());
}

void avvisa(const QString &testo, const QString &titolo)
{
    Messaggio(Icona::Esclamazione, titolo, testo);
}

// The "none" entry comes first with key 0, the same value ControllaRigaIscrizione stores for an
// empty group or team, so such a row still matches an entry of the list.
QList<VoceElenco> elenco(const QList<VoceManifestazione> &righe, const QString &nessuno)
{
    QList<VoceElenco> voci{{nessuno, 0}};
    for (const VoceManifestazione &r : righe) voci << VoceElenco{r.nome, r.id};
    return voci;
}

// Works on its own copy, so the caller's map keeps its keys. The crew's key and its event are
// passed to the write functions separately and must not be written as ordinary fields.
QVariantMap senzaChiavi(QVariantMap campi)
{
    campi.remove(QStringLiteral("IDEqu"));
    campi.remove(QStringLiteral("IDMan_FK"));
    return campi;
}

// What the archive copy brings, in capitals or as stored; the crew's entry in one event (number,
// group, team, exclusion, notes) is never copied.
const QStringList CopiatiMaiuscoli = {"Cog", "Nom", "Ses",   "Ind", "Cit",    "Pro",    "RilDa", "Clu",
                                      "Mar", "Mod", "Tar",   "Com", "CogNav", "NomNav", "SesNav"};
// Unlike the list above, these keep their letter case, which matters for an email address. The
// three dates among them are still put through DataPerMaschera in CopiaDaArchivio.
const QStringList CopiatiComeSono = {"DatNas", "CAP", "Tel", "Cel", "Fax", "Ema", "Pat",
                                     "ScaPat", "Tes", "Ann", "Cil", "Omo", "Pol", "ScaPol"};

} // namespace

// The trailing true marks exactly the fields that CampiValoriPrecedenti lists. Change both
// together: AggiornaElenchiColonne needs the flag and the listed name before it fills a column's
// list.
const QList<ColonnaGriglia> &ColonneIscrizioni()
{
    static const QList<ColonnaGriglia> colonne = {
        {"IDMan_FK", "IDMan_FK", T::Numero, 0, true},
        {"Num", "Num.", T::Numero, 3},
        {"Cog", "Cognome", T::Testo, 50, false, true},
        {"Nom", "Nome", T::Testo, 50, false, true},
        {"IDGru_FK", "Raggrup.", T::Elenco},
        {"IDSqu_FK", "Squadra", T::Elenco},
        {"Esc", "Escluso", T::SiNo},
        {"DatNas", "Data Nascita", T::Data},
        {"Ses", "Sesso", T::Elenco, 1},
        {"Ind", "Indirizzo", T::Testo, 100, false, true},
        {"CAP", "CAP", T::Testo, 10, false, true},
        {"Cit", "Città", T::Testo, 50, false, true},
        {"Pro", "Provincia", T::Testo, 50, false, true},
        {"Tel", "Tel.", T::Testo, 20},
        {"Cel", "Cellulare", T::Testo},
        {"Fax", "Fax", T::Testo, 20},
        {"Ema", "Email", T::Testo, 50},
        {"Pat", "N. Patente", T::Testo, 50},
        {"RilDa", "Rilasciata Da", T::Testo, 100, false, true},
        {"ScaPat", "Scadenza Pat.", T::Data},
        {"Tes", "Tessera ASI N.", T::Testo, 20},
        {"Clu", "Club", T::Testo, 50, false, true},
        {"Mar", "Marca", T::Testo, 50, false, true},
        {"Mod", "Modello", T::Testo, 50, false, true},
        {"Ann", "Anno", T::Numero, 4},
        {"Cil", "Cilindr.", T::Numero, 5},
        {"Tar", "Targa", T::Testo, 20},
        {"Omo", "Omolog. ASI", T::Testo, 20},
        {"Com", "Compagnia", T::Testo, 50, false, true},
        {"Pol", "N. Polizza", T::Testo, 50},
        {"ScaPol", "Scadenza Pol.", T::Data},
        {"CogNav", "Cognome Nav.", T::Testo, 50, false, true},
        {"NomNav", "Nome Nav.", T::Testo, 50, false, true},
        {"SesNav", "Sesso Nav.", T::Elenco, 1},
        {"Not", "Note", T::Testo, 100},
        {"MotEsc", "Motivo Esclusione", T::Testo, 100, false, true},
    };
    return colonne;
}

const QStringList &CampiValoriPrecedenti()
{
    static const QStringList campi = {"Cog", "Nom", "Ind", "CAP",    "Cit",    "Pro",   "RilDa",
                                      "Clu", "Mar", "Mod", "Com", "CogNav", "NomNav", "MotEsc"};
    return campi;
}

// The checks run in a fixed order: date, number present, number free, year. A bad date does not
// return at once, so in a row without a number the user gets two messages, first for the date and
// then for the number; the result is Rifiutata either way.
EsitoCella ControllaCellaIscrizione(const QString &campo, const QVariant &valore,
                                    const QVariant &numero, qint32 idEqu, qint32 idMan)
{
    EsitoCella esito = EsitoCella::Accettata;
    if (campoData(campo) && dataNonValida(valore)) {
        avvisa(QStringLiteral("Data NON Valida"), AttenzioneEsclamativo);
        esito = EsitoCella::Rifiutata;
    }
    // When the number itself is being edited, numero still holds the old one, so the new value is
    // tested instead. For any other field the row's number is tested: typing a surname into a row
    // with no number is refused until a number is entered.
    const bool cambiaNumero = campo == QLatin1String("Num");
    if (numeroMancante(cambiaNumero ? valore : numero)) {
        avvisa(QStringLiteral("Numero Non Valido o Non Inserito"), Attenzione);
        return EsitoCella::Rifiutata;
    }
    // The crew's own stored number is not "taken", whatever the cell held before this edit.
    if (cambiaNumero && NumeroAssegnato(idMan, valore.toLongLong(), idEqu)) {
        avvisa(QStringLiteral("Numero già Assegnato"), Attenzione);
        return EsitoCella::TornaAlNumero;
    }
    // Reached only when the row has a number, so a missing number is reported before a wrong year.
    if (campo == QLatin1String("Ann") && annoNonValido(valore)) {
        avvisa(QStringLiteral("Anno NON Valido"), AttenzioneEsclamativo);
        return EsitoCella::Rifiutata;
    }
    return esito;
}

// Changes valori in place, so the caller has to write the same map it passed in. The first failure
// shows its message and returns false before group or team is touched.
bool ControllaRigaIscrizione(QVariantMap &valori, qint32 idMan)
{
    if (numeroMancante(valori.value(QStringLiteral("Num")))) {
        avvisa(QStringLiteral("Inserire il Numero dell'Equipaggio"), Attenzione);
        return false;
    }
    // Values the archive copy brought skip the cell check: the row must still hold only what a
    // typed cell could.
    for (const char *campo : {"DatNas", "ScaPat", "ScaPol"})
        if (dataNonValida(valori.value(QLatin1String(campo)))) {
            avvisa(QStringLiteral("Data NON Valida"), AttenzioneEsclamativo);
            return false;
        }
    if (annoNonValido(valori.value(QStringLiteral("Ann")))) {
        avvisa(QStringLiteral("Anno NON Valido"), AttenzioneEsclamativo);
        return false;
    }
    // Null or empty becomes 0, the key of the "Nessuno" and "Nessuna" entries.
    for (const char *campo : {"IDGru_FK", "IDSqu_FK"}) {
        const QString c = QLatin1String(campo);
        if (valori.value(c).isNull() || valori.value(c).toString().isEmpty()) valori.insert(c, 0);
    }
    // With automatic groups the year decides and overwrites whatever group was picked by hand. A
    // row without a year gets group 0 and GruppoPerAnno is not called.
    if (LeggiRagAuto(idMan)) {
        const QVariant anno = valori.value(QStringLiteral("Ann"));
        valori.insert(QStringLiteral("IDGru_FK"),
                      anno.isNull() || anno.toString().isEmpty() ? 0 : GruppoPerAnno(idMan, anno.toInt()));
    }
    return true;
}

// A new crew is inserted with all its values, a stored one is updated with the changed fields
// alone. The key is read from valori, the full row, as modificati holds just what changed.
QVariant ScriviRigaIscrizione(const QVariantMap &valori, const QVariantMap &modificati, bool nuova,
                              qint32 idMan, QSqlDatabase conn)
{
    if (nuova) return InserisciEquipaggio(idMan, senzaChiavi(valori), conn);
    AggiornaEquipaggio(valori.value(QStringLiteral("IDEqu")).toInt(), senzaChiavi(modificati), conn);
    return valori.value(QStringLiteral("IDEqu"));
}

// The callbacks capture idMan and conn by value because they run after this function has returned;
// the copied QSqlDatabase still refers to the same connection. A model set up here stays bound to
// that event, so another event needs the rules applied again.
void ApplicaRegoleIscrizione(ModelloGriglia &modello, qint32 idMan, QSqlDatabase conn)
{
    modello.impostaChiave(QStringLiteral("IDEqu"));
    modello.valoriNuovaRiga = [idMan] { return QVariantMap{{QStringLiteral("IDMan_FK"), idMan}}; };
    modello.scrivi = [idMan, conn](const QVariantMap &v, const QVariantMap &m, bool nuova) {
        return ScriviRigaIscrizione(v, m, nuova, idMan, conn);
    };
    modello.elimina = [conn](const QVariant &chiave) { EliminaEquipaggio(chiave.toInt(), conn); };
    const QList<VoceElenco> sessi{{QStringLiteral("M"), QStringLiteral("M")},
                                  {QStringLiteral("F"), QStringLiteral("F")}};
    modello.impostaElenco(QStringLiteral("Ses"), sessi);
    modello.impostaElenco(QStringLiteral("SesNav"), sessi);
}

QList<VoceElenco> VociGruppiIscrizione(qint32 idMan)
{
    return elenco(GruppiManifestazione(idMan), QStringLiteral("Nessuno"));
}

QList<VoceElenco> VociSquadreIscrizione(qint32 idMan)
{
    return elenco(SquadreManifestazione(idMan), QStringLiteral("Nessuna"));
}

// Fields the model does not show, or whose column has no list of earlier values, are skipped
// before the database is read. The values are sorted again without regard to case, so "alfa" comes
// before "Beta".
void AggiornaElenchiColonne(ModelloGriglia &modello)
{
    for (const QString &campo : CampiValoriPrecedenti()) {
        const int c = modello.colonnaDi(campo);
        if (c < 0 || !modello.colonne().at(c).valoriPrecedenti) continue;
        QStringList valori = ValoriPrecedenti(QStringLiteral("Equipaggi"), campo);
        valori.sort(Qt::CaseInsensitive);
        modello.impostaValoriLiberi(campo, valori);
    }
}

// An unknown idEqu leaves the grid as it was and returns riga. Values set here do not pass the
// cell check, which is why ControllaRigaIscrizione tests dates and year again.
int CopiaDaArchivio(ModelloGriglia &modello, int riga, qint32 idEqu)
{
    QSqlQuery q = db::esegui(QStringLiteral("SELECT * FROM Equipaggi WHERE IDEqu=?"), {idEqu});
    if (!q.next()) return riga;
    for (const ColonnaGriglia &c : modello.colonne()) {
        const bool maiuscolo = CopiatiMaiuscoli.contains(c.campo);
        // A field in neither list, such as Num or Not, keeps what the row already holds.
        if (!maiuscolo && !CopiatiComeSono.contains(c.campo)) continue;
        QVariant v = q.value(c.campo);
        if (v.isNull()) continue;
        if (maiuscolo) v = v.toString().toUpper();
        else if (c.tipo == TipoColonna::Data) v = DataPerMaschera(v.toString());
        // The returned row must be carried into the next pass: writing to the bottom row can turn
        // it into a new row, and the remaining fields have to land in that same one.
        riga = modello.impostaValore(riga, c.campo, v);
    }
    return riga;
}
