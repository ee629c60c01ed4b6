#include "shell/manifestazione.h"

#include "platform/descrittore.h"
#include "platform/errori_sistema.h"
#include "platform/impostazioni.h"
#include "platform/orologio.h"
#include "shell/db.h"

#include <QDir>
#include <QSettings>

namespace {

const QString ChiaveCorrente = QStringLiteral("IDMan/IDMan");

QString fileCorrente() { return QDir(PercorsoDati).filePath(QStringLiteral("tarvo.ini")); }

QSettings impostazioniDati() { return QSettings(fileCorrente(), QSettings::IniFormat); }

// Written whole by us, as the settings library would write it, so that the error number of a
// write the disk refuses reaches the user: the library says only that it failed.
int salvaCorrente(qint32 idMan)
{
    const QByteArray testo = "[IDMan]\nIDMan=" + QByteArray::number(idMan) + '\n';
    const int errore = ScriviFileIntero(fileCorrente(), testo);
    // The library keeps what it read of the file by its size and time: the same size written
    // within the same millisecond would pass for what it read.
    if (!errore) RendiRileggibili(fileCorrente());
    return errore;
}

// One field of the event's row; nullopt when the row is gone (the current event is reset then).
std::optional<QVariant> campo(qint32 idMan, const char *nome)
{
    if (idMan == 0) return std::nullopt;
    QSqlQuery q = db::esegui(
        QStringLiteral("SELECT %1 FROM Manifestazioni WHERE IDMan=?").arg(QLatin1String(nome)),
        {idMan});
    if (!q.next()) {
        if (idMan == IDManCorrente) DimenticaManifestazioneCorrente();
        return std::nullopt;
    }
    return q.value(0);
}

QString testo(qint32 idMan, const char *nome)
{
    const auto v = campo(idMan, nome);
    return v ? v->toString() : QString();
}

bool flag(qint32 idMan, const char *nome)
{
    const auto v = campo(idMan, nome);
    return v && v->toInt() != 0;
}

} // namespace

int ImpostaManifestazioneCorrente(qint32 idMan)
{
    const int errore = salvaCorrente(idMan);
    if (!errore) IDManCorrente = idMan;
    return errore;
}

int DimenticaManifestazioneCorrente()
{
    IDManCorrente = 0;
    return salvaCorrente(0);
}

QString TestoManifestazioneNonSalvata(int errore)
{
    return QStringLiteral("Impossibile Salvare la Manifestazione Corrente in:\n%1\n%2")
        .arg(QDir::toNativeSeparators(fileCorrente()), CausaSistema(errore, OggettoSistema::File));
}

QString ManifestazioneSalvata() { return impostazioniDati().value(ChiaveCorrente).toString(); }

void LeggiManifestazioneCorrente()
{
    const QString salvata = ManifestazioneSalvata();
    // A folder with nothing stored takes over the per-user value of earlier versions; that value
    // stays for the folders that have not taken it yet.
    const QString valore = salvata.isEmpty()
                              ? LeggiImpostazione(QStringLiteral("IDMan"), QStringLiteral("IDMan"), QStringLiteral("0"))
                              : salvata;
    bool ok = false;
    const qint32 id = valore.toInt(&ok);
    IDManCorrente = ok ? id : 0;
    // Taken over again at the next start when it cannot be stored now.
    if (salvata.isEmpty()) salvaCorrente(IDManCorrente);
}

QString NomeManifestazione(qint32 idMan) { return testo(idMan, "Nom"); }
bool LeggiFatAnn(qint32 idMan) { return flag(idMan, "FatAnn"); }
bool LeggiAutoEsc(qint32 idMan) { return flag(idMan, "AutoEsc"); }
bool LeggiRagAuto(qint32 idMan) { return flag(idMan, "RagAuto"); }
bool LeggiASIeNONASI(qint32 idMan) { return flag(idMan, "ASIeNONASI"); }
QString DataVerifiche(qint32 idMan) { return testo(idMan, "DatVer"); }
QString ClubOrganizzatore(qint32 idMan) { return testo(idMan, "Clu"); }

QString PeriodoManifestazione(qint32 idMan)
{
    return testo(idMan, "ifnull(DaDat,'') || ' ' || ifnull(ADat,'')");
}

bool EquipaggioASI(const QString &omo) { return !omo.trimmed().isEmpty(); }

QString ElencoAnomalieEquipaggi(bool soloASI)
{
    QString elenco;
    const int ultimoAnno = Oggi().year() - 10;
    // Stepped on SQLite: every classification with the year coefficient reads all the crews here,
    // and QtSql's copy of each row cost more than the list.
    db::LetturaDiretta q(QStringLiteral("SELECT Num,Cog,Mar,Mod,CogNav,Ann,Omo FROM Equipaggi "
                                        "WHERE IDMan_FK=? ORDER BY Num"),
                         {IDManCorrente});
    while (q.next()) {
        if (soloASI && !EquipaggioASI(q.value(6).toString())) continue;
        const QVariant ann = q.value(5);
        const bool dubbio = ann.isNull() || ann.toInt() < 1850 || ann.toInt() > ultimoAnno;
        if (!dubbio) continue;
        elenco += q.value(0).toString() + QStringLiteral(" - ") + q.value(1).toString()
                  + QLatin1Char(' ') + q.value(4).toString() + QLatin1Char(' ')
                  + q.value(2).toString() + QLatin1Char(' ') + q.value(3).toString()
                  + QStringLiteral("\r\n");
    }
    return elenco;
}

int ContaEquipaggi()
{
    return db::valore(QStringLiteral("SELECT count(*) FROM Equipaggi WHERE IDMan_FK=?"),
                      {IDManCorrente})
        .toInt();
}
