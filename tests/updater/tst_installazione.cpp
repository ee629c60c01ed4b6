#include "shell/uscita.h"
#include "support/ambiente.h"
#include "support/guasti_disco.h"
#include "support/interruzione.h"
#include "platform/errori_sistema.h"
#include "platform/spostamenti.h"
#include "updater/archivi_zip.h"
#include "updater/estrazione.h"
#include "updater/installazione.h"

#include <QCryptographicHash>
#include <zip.h>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace {

void scrivi(const QString &percorso, const QByteArray &contenuto, bool eseguibile = false)
{
    QDir().mkpath(QFileInfo(percorso).path());
    QFile f(percorso);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(contenuto);
    f.close();
    if (eseguibile) f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
}

QByteArray leggi(const QString &percorso)
{
    QFile f(percorso);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Every file below cartella, relative path -> content.
QMap<QString, QByteArray> contenuto(const QString &cartella)
{
    QMap<QString, QByteArray> file;
    QDirIterator it(cartella, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        file.insert(QDir(cartella).relativeFilePath(p), leggi(p));
    }
    return file;
}

} // namespace

class TestInstallazione : public QObject {
    Q_OBJECT
private slots:
    void estrazione()
    {
        AmbienteTest env(false);
        const QString archivio = env.percorso("a.zip");
        scrivi(archivio, ArchivioZip({{"tarvo", "programma", ModoEseguibile},
                                      {"leggimi.txt", "testo"},
                                      {"dati/", {}, ModoCartella},
                                      {"dati/modello.xlt", "modello"},
                                      {"vuota/", {}, ModoCartella},
                                      {"windows\\file.txt", "barra rovescia", 0}}));
        const QString target = env.percorso("update");
        const EsitoEstrazione esito = EstraiArchivio(archivio, target);
        QCOMPARE(esito.codice, 0);
        QCOMPARE(contenuto(target), (QMap<QString, QByteArray>{
                                        {"tarvo", "programma"},
                                        {"leggimi.txt", "testo"},
                                        {"dati/modello.xlt", "modello"},
                                        {"windows/file.txt", "barra rovescia"}}));
        QVERIFY(QFileInfo(target + "/vuota").isDir());
        QVERIFY(QFileInfo(target + "/tarvo").isExecutable());
        QVERIFY(!QFileInfo(target + "/leggimi.txt").isExecutable());
    }

    // An archive with one entry that would leave the target folder is refused whole: not even
    // its harmless entries are written.
    void voceNonConsentita_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QByteArray>("contenuto");
        QTest::addColumn<quint32>("modo");
        QTest::newRow("parent") << "../fuori.txt" << QByteArray("x") << quint32(0100644);
        QTest::newRow("parent inside") << "dati/../../fuori.txt" << QByteArray("x") << quint32(0100644);
        QTest::newRow("parent, backslash") << "..\\fuori.txt" << QByteArray("x") << quint32(0);
        QTest::newRow("absolute") << "@/fuori.txt" << QByteArray("x") << quint32(0100644);
        QTest::newRow("drive") << "C:/fuori.txt" << QByteArray("x") << quint32(0);
        QTest::newRow("symbolic link") << "collegamento" << QByteArray("../fuori.txt") << ModoLink;
    }
    void voceNonConsentita()
    {
        QFETCH(QString, nome);
        QFETCH(QByteArray, contenuto);
        QFETCH(quint32, modo);
        AmbienteTest env(false);
        nome.replace("@", env.cartella());
        const QString archivio = env.percorso("a.zip");
        scrivi(archivio, ArchivioZip({{"buono.txt", "buono"}, {nome, contenuto, modo}}));
        const QString target = env.percorso("update");
        const EsitoEstrazione esito = EstraiArchivio(archivio, target);
        QCOMPARE(esito.codice, ErroreVoceNonConsentita);
        QVERIFY(esito.descrizione.contains(nome));
        QVERIFY(!QFileInfo::exists(target + "/buono.txt"));
        QVERIFY(!QFileInfo::exists(env.percorso("fuori.txt")));
    }

    // A folder of the target that is a link elsewhere is not followed: nothing is written or
    // created through it, not even the folders of an entry below it, and nothing the archive
    // brought stays in the target.
    void cartellaCollegata_data()
    {
        QTest::addColumn<QString>("voce");
        QTest::newRow("file in the linked folder") << "dati/fuori.txt";
        QTest::newRow("folders below the linked folder") << "dati/sotto/piu/fuori.txt";
        QTest::newRow("folder entry below the linked folder") << "dati/sotto/";
    }
    void cartellaCollegata()
    {
        QFETCH(QString, voce);
        AmbienteTest env(false);
        QDir().mkpath(env.percorso("altrove"));
        QDir().mkpath(env.percorso("update"));
        QVERIFY(QFile::link(env.percorso("altrove"), env.percorso("update/dati")));
        scrivi(env.percorso("a.zip"), ArchivioZip({{"prima/buono.txt", "buono"},
                                                   {voce, voce.endsWith('/') ? "" : "x",
                                                    voce.endsWith('/') ? ModoCartella : 0100644}}));
        const EsitoEstrazione esito = EstraiArchivio(env.percorso("a.zip"), env.percorso("update"));
        QCOMPARE(esito.codice, ErroreVoceNonConsentita);
        QVERIFY2(esito.descrizione.contains(voce.chopped(voce.endsWith('/') ? 1 : 0)),
                 qPrintable(esito.descrizione));
        QCOMPARE(QDir(env.percorso("altrove")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot
                                                         | QDir::Hidden),
                 QStringList());
        QVERIFY(!QFileInfo::exists(env.percorso("update/prima")));
    }

    // A disk that fills up during the extraction (here a file size limit: the writes fail as on
    // a full disk): the extraction fails and says which file and why; the file cut short is
    // never left in place, nor anything else the archive brought, and what stood in the folder
    // before stays as it was.
    void discoPieno()
    {
        AmbienteTest env(false);
        const QString target = env.percorso("update");
        scrivi(target + "/leggimi.txt", "vecchio");
        QByteArray programma(534528, Qt::Uninitialized);
        for (qsizetype i = 0; i < programma.size(); ++i) programma[i] = char((i * 7919) >> 3);
        scrivi(env.percorso("a.zip"), ArchivioZip({{"leggimi.txt", "nuovo"},
                                                   {"dati/", {}, ModoCartella},
                                                   {"dati/modello.xlt", "modello"},
                                                   {"tarvo", programma, ModoEseguibile}}));
        rlimit prima{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &prima), 0);
        rlimit limite = prima;
        limite.rlim_cur = 524288;
        const auto segnale = std::signal(SIGXFSZ, SIG_IGN);
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &limite), 0);
        const EsitoEstrazione esito = EstraiArchivio(env.percorso("a.zip"), target);
        setrlimit(RLIMIT_FSIZE, &prima);
        std::signal(SIGXFSZ, segnale);

        QVERIFY(!esito.riuscita());
        QVERIFY2(esito.descrizione.startsWith("Impossibile Scrivere il File: tarvo ("),
                 qPrintable(esito.descrizione));
        QVERIFY(!esito.descrizione.contains("Unknown error"));
        QCOMPARE(contenuto(target), (QMap<QString, QByteArray>{{"leggimi.txt", "vecchio"}}));
        QVERIFY(!QFileInfo::exists(target + "/dati"));
    }

    // A disk that refuses the extraction's first new file (turned read-only, or full) is named
    // with the entry and the disk's cause; nothing the archive brought stays. So is the folder the
    // extraction makes, where it was missing.
    void creazioneRifiutata_data()
    {
        QTest::addColumn<int>("chiamata");
        QTest::addColumn<int>("errore");
        QTest::addColumn<bool>("cartella"); // the folder missing
        QTest::newRow("read-only") << int(ChiamataDisco::Apertura) << EROFS << false;
        QTest::newRow("full") << int(ChiamataDisco::Spazio) << ENOSPC << false;
        QTest::newRow("full, folder missing") << int(ChiamataDisco::Spazio) << ENOSPC << true;
        QTest::newRow("read-only, folder missing") << int(ChiamataDisco::Modifica) << EROFS << true;
    }
    void creazioneRifiutata()
    {
        QFETCH(int, chiamata);
        QFETCH(int, errore);
        QFETCH(bool, cartella);
        AmbienteTest env(false);
        const QString target = env.percorso("update");
        if (!cartella) QVERIFY(QDir().mkpath(target));
        scrivi(env.percorso("a.zip"), ArchivioZip({{"leggimi.txt", "nuovo"}}));
        RegolaGuasto regola{ChiamataDisco(chiamata), target, errore};
        regola.soloPerScrivere = true;
        EsitoEstrazione esito;
        {
            const GuastoDisco disco(regola);
            esito = EstraiArchivio(env.percorso("a.zip"), target);
        }
        if (cartella) {
            QVERIFY2(esito.descrizione.startsWith("Impossibile Creare la Cartella"), qPrintable(esito.descrizione));
            QVERIFY2(esito.descrizione.contains(CausaSistema(errore)), qPrintable(esito.descrizione));
            QVERIFY(!QFileInfo::exists(target));
            return;
        }
        QCOMPARE(esito.descrizione, "Impossibile Creare il File: leggimi.txt (" + CausaSistema(errore) + ')');
        QCOMPARE(QDir(target).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    }

    // The update's folder, missing, refused by the disk (full, turned read-only): the box names the
    // folder and the disk's cause, and the program stays as it was.
    void cartellaAggiornamentoRifiutata_data()
    {
        QTest::addColumn<int>("chiamata");
        QTest::addColumn<int>("errore");
        QTest::newRow("full") << int(ChiamataDisco::Spazio) << ENOSPC;
        QTest::newRow("read-only") << int(ChiamataDisco::Modifica) << EROFS;
    }
    void cartellaAggiornamentoRifiutata()
    {
        QFETCH(int, chiamata);
        QFETCH(int, errore);
        AmbienteTest env(false);
        scrivi(env.percorso("tarvo"), "vecchio", true);
        scrivi(env.percorso(NomeArchivioAggiornamento), ArchivioZip({{"tarvo", "nuovo", ModoEseguibile}}));
        EsitoInstallazione esito;
        {
            const GuastoDisco disco(RegolaGuasto{ChiamataDisco(chiamata), env.percorso("update"), errore});
            esito = InstallaAggiornamento(env.cartella());
            QVERIFY(disco.colpite() > 0);
        }
        QVERIFY(!esito.riuscita);
        QVERIFY2(esito.errore.startsWith("Impossibile Creare la Cartella:"), qPrintable(esito.errore));
        QVERIFY2(esito.errore.endsWith(CausaSistema(errore)), qPrintable(esito.errore));
        QCOMPARE(leggi(env.percorso("tarvo")), "vecchio");
    }

    void archivioNonValido()
    {
        AmbienteTest env(false);
        scrivi(env.percorso("a.zip"), "<html><body>404</body></html>");
        const EsitoEstrazione esito = EstraiArchivio(env.percorso("a.zip"), env.percorso("update"));
        QVERIFY(esito.codice != 0);
        QVERIFY(esito.codice != ErroreVoceNonConsentita);
        // In Italian only: libzip's English words never reach the box.
        QCOMPARE(esito.descrizione,
                 QString::fromUtf8("L'Archivio dell'Aggiornamento è Danneggiato o Non è un Archivio Zip "
                                   "(Codice %1)").arg(ZIP_ER_NOZIP));
    }

    void installazioneCompleta()
    {
        AmbienteTest env(false);
        scrivi(env.percorso("tarvo"), "vecchio", true);
        scrivi(env.percorso(NomeFileSostituito("tarvo")), "antico");
        scrivi(env.percorso(NomeFileAggiornatore()), "aggiornatore in uso");
        scrivi(env.percorso("update/rimasto.txt"), "del giro prima");
        scrivi(env.percorso("update/sotto/resta.txt"), "sotto-cartella");
        scrivi(env.percorso(NomeArchivioAggiornamento),
               ArchivioZip({{"tarvo", "nuovo", ModoEseguibile},
                            {NomeFileAggiornatore(), "aggiornatore nuovo", ModoEseguibile},
                            {"nuovo.txt", "mai visto"},
                            {"libcomponente.dll", "libreria"},
                            {"dati/modello.xlt", "modello"}}));
        QStringList passi;
        const EsitoInstallazione esito =
            InstallaAggiornamento(env.cartella(), [&](const QString &t) { passi << t; });
        QVERIFY2(esito.riuscita, qPrintable(esito.errore));

        QCOMPARE(leggi(env.percorso("tarvo")), "nuovo");
        QVERIFY(QFileInfo(env.percorso("tarvo")).isExecutable());
        // The backup of the last update gives way to the copy just replaced.
        QCOMPARE(leggi(env.percorso("tarv_")), "vecchio");
        QCOMPARE(leggi(env.percorso("nuovo.txt")), "mai visto");
        QVERIFY(!QFileInfo::exists(env.percorso(NomeFileSostituito("nuovo.txt"))));
        QCOMPARE(leggi(env.percorso("libcomponente.dll")), "libreria");
        // The updater never replaces itself: its new copy waits in update.
        QCOMPARE(leggi(env.percorso(NomeFileAggiornatore())), "aggiornatore in uso");
        QCOMPARE(leggi(env.percorso("update/" + NomeFileAggiornatore())), "aggiornatore nuovo");
        // Files of the archive's folders stay in update.
        QVERIFY(!QFileInfo::exists(env.percorso("dati")));
        QCOMPARE(leggi(env.percorso("update/dati/modello.xlt")), "modello");
        QVERIFY(!QFileInfo::exists(env.percorso("update/rimasto.txt")));
        QCOMPARE(leggi(env.percorso("update/sotto/resta.txt")), "sotto-cartella");
        QVERIFY(!QFileInfo::exists(env.percorso(NomeArchivioAggiornamento)));
        // No working files are left beside the program.
        QCOMPARE(QDir(env.cartella()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                                  QDir::Name),
                 QStringList({NomeFileAggiornatore(), "libcomponente.dll", "nuovo.txt", "tarv_",
                              "tarvo", "update"}));
        QCOMPARE(passi.first(), "Decompressione File...");
        QVERIFY(passi.contains("Copia di tarvo ..."));
    }

    // A file that cannot be put in place undoes the files replaced before it.
    void installazioneFallita_data()
    {
        QTest::addColumn<QByteArray>("archivio");
        QTest::addColumn<QString>("errore");
        const QByteArray tre = ArchivioZip({{"a.txt", "nuovo a"}, {"b.txt", "nuovo b"}, {"c.txt", "nuovo c"}});
        QTest::newRow("b.txt is a folder") << tre << "Impossibile Sostituire il File:";
        QTest::newRow("not a zip") << QByteArray("<html></html>") << "Errore : ";
        QTest::newRow("entry leaving the folder")
            << ArchivioZip({{"a.txt", "nuovo a"}, {"../x", "x"}}) << "Errore : -1 --> ";
    }
    void installazioneFallita()
    {
        QFETCH(QByteArray, archivio);
        QFETCH(QString, errore);
        AmbienteTest env(false);
        scrivi(env.percorso("a.txt"), "vecchio a");
        QDir().mkpath(env.percorso("b.txt"));
        scrivi(env.percorso(NomeArchivioAggiornamento), archivio);
        const QMap<QString, QByteArray> prima = contenuto(env.cartella());

        const EsitoInstallazione esito = InstallaAggiornamento(env.cartella());
        QVERIFY(!esito.riuscita);
        QVERIFY2(esito.errore.startsWith(errore), qPrintable(esito.errore));
        QMap<QString, QByteArray> dopo = contenuto(env.cartella());
        // Only the archive has gone; what was extracted stays in update, never in the program.
        QMap<QString, QByteArray> attesi = prima;
        attesi.remove(NomeArchivioAggiornamento);
        for (auto it = dopo.begin(); it != dopo.end();)
            it = it.key().startsWith("update/") ? dopo.erase(it) : std::next(it);
        QCOMPARE(dopo, attesi);
        QVERIFY(QFileInfo(env.percorso("b.txt")).isDir());
        QVERIFY(!QFileInfo::exists(env.percorso("x")));
        QCOMPARE(QDir(env.cartella()).entryList({".aggiornamento-*"}, QDir::AllEntries | QDir::Hidden),
                 QStringList());
    }

    // The disk fails under the installation's last steps (a sync, then the renames that would
    // undo the moves: a stick pulled out), at every sync and rename in turn. Whatever the folder
    // then holds, the words say it, and the next start keeps it so: "Rimasto alla Versione
    // Precedente" when every file is the old one (the first rename refused among them); the done
    // words, with the disk's cause, when every file is new (their sync refused); else Tarvo is
    // incomplete and the words name the working folder, whose journal the next start obeys,
    // leaving one version whole.
    void discoGuastoNellInstallazione()
    {
        const QMap<QString, QByteArray> vecchio{{"leggimi.txt", "leggimi 1"}, {"tarvo", "tarvo 1"}};
        const QMap<QString, QByteArray> nuovo{{"leggimi.txt", "leggimi 2"}, {"tarvo", "tarvo 2"}};
        int incomplete = 0, intatte = 0, nuove = 0;
        // Up to the first count of syncs that lets the installation through.
        bool riuscita = false;
        for (int sincronie = 0; sincronie < 64 && !riuscita; ++sincronie) {
            for (int rinomine = 0; rinomine < 16; ++rinomine) {
                AmbienteTest env(false);
                for (auto it = vecchio.cbegin(); it != vecchio.cend(); ++it) scrivi(env.percorso(it.key()), it.value(), true);
                QList<VoceZip> voci;
                for (auto it = nuovo.cbegin(); it != nuovo.cend(); ++it) voci.append({it.key(), it.value(), ModoEseguibile});
                scrivi(env.percorso(NomeArchivioAggiornamento), ArchivioZip(voci));
                const auto programma = [&] {
                    QMap<QString, QByteArray> file;
                    for (const QString &n : vecchio.keys()) file.insert(n, leggi(env.percorso(n)));
                    return file;
                };
                EsitoInstallazione esito;
                int sincronieFallite = 0;
                {
                    const GuastoDisco sincronia({ChiamataDisco::Sincronizzazione, env.cartella(), EIO, 0, sincronie});
                    const GuastoDisco rinomina({ChiamataDisco::Rinomina, env.cartella(), EIO, 0, rinomine});
                    esito = InstallaAggiornamento(env.cartella());
                    sincronieFallite = sincronia.colpite();
                }
                const QMap<QString, QByteArray> dopo = programma();
                const QString giro = QStringLiteral("%1 syncs, %2 renames: ").arg(sincronie).arg(rinomine)
                                     + (esito.riuscita ? esito.avviso : TestoInstallazioneFallita(esito));
                QMap<QString, QByteArray> detta;
                if (esito.riuscita) {
                    QVERIFY2(dopo == nuovo, qPrintable(giro));
                    detta = nuovo;
                    if (esito.avviso.isEmpty()) {
                        // Later renames fail no more than these did.
                        riuscita = sincronie > 0 && sincronieFallite == 0;
                        break;
                    }
                    QVERIFY2(esito.avviso.startsWith(DescrizioneSistema(EIO, env.cartella(), OggettoSistema::Cartella)),
                             qPrintable(giro));
                    ++nuove;
                } else if (const QString detto = TestoInstallazioneFallita(esito); dopo == vecchio) {
                    QVERIFY2(detto.startsWith(QString::fromUtf8("Aggiornamento Non Riuscito: Tarvo \u00E8 Rimasto alla "
                                                                "Versione Precedente.\r\n")),
                             qPrintable(giro));
                    QVERIFY2(esito.incompleta.isEmpty(), qPrintable(giro));
                    detta = vecchio;
                    ++intatte;
                } else {
                    QVERIFY2(!detto.contains("Rimasto"), qPrintable(giro));
                    QVERIFY2(detto.startsWith(QString::fromUtf8("Aggiornamento Non Riuscito: Tarvo \u00E8 Incompleto.\r\n")),
                             qPrintable(giro));
                    QVERIFY2(detto.endsWith(QString::fromUtf8("\r\nI File da Rimettere al Loro Posto Sono in %1. Avviare "
                                                              "di Nuovo Tarvo per Ripristinarlo.")
                                                .arg(QDir::toNativeSeparators(esito.incompleta))),
                             qPrintable(giro));
                    QVERIFY2(QFileInfo(esito.incompleta).isDir(), qPrintable(giro));
                    ++incomplete;
                }
                QCOMPARE(RipristinaAggiornamentoInterrotto(env.cartella()), QString());
                const QMap<QString, QByteArray> ripristinato = programma();
                // What the words said stays so; a folder left incomplete becomes one version.
                if (detta.isEmpty())
                    QVERIFY2(ripristinato == vecchio || ripristinato == nuovo, qPrintable(giro));
                else
                    QVERIFY2(ripristinato == detta, qPrintable(giro));
            }
        }
        QVERIFY(riuscita);
        // Every kind of ending was met: the sweep reached the case of the words.
        QVERIFY(incomplete > 0);
        QVERIFY(intatte > 0);
        QVERIFY(nuove > 0);
    }

    // A program folder whose disk fills at any call that takes room (each write, each new name:
    // the extracted files, the journal, the move of a file the old version lacked), each in turn:
    // right after the installation Tarvo is the old version whole, nothing of the update's left
    // beside it, and the words say so; or it is the new version whole.
    void discoPienoAOgniScrittura()
    {
        const QMap<QString, QByteArray> vecchio{{"leggimi.txt", "leggimi 1"}, {"nuovo.txt", "<missing>"}, {"tarvo", "tarvo 1"}};
        const QMap<QString, QByteArray> nuovo{{"leggimi.txt", "leggimi 2"}, {"nuovo.txt", "nuovo 2"}, {"tarvo", "tarvo 2"}};
        int pieni = 0;
        for (int scritture = 0;; ++scritture) {
            AmbienteTest env(false);
            for (auto it = vecchio.cbegin(); it != vecchio.cend(); ++it)
                if (it.value() != "<missing>") scrivi(env.percorso(it.key()), it.value(), true);
            QList<VoceZip> voci;
            for (auto it = nuovo.cbegin(); it != nuovo.cend(); ++it) voci.append({it.key(), it.value(), ModoEseguibile});
            scrivi(env.percorso(NomeArchivioAggiornamento), ArchivioZip(voci));
            EsitoInstallazione esito;
            {
                const GuastoDisco pieno({ChiamataDisco::Spazio, env.cartella(), ENOSPC, 0, scritture});
                esito = InstallaAggiornamento(env.cartella());
            }
            QMap<QString, QByteArray> dopo;
            for (const QString &n : vecchio.keys()) dopo.insert(n, leggi(env.percorso(n)));
            if (esito.riuscita) {
                QCOMPARE(dopo, nuovo);
                break;
            }
            ++pieni;
            const QString detto = TestoInstallazioneFallita(esito);
            const QString giro = QString::number(scritture) + ": " + detto;
            QVERIFY2(dopo == vecchio, qPrintable(giro));
            QVERIFY2(esito.incompleta.isEmpty(), qPrintable(giro));
            QVERIFY2(detto.startsWith(QString::fromUtf8("Aggiornamento Non Riuscito: Tarvo \u00E8 Rimasto alla "
                                                        "Versione Precedente.\r\n")),
                     qPrintable(giro));
            QVERIFY2(QDir(env.cartella()).entryList({QString::fromLatin1(PrefissoLavoroAggiornamento) + "*"}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty(),
                     qPrintable(giro));
        }
        QVERIFY(pieni > 0);
    }

    // Stopped dead before any step of putting the files into place (the journal, every rename,
    // the journal's deletion), the next start of the program or of the updater finds one version
    // whole, without a word: never a new reader beside an old program. So too when the program
    // folder has been moved elsewhere by then, and when the updater is stopped before any other
    // step on the disk (its working folder's mark written, each deletion of its clean-up), the
    // folders' names read in either order.
    void interruzioneInOgniPunto_data()
    {
        QTest::addColumn<bool>("spostata");
        QTest::addColumn<bool>("ogniPasso");
        QTest::addColumn<OrdineElenchi>("ordine");
        QTest::newRow("same folder") << false << false << OrdineElenchi::Sistema;
        QTest::newRow("folder moved") << true << false << OrdineElenchi::Sistema;
        QTest::newRow("every step, names ascending") << false << true << OrdineElenchi::Crescente;
        QTest::newRow("every step, names descending") << false << true << OrdineElenchi::Decrescente;
    }
    void interruzioneInOgniPunto()
    {
        QFETCH(bool, spostata);
        QFETCH(bool, ogniPasso);
        QFETCH(OrdineElenchi, ordine);
        ImpostaOrdineElenchi(ordine);
        const auto sistema = qScopeGuard([] { ImpostaOrdineElenchi(OrdineElenchi::Sistema); });
        const QStringList nomi{"leggimi.txt", "nuovo.txt", "tarvo", "tarvo-lettore-fogli"};
        const auto programma = [&](const QString &cartella) {
            QMap<QString, QByteArray> file;
            for (const QString &n : nomi) file.insert(n, leggi(cartella + '/' + n));
            return file;
        };
        const QMap<QString, QByteArray> vecchio{{"leggimi.txt", "leggimi 1"},
                                                {"nuovo.txt", "<missing>"},
                                                {"tarvo", "tarvo 1"},
                                                {"tarvo-lettore-fogli", "lettore 1"}};
        const QMap<QString, QByteArray> nuovo{{"leggimi.txt", "leggimi 2"},
                                              {"nuovo.txt", "mai visto"},
                                              {"tarvo", "tarvo 2"},
                                              {"tarvo-lettore-fogli", "lettore 2"}};
        int interruzioni = 0;
        for (int passo = 1;; ++passo) {
            AmbienteTest env(false);
            for (auto it = vecchio.cbegin(); it != vecchio.cend(); ++it)
                if (it.value() != "<missing>") scrivi(env.percorso(it.key()), it.value(), true);
            QList<VoceZip> voci;
            for (auto it = nuovo.cbegin(); it != nuovo.cend(); ++it)
                voci.append({it.key(), it.value(), ModoEseguibile});
            scrivi(env.percorso(NomeArchivioAggiornamento), ArchivioZip(voci));

            const bool interrotto =
                EseguiInterrotto(passo, [&] { InstallaAggiornamento(env.cartella()); }, ogniPasso);
            const QString cartella = env.cartella() + (spostata ? "-spostata" : "");
            QVERIFY(!spostata || QDir().rename(env.cartella(), cartella));
            QCOMPARE(RipristinaAggiornamentoInterrotto(cartella), QString());
            const auto dopo = programma(cartella);
            const QStringList lavori = QDir(cartella).entryList({".aggiornamento-*"},
                                                                QDir::AllEntries | QDir::Hidden);
            QVERIFY(!spostata || QDir().rename(cartella, env.cartella()));
            QVERIFY2(dopo == vecchio || dopo == nuovo, qPrintable(QString::number(passo)));
            if (!interrotto) {
                QCOMPARE(dopo, nuovo);
                break;
            }
            QCOMPARE(lavori, QStringList());
            ++interruzioni;
        }
        // The journal, four renames and the journal's deletion; with every step, the mark's
        // creation, write and rename, the undo's journal's three, the journal's creation and
        // write, and the clean-up: the folders of the new and the replaced files (the latter moved
        // on to their backup names by then), the undo's journal, the mark, the working folder.
        QCOMPARE(interruzioni, ogniPasso ? 6 + 8 + 5 : 6);
    }

    // At the start, what the program folder holds under a working folder's name and the program
    // did not make is never believed: nothing outside the folder changes and every file of the
    // user stays as it was; a link stays, a journal this installation did not write is refused
    // with the folder named, even one in the program's own first layout aimed at the database.
    void cartellaNonDelProgramma_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("mosse");
        QTest::addColumn<bool>("annulla");
        QTest::addColumn<bool>("rifiutata");
        QTest::newRow("link to the folder above") << ".." << QString() << true << false;
        QTest::newRow("link to a file outside") << "../fuori/bersaglio" << QString() << true << false;
        QTest::newRow("journal naming a file outside") << QString() << QString() << true << true;
        QTest::newRow("stranger's journal: database moved and deleted")
            << QString() << "nuovi/tarvo>tarvodb.mdb" << true << true;
        QTest::newRow("stranger's journal: database replaced")
            << QString() << "nuovi/tarvo>tarvodb.mdb>vecchi/tarvo" << true << true;
        QTest::newRow("stranger's journal: folder moved and emptied")
            << QString() << "nuovi/tarvo>Backup" << true << true;
        QTest::newRow("stranger's journal not marked for undo")
            << QString() << "nuovi/tarvo>tarvodb.mdb;vecchi/tarvo>tarvo" << false << true;
    }
    void cartellaNonDelProgramma()
    {
        QFETCH(QString, link);
        QFETCH(QString, mosse);
        QFETCH(bool, annulla);
        QFETCH(bool, rifiutata);
        AmbienteTest env(false);
        const QString programma = env.percorso("programma");
        const QString bersaglio = env.percorso("fuori/bersaglio");
        scrivi(bersaglio, "da non toccare");
        scrivi(programma + "/tarvo", "programma", true);
        scrivi(programma + "/tarvodb.mdb", "gli eventi dell'utente");
        scrivi(programma + "/Backup/tarvodb-01-01-2026.mdb", "la copia dell'utente");
        const QString nome = ".aggiornamento-x";
        const QString lavoro = programma + '/' + nome;
        if (!link.isEmpty()) {
            QCOMPARE(::symlink(QFile::encodeName(link).constData(),
                               QFile::encodeName(lavoro).constData()),
                     0);
        } else if (mosse.isEmpty()) {
            scrivi(lavoro + "/vecchi/tarvo", "intruso");
            scrivi(lavoro + "/giornale",
                   "{\"annulla\": true, \"spostamenti\": [[\"" + QFile::encodeName(lavoro)
                       + "/nuovi/tarvo\", \"" + QFile::encodeName(bersaglio) + "\", \""
                       + QFile::encodeName(lavoro) + "/vecchi/tarvo\"]]}");
        } else {
            // The program's first layout, whose plain sum anybody can compute.
            scrivi(lavoro + "/vecchi/tarvo", "intruso");
            QVERIFY(QDir().mkpath(lavoro + "/nuovi"));
            QJsonArray elenco;
            for (const QString &mossa : mosse.split(';')) {
                const QStringList nomi = mossa.split('>');
                const auto parti = [&](const QString &n, bool nelLavoro) {
                    QJsonArray a;
                    if (nelLavoro) a.append(nome);
                    for (const QString &p : n.split('/')) a.append(p);
                    return a;
                };
                elenco.append(QJsonArray{parti(nomi.at(0), true), parti(nomi.at(1), false),
                                         nomi.size() > 2 ? parti(nomi.at(2), true) : QJsonArray()});
            }
            const QByteArray corpo = QJsonDocument(QJsonObject{{"cartella", nome},
                                                               {"annulla", annulla},
                                                               {"spostamenti", elenco}})
                                         .toJson(QJsonDocument::Compact);
            scrivi(lavoro + "/giornale",
                   "tarvo-giornale-spostamenti 1 "
                       + QCryptographicHash::hash(corpo, QCryptographicHash::Sha256).toHex() + '\n'
                       + corpo);
        }
        const QMap<QString, QByteArray> prima = contenuto(env.cartella());

        const QString motivo = RipristinaAggiornamentoInterrotto(programma);
        QCOMPARE(contenuto(env.cartella()), prima);
        QCOMPARE(QFileInfo(lavoro).isSymLink(), !link.isEmpty());
        if (rifiutata)
            QVERIFY2(motivo.contains(lavoro + "\nNessun File è Stato Spostato"), qPrintable(motivo));
        else
            QCOMPARE(motivo, QString());
    }

    // A start while the updater is still putting files into place leaves its work alone.
    void lavoroInCorsoNonToccato()
    {
        AmbienteTest env(false);
        CartellaLavoro lavoro(env.cartella(), LavoroAggiornamento);
        scrivi(lavoro.percorso() + "/nuovi/tarvo", "nuovo");
        QCOMPARE(RipristinaAggiornamentoInterrotto(env.cartella()), QString());
        QCOMPARE(leggi(lavoro.percorso() + "/nuovi/tarvo"), "nuovo");
    }
};

TARVO_TEST_MAIN(TestInstallazione)
#include "tst_installazione.moc"
