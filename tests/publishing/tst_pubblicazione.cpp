#include "publishing/pubblicazione.h"
#include "reports/schede.h"
#include "scoring/schede_costruite.h"
#include "shell/db.h"
#include "shell/manifestazione.h"
#include "sito_letto.h"
#include "support/ambiente.h"
#include "support/costruttore.h"
#include "support/guasti_disco.h"
#include "support/impostazioni_bloccate.h"
#include "support/interruzione.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageAuthenticationCode>
#include <QSettings>

#include "platform/errori_sistema.h"
#include "platform/spostamenti.h"

#include <cstdio>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

struct Evento {
    qint32 idMan = 0, gruppo = 0, squadra = 0;
};

// Three crews: an ASI crew in a group and a team, a crew whose surname is markup, an excluded
// crew without co-driver or vehicle in the same team.
Evento eventoCompleto()
{
    Evento e;
    e.idMan = fixture::manifestazione({{"Nom", QString::fromUtf8("Coppa & Più <Storica>")}});
    ImpostaManifestazioneCorrente(e.idMan);
    const qint32 pa1 = fixture::prova(e.idMan, {{"Nom", "PA1"}});
    e.gruppo = fixture::raggruppamento(e.idMan, QStringLiteral("Anni '60 & <70>"), 1, 1960, 1979);
    e.squadra = fixture::squadra(e.idMan, QStringLiteral("Squadra \"Rossa\""));
    const qint32 c1 = fixture::equipaggio(
        e.idMan, {{"Cog", "Rossi"}, {"Nom", "Mario"}, {"CogNav", "Bianchi"}, {"NomNav", "Luca"},
                  {"Mar", "Fiat"}, {"Mod", "500"}, {"Ann", 1965}, {"Omo", "ASI1"},
                  {"IDGru_FK", e.gruppo}, {"IDSqu_FK", e.squadra}});
    const qint32 c2 = fixture::equipaggio(
        e.idMan, {{"Cog", "<script>"}, {"Nom", "x"}, {"Mar", "Lancia"}, {"Mod", "Fulvia"},
                  {"Ann", 1972}});
    fixture::equipaggio(e.idMan, {{"Cog", "Verdi"}, {"Ann", 0}, {"Esc", 1}, {"IDSqu_FK", e.squadra}});
    fixture::tempi(c1, pa1, "10:00:00:00", "10:01:02:00");
    fixture::tempi(c2, pa1, "10:00:00:00", "10:01:05:00");
    return e;
}

QStringList etichette;

// A publication and the work it leaves to do, done before the test looks at the folder (or
// forks: a child must not be born while that thread holds a lock).
bool pubblica(const QString &cartella)
{
    etichette.clear();
    bool fatta = false;
    {
        Pubblicazione run(cartella, [](const QString &t) { etichette << t; });
        fatta = run.esegui();
    }
    AttendiPubblicazioniInCorso();
    return fatta;
}

void scriviFile(const QString &percorso, const QByteArray &contenuto)
{
    QDir().mkpath(QFileInfo(percorso).path());
    QFile f(percorso);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(contenuto);
}

// This installation's secret, as the program keeps it in the user's settings; made here when the
// test comes first.
QByteArray chiaveInstallazione()
{
    QSettings s(QSettings::NativeFormat, QSettings::UserScope, "Tarvo", "Tarvo");
    QByteArray chiave = QByteArray::fromHex(s.value("Spostamenti/Chiave").toString().toLatin1());
    if (chiave.size() != 32) {
        chiave = QByteArray(32, 'k');
        s.setValue("Spostamenti/Chiave", QString::fromLatin1(chiave.toHex()));
    }
    return chiave;
}

// A file of a staging folder in the program's layout: without a key, with the plain sum of the
// first layout, which anybody can compute.
QByteArray firmato(const QJsonObject &radice, int versione, const QByteArray &chiave)
{
    const QByteArray corpo = QJsonDocument(radice).toJson(QJsonDocument::Compact);
    const QByteArray sum = chiave.isEmpty()
                               ? QCryptographicHash::hash(corpo, QCryptographicHash::Sha256)
                               : QMessageAuthenticationCode::hash(corpo, chiave,
                                                                  QCryptographicHash::Sha256);
    return "tarvo-giornale-spostamenti " + QByteArray::number(versione) + ' ' + sum.toHex() + '\n'
           + corpo;
}

// A journal as this installation writes it for the staging folder named cartella: one move to
// undo, each name a list of parts below the site's folder; the folder's mark beside it.
QByteArray giornale(const QString &cartella, const QJsonArray &a, int versione = 2)
{
    const QJsonArray mossa{QJsonArray{cartella, "nuova.htm"}, a,
                           QJsonArray{cartella, "riserva.htm"}, "32768:3:4:5"};
    return firmato(QJsonObject{{"cartella", cartella}, {"annulla", true},
                               {"spostamenti", QJsonArray{mossa}}},
                   versione, chiaveInstallazione());
}
QByteArray origine(const QString &cartella)
{
    return firmato(QJsonObject{{"cartella", cartella}, {"origine", true}}, 2, chiaveInstallazione());
}

// Journals that a copy of a site from elsewhere may bring, each aimed at a file or a folder of the
// user beside the site: in the program's first layout (a plain sum), keyed by another
// installation, or keyed by this one for moves a publication never makes.
QByteArray giornaleEstraneo(const QString &voce, const QString &cartella)
{
    const QJsonArray nuova{cartella, "nuova.htm"}, riserva{cartella, "riserva.htm"};
    const QJsonArray lettera{"lettera.txt"}, foto{"foto"};
    int versione = 1;
    QByteArray chiave;
    bool annulla = true;
    QJsonArray mosse;
    if (voce == "estraneo-spostato") mosse.append(QJsonArray{nuova, lettera, QJsonArray()});
    if (voce == "estraneo-sostituito") mosse.append(QJsonArray{nuova, lettera, riserva});
    if (voce == "estraneo-cartella") mosse.append(QJsonArray{nuova, foto, QJsonArray()});
    if (voce == "estraneo-da-concludere") {
        annulla = false;
        mosse = {QJsonArray{nuova, lettera, QJsonArray()},
                 QJsonArray{QJsonArray{cartella, "riserva.htm"}, QJsonArray{"files", "asi.htm"},
                            QJsonArray()}};
    }
    if (voce == "altra-installazione" || voce == "nome-non-del-sito") {
        versione = 2;
        chiave = voce == "altra-installazione" ? QByteArray(32, 'x') : chiaveInstallazione();
        mosse.append(QJsonArray{nuova, lettera, riserva, "32768:3:4:5"});
    }
    return firmato(QJsonObject{{"cartella", cartella}, {"annulla", annulla}, {"spostamenti", mosse}},
                   versione, chiave);
}

const char *statoScambio = nullptr;
QString lavoroDaScambiare, lavoroScambiato;

// Called before the repair's first step: the staging folder goes elsewhere and a link to it
// takes its name.
int scambiaConLink()
{
    if (statoScambio) return 0;
    statoScambio = "fatto";
    QDir().rename(lavoroDaScambiare, lavoroScambiato);
    QFile::link(lavoroScambiato, lavoroDaScambiare);
    return 0;
}

// The card pages a start page links to, in the order of its crews: each link's file and the
// crew's surname, the line after it.
QList<std::pair<QString, QString>> collegamentiSchede(const QString &sito)
{
    const QStringList start = RighePagina(sito + "/start.htm");
    const QRegularExpression link("^<p align='center'><a href='files/([^']*)'><font face='Arial, "
                                  "Helvetica,sans-serif' size='-1'><em>$");
    QList<std::pair<QString, QString>> out;
    for (qsizetype i = start.indexOf("<p align='center'><font face='Arial, Helvetica,sans-serif' "
                                     "size='+1'><em>Schede Individuali</em></font></p>");
         i >= 0 && i < start.size(); ++i)
        if (const auto m = link.match(start.at(i)); m.hasMatch()) out.append({m.captured(1), start.value(i + 1)});
    return out;
}

// A card's closing rows: the two sums and the event's total.
QStringList totaliScheda(const QString &pagina)
{
    QStringList out;
    for (const QString &r : RighePagina(pagina))
        if (r.contains(QString::fromUtf8("Penalità Totali")) || r.contains("PENALITA' TOTALI")) out << r;
    return out;
}

} // namespace

class TestPubblicazione : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { ImpostaCostruzioneSchede({}); }

    void sitoCompleto()
    {
        AmbienteTest env;
        const Evento e = eventoCompleto();
        const QString sito = env.percorso("sito");
        QDir().mkpath(sito);
        QVERIFY(pubblica(sito));

        const QString files = sito + "/files/";
        for (const char *f : {"assoluta.htm", "asi.htm", "noasi.htm", "squadre.htm"})
            QVERIFY2(QFile::exists(files + f), f);
        const QString gruppo = QStringLiteral("CR%1.htm").arg(e.gruppo);
        QVERIFY(QFile::exists(files + gruppo));
        QVERIFY(QDir(sito).entryList(QDir::Hidden | QDir::AllDirs | QDir::NoDotAndDotDot) ==
                QStringList{"files"}); // no temporary folder left behind

        const QStringList start = RighePagina(sito + "/start.htm");
        QCOMPARE(start.value(0), QStringLiteral("<!DOCTYPE HTML PUBLIC '-//W3C//DTD HTML 4.01 "
                                                "Transitional//EN' "
                                                "'http://www.w3.org/TR/html4/loose.dtd' >"));
        QCOMPARE(start.value(1), QStringLiteral("<html><head><title>Varlen - Coppa &amp; "
                                                "Pi&ugrave; &lt;Storica&gt;</title>"));
        QCOMPARE(start.value(7), QStringLiteral("Coppa &amp; Pi&ugrave; &lt;Storica&gt;"
                                                "</em></strong></font></p>"));
        QVERIFY(start.contains("<p align='center'><a href='files/" + gruppo +
                               "'><font face='Arial, Helvetica,sans-serif' size='-1'><em>Anni "
                               "&#39;60 &amp; &lt;70&gt;</em></font></a></p>"));
        QVERIFY(start.contains("<p align='center'><a href='files/squadre.htm'><font face='Arial, "
                               "Helvetica,sans-serif' size='+1'><em>Classifica per Squadre</em>"
                               "</font></a></p>"));
        // The excluded crew has only its driver's surname; a year of 0 is not shown.
        const qsizetype link3 = start.indexOf("<p align='center'><a href='files/3.htm'><font "
                                              "face='Arial, Helvetica,sans-serif' size='-1'><em>");
        QVERIFY(link3 > 0);
        QCOMPARE(start.mid(link3 + 1, 2), (QStringList{"Verdi - ", "</em></font></a></p>"}));
        const qsizetype link1 = start.indexOf(QRegularExpression(".*files/1\\.htm.*"));
        QCOMPARE(start.mid(link1 + 1, 8),
                 (QStringList{"Rossi - ", "Mario ", "Bianchi - ", "Luca ", "Fiat - ", "500 ",
                              " (1965)", "</em></font></a></p>"}));

        const QString assoluta = TestoPagina(files + "assoluta.htm");
        QVERIFY(assoluta.contains(" - Classifica Assoluta</title>"));
        QVERIFY(assoluta.contains("&lt;script&gt; "));
        QVERIFY(assoluta.contains("size='-1'><div align='center'>ESC.</font></div></td>"));
        // Places: 1 and 2 for the scored crews, 3 for the excluded one.
        QVERIFY(assoluta.contains("size='-1'>3</font></div></td>"));
        QVERIFY(!assoluta.contains("size='-1'>4</font></div></td>"));

        const QString asi = TestoPagina(files + "asi.htm");
        QVERIFY(asi.contains("Rossi Bianchi"));
        QVERIFY(!asi.contains("Verdi"));
        QVERIFY(TestoPagina(files + "noasi.htm").contains("Verdi"));
        const QString pagGruppo = TestoPagina(files + gruppo);
        QVERIFY(pagGruppo.contains(" - Classifica di Raggruppamento : Anni &#39;60 &amp; "
                                   "&lt;70&gt;</title>"));
        QVERIFY(pagGruppo.contains("Rossi Bianchi"));
        QVERIFY(!pagGruppo.contains("Lancia"));

        const QStringList squadre = RighePagina(files + "squadre.htm");
        QVERIFY(squadre.contains("ESCLUSA"));
        QVERIFY(squadre.contains("Squadra &quot;Rossa&quot;"));
        QCOMPARE(squadre.count("<td colspan='3'><div align='center'><strong>"), 1);
        QVERIFY(squadre.contains("ESC."));

        for (const QString &f : QDir(files).entryList(QDir::Files))
            QVERIFY2(!TestoPagina(files + f).contains("<script>"), qPrintable(f));
        QVERIFY(etichette.contains("Creazione Classifica Raggruppamento : \nAnni '60 & <70>"));
        QCOMPARE(etichette.constLast(), QStringLiteral("Elaborazione Schede Individuali"));
    }

    void eventoVuoto()
    {
        AmbienteTest env;
        ImpostaManifestazioneCorrente(fixture::manifestazione());
        QVERIFY(pubblica(env.cartella()));
        const QStringList start = RighePagina(env.percorso("start.htm"));
        QCOMPARE(start.size(), 8 + 5); // the frame, the three links, the end
        QCOMPARE(start.constLast(), QStringLiteral("</body></html>"));
        QVERIFY(!QFile::exists(env.percorso("files/squadre.htm")));
        QVERIFY(!etichette.contains("Creazione Classifica per Squadre"));
        const QStringList assoluta = RighePagina(env.percorso("files/assoluta.htm"));
        QCOMPARE(assoluta.mid(assoluta.size() - 3),
                 (QStringList{"</tr>", "</table>", "</body></html>"}));
    }

    // A build that refuses stops the run, and the site that was there stays as it was.
    void rifiutoLasciaIlSitoPrecedente()
    {
        AmbienteTest env;
        const qint32 idMan = fixture::manifestazione({{"FatAnn", 1}});
        ImpostaManifestazioneCorrente(idMan);
        fixture::prova(idMan);
        fixture::equipaggio(idMan); // no vehicle year
        QDir().mkpath(env.percorso("files"));
        const auto scrivi = [](const QString &p, const QByteArray &dati) {
            QFile f(p);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(dati);
        };
        scrivi(env.percorso("start.htm"), "vecchio");
        scrivi(env.percorso("files/assoluta.htm"), "vecchia");

        QVERIFY(!pubblica(env.cartella()));
        QCOMPARE(env.messaggi.boxes.size(), 2);
        QCOMPARE(env.messaggi.boxes.first().titolo, QStringLiteral("Impossibile Generare la Classifica"));
        QCOMPARE(env.messaggi.ultimo().titolo, QStringLiteral("Impossibile Pubblicare"));
        QCOMPARE(env.messaggi.ultimo().testo,
                 QString::fromUtf8("La Pubblicazione Non è Stata Effettuata.\r\nIl Sito Precedente è Rimasto Com'Era."));
        QCOMPARE(TestoPagina(env.percorso("start.htm")), QStringLiteral("vecchio"));
        QCOMPARE(TestoPagina(env.percorso("files/assoluta.htm")), QStringLiteral("vecchia"));
        QCOMPARE(QDir(env.percorso("files")).entryList(QDir::Files).size(), 1);
        QVERIFY(QDir(env.cartella()).entryList({".pubblicazione-*"}, QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
    }

    // A step that fails after the pages are written, the score cards or the swap itself, or a
    // database that refuses the builds' writes (its disk turned read-only, or full), ends the run
    // with nothing reported as done and the site that was there exactly as it was. A build that
    // refused has told why in its own box (the database's words, for its write); the run's end
    // says that no site was made.
    void guastoLasciaIlSitoPrecedente_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<int>("chiamata"); // refused on the database's file
        QTest::addColumn<int>("errore");
        QTest::newRow("schede rifiutate") << "schede" << 0 << 0;
        QTest::newRow("spostamento fallito") << "spostamento" << 0 << 0;
        QTest::newRow("database read-only") << "archivio" << int(ChiamataDisco::Modifica) << EROFS;
        QTest::newRow("database full") << "archivio" << int(ChiamataDisco::Spazio) << ENOSPC;
    }
    void guastoLasciaIlSitoPrecedente()
    {
        QFETCH(QString, caso);
        QFETCH(int, chiamata);
        QFETCH(int, errore);
        AmbienteTest env;
        eventoCompleto();
        const QString sito = env.percorso("sito");
        QDir().mkpath(sito);
        QVERIFY(pubblica(sito));
        if (caso == "schede") {
            ImpostaCostruzioneSchede([](LetturaCondivisa &) { return nullptr; });
        } else if (caso == "spostamento") {
            // A new page that cannot take its place: the others are already moved by then.
            QVERIFY(QFile::remove(sito + "/files/asi.htm"));
            QVERIFY(QDir().mkpath(sito + "/files/asi.htm/dentro"));
        }
        QFile pagina(sito + "/files/assoluta.htm");
        QVERIFY(pagina.open(QIODevice::Append));
        pagina.write("<!-- vecchia -->");
        pagina.close();
        const auto prima = istantanea(sito);
        env.messaggi.svuota();

        {
            std::optional<GuastoDisco> guasto;
            if (errore) guasto.emplace(RegolaGuasto{ChiamataDisco(chiamata), env.percorso("tarvodb.mdb"), errore});
            QVERIFY(!pubblica(sito));
            if (errore) QVERIFY(guasto->colpite() > 0);
        }
        QCOMPARE(istantanea(sito), prima);
        QCOMPARE(env.messaggi.boxes.size(), caso == "archivio" ? 2 : 1);
        QCOMPARE(env.messaggi.ultimo().titolo, QStringLiteral("Impossibile Pubblicare"));
        const QString testo = env.messaggi.ultimo().testo;
        if (caso == "spostamento") {
            QVERIFY2(testo.contains("asi.htm"), qPrintable(testo));
            return;
        }
        if (caso == "archivio")
            QVERIFY2(env.messaggi.boxes.first().testo.startsWith("Errore : "), qPrintable(env.messaggi.boxes.first().testo));
        QCOMPARE(testo, QString::fromUtf8("La Pubblicazione Non è Stata Effettuata.\r\nIl Sito Precedente è Rimasto Com'Era."));
    }

    // The new pages replace every file of the old site; folders, hidden and system files inside
    // "files" are no publication's and are left alone.
    void sostituisceIlSitoPrecedente()
    {
        AmbienteTest env;
        ImpostaManifestazioneCorrente(fixture::manifestazione());
        QDir().mkpath(env.percorso("files/immagini"));
        for (const char *nome : {"files/99.htm", "files/.htaccess"}) {
            QFile f(env.percorso(nome));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QCOMPARE(mkfifo(QFile::encodeName(env.percorso("files/coda")).constData(), 0600), 0);
        QVERIFY(pubblica(env.cartella()));
        QVERIFY(!QFile::exists(env.percorso("files/99.htm")));
        QVERIFY(QFileInfo(env.percorso("files/immagini")).isDir());
        QVERIFY(QFile::exists(env.percorso("files/assoluta.htm")));
        QVERIFY(QFile::exists(env.percorso("files/.htaccess")));
        QVERIFY(QFileInfo(env.percorso("files/coda")).exists());
    }

    // Stopped dead before any step of the final swap (the journal, every rename, the journal's
    // deletion), the folder holds the old site or the new one, each whole, once the next
    // publication has undone what was left; hidden files and sub-folders are never touched. So
    // too when the folder is seen under another path by then (a stick mounted elsewhere).
    void interruzioneInOgniPunto_data()
    {
        QTest::addColumn<bool>("spostata");
        QTest::newRow("same folder") << false;
        QTest::newRow("folder moved") << true;
    }
    void interruzioneInOgniPunto()
    {
        QFETCH(bool, spostata);
        AmbienteTest env;
        eventoCompleto();
        const QString modello = env.percorso("modello");
        QDir().mkpath(modello);
        QVERIFY(pubblica(modello));
        QMap<QString, QByteArray> vecchio = comeVecchio(istantanea(modello));
        vecchio.insert("files/99.htm", "di un'altra pubblicazione");
        vecchio.insert("files/.htaccess", "nascosto");
        vecchio.insert("files/immagini", "<cartella>");
        vecchio.insert("files/immagini/logo.png", "logo");
        const QString riferimento = env.percorso("riferimento");
        ricrea(riferimento, vecchio);
        QVERIFY(pubblica(riferimento));
        const QMap<QString, QByteArray> nuovo = istantanea(riferimento);
        QVERIFY(nuovo != vecchio);

        int interruzioni = 0;
        for (int passo = 1;; ++passo) {
            QString sito = env.percorso("sito" + QString::number(passo));
            ricrea(sito, vecchio);
            const bool interrotto = EseguiInterrotto(passo, [&] { pubblica(sito); });
            if (spostata) {
                QVERIFY(QDir().rename(sito, sito + "-spostato"));
                sito += "-spostato";
            }
            QCOMPARE(RipristinaPubblicazioneInterrotta(sito), QString());
            const auto dopo = istantanea(sito);
            QVERIFY2(dopo == vecchio || dopo == nuovo, qPrintable(QString::number(passo)));
            if (!interrotto) {
                QCOMPARE(dopo, nuovo);
                break;
            }
            ++interruzioni;
        }
        // The journal, one rename per page of the new site and per page of the old one that the
        // new lacks, the journal's deletion.
        const auto pagine = [](const QMap<QString, QByteArray> &sito) {
            return QSet<QString>(sito.keyBegin(), sito.keyEnd());
        };
        QCOMPARE(interruzioni, int(2 + (pagine(nuovo) | pagine(vecchio)).size() - 4));
    }

    // Invariant: a publication stopped dead before any step it makes on the disk (its staging
    // folder's mark written, the journal, every rename, every deletion of its clean-up, the last
    // on its own thread once the site is in place), the folders' names read in either order, is
    // followed by a publication whose repair completes without a word: the folder then holds the
    // old site or the new one whole, and nothing else, hidden or not. The last state, the one the
    // clean-up leaves when stopped before its last step, is then published over.
    void interruzioneInOgniPasso_data() { RigheOrdiniElenchi(); }
    void interruzioneInOgniPasso()
    {
        QFETCH(OrdineElenchi, ordine);
        AmbienteTest env;
        ImpostaManifestazioneCorrente(fixture::manifestazione());
        ImpostaOrdineElenchi(ordine);
        const auto sistema = qScopeGuard([] { ImpostaOrdineElenchi(OrdineElenchi::Sistema); });
        const QString modello = env.percorso("modello");
        QDir().mkpath(modello);
        QVERIFY(pubblica(modello));
        const QMap<QString, QByteArray> nuovo = istantanea(modello);
        QMap<QString, QByteArray> vecchio = comeVecchio(nuovo);
        vecchio.insert("files/99.htm", "di un'altra pubblicazione");
        int interruzioni = 0;
        for (int passo = 1;; ++passo) {
            const QString sito = env.percorso("sito" + QString::number(passo));
            ricrea(sito, vecchio);
            if (!EseguiInterrotto(passo, [&] { pubblica(sito); }, true)) {
                QCOMPARE(istantanea(sito), nuovo);
                break;
            }
            QCOMPARE(RipristinaPubblicazioneInterrotta(sito), QString());
            const auto dopo = istantanea(sito);
            QVERIFY2(dopo == vecchio || dopo == nuovo, qPrintable(QString::number(passo)));
            ++interruzioni;
        }
        const QString ultimo = env.percorso("ultimo");
        ricrea(ultimo, vecchio);
        QVERIFY(EseguiInterrotto(interruzioni, [&] { pubblica(ultimo); }, true));
        env.messaggi.svuota();
        QVERIFY(pubblica(ultimo));
        QCOMPARE(env.messaggi.boxes.size(), 0);
        QCOMPARE(istantanea(ultimo), nuovo);
        // Far more steps than the journaled moves alone.
        QVERIFY2(interruzioni > 3 * nuovo.size(), qPrintable(QString::number(interruzioni)));
    }

    // A folder that does not exist is named as such, whatever the first run of an installation
    // made before (its key, and the settings' folder that holds it); an empty one turned read-only
    // by its disk's cause. Neither held a site: none is said to have stayed as it was.
    void cartellaMancante_data()
    {
        QTest::addColumn<bool>("conChiave");
        QTest::addColumn<int>("errore");
        QTest::newRow("no key yet") << false << ENOENT;
        QTest::newRow("key saved") << true << ENOENT;
        QTest::newRow("empty folder, read-only") << true << EROFS;
    }
    void cartellaMancante()
    {
        QFETCH(bool, conChiave);
        QFETCH(int, errore);
        AmbienteTest env;
        if (conChiave) chiaveInstallazione();
        ImpostaManifestazioneCorrente(fixture::manifestazione());
        const QString cartella = env.percorso(errore == ENOENT ? "non/esiste" : "vuota");
        if (errore != ENOENT) QVERIFY(QDir().mkpath(cartella));
        {
            std::optional<GuastoDisco> guasto;
            if (errore != ENOENT) guasto.emplace(RegolaGuasto{ChiamataDisco::Modifica, cartella, errore});
            QVERIFY(!pubblica(cartella));
        }
        QCOMPARE(env.messaggi.ultimo().titolo, QStringLiteral("Impossibile Pubblicare"));
        const QString testo = env.messaggi.ultimo().testo;
        QVERIFY2(testo.startsWith("Errore : " + QString::number(errore) + " --> ")
                     && testo.contains(CausaSistema(errore) + " (" + cartella + ")"),
                 qPrintable(testo));
        QVERIFY2(!testo.contains("Sito Precedente"), qPrintable(testo));
    }

    // What a folder from elsewhere holds under a staging folder's name is never believed: a link
    // is left alone (and never followed), a journal the program would not have written there is
    // refused with the folder named and nothing moved. Nothing outside the site's folder changes.
    void cartellaNonDelProgramma_data()
    {
        QTest::addColumn<QString>("voce");
        QTest::addColumn<bool>("rifiutata");
        QTest::newRow("link to a folder, absolute") << "link-cartella-assoluto" << false;
        QTest::newRow("link to the folder above, relative") << "link-cartella-relativo" << false;
        QTest::newRow("link to a file, absolute") << "link-file-assoluto" << false;
        QTest::newRow("link to a file, relative") << "link-file-relativo" << false;
        QTest::newRow("journal with paths outside, reserve") << "assoluti-riserva" << true;
        QTest::newRow("journal with paths outside, no reserve") << "assoluti" << true;
        QTest::newRow("name with ..") << "su" << true;
        QTest::newRow("absolute name") << "assoluto" << true;
        QTest::newRow("name through a link") << "attraverso-link" << true;
        QTest::newRow("damaged journal") << "danneggiato" << true;
        QTest::newRow("later version") << "successivo" << true;
        QTest::newRow("journal of another staging folder") << "altra-cartella" << true;
        QTest::newRow("journal is a link") << "giornale-link" << true;
        QTest::newRow("stranger's journal: user's file moved and deleted") << "estraneo-spostato" << true;
        QTest::newRow("stranger's journal: user's file replaced") << "estraneo-sostituito" << true;
        QTest::newRow("stranger's journal: folder moved and emptied") << "estraneo-cartella" << true;
        QTest::newRow("stranger's journal not marked for undo") << "estraneo-da-concludere" << true;
        QTest::newRow("journal of another installation") << "altra-installazione" << true;
        QTest::newRow("keyed journal, a name no publication writes") << "nome-non-del-sito" << true;
        QTest::newRow("staging folder without journal") << "senza-giornale" << true;
    }
    void cartellaNonDelProgramma()
    {
        QFETCH(QString, voce);
        QFETCH(bool, rifiutata);
        AmbienteTest env;
        ImpostaManifestazioneCorrente(fixture::manifestazione());
        const QString fuori = env.percorso("fuori");
        ricrea(fuori, {{"bersaglio.txt", "da non toccare"}, {"sotto/altro.txt", "altro"}});
        const QString sito = env.percorso("sito");
        ricrea(sito, {{"start.htm", "vecchia"}, {"files/assoluta.htm", "vecchia"},
                      {"lettera.txt", "lettera dell'utente"}, {"foto/1.jpg", "foto dell'utente"}});
        const QString nome = ".pubblicazione-x";
        const QString lavoro = sito + '/' + nome;
        const QString bersaglio = fuori + "/bersaglio.txt";
        const auto collega = [](const QString &a, const QString &nome) {
            QCOMPARE(::symlink(QFile::encodeName(a).constData(), QFile::encodeName(nome).constData()), 0);
        };
        const auto vecchioGiornale = [&](const QString &riserva) {
            scriviFile(lavoro + "/riserva.htm", "intruso");
            const QJsonArray mossa{lavoro + "/preso.htm", bersaglio, riserva};
            scriviFile(lavoro + "/giornale",
                       QJsonDocument(QJsonObject{{"annulla", true},
                                                 {"spostamenti", QJsonArray{mossa}}})
                           .toJson());
        };
        const auto nuovoGiornale = [&](const QByteArray &testo) {
            scriviFile(lavoro + "/riserva.htm", "intruso");
            scriviFile(lavoro + "/origine", origine(nome));
            scriviFile(lavoro + "/giornale", testo);
        };
        const QJsonArray dentro{"files", "assoluta.htm"};
        if (voce == "link-cartella-assoluto") collega(fuori, lavoro);
        if (voce == "link-cartella-relativo") collega("..", lavoro);
        if (voce == "link-file-assoluto") collega(bersaglio, lavoro);
        if (voce == "link-file-relativo") collega("../fuori/bersaglio.txt", lavoro);
        if (voce == "assoluti-riserva") vecchioGiornale(lavoro + "/riserva.htm");
        if (voce == "assoluti") vecchioGiornale(QString());
        if (voce == "su") nuovoGiornale(giornale(nome, {"..", "fuori", "bersaglio.txt"}));
        if (voce == "assoluto") nuovoGiornale(giornale(nome, {bersaglio}));
        if (voce == "attraverso-link") {
            collega(fuori, sito + "/esterna");
            nuovoGiornale(giornale(nome, {"esterna", "bersaglio.txt"}));
        }
        if (voce == "danneggiato") nuovoGiornale(giornale(nome, dentro).replace("true", "fals"));
        if (voce == "successivo") nuovoGiornale(giornale(nome, dentro, 3));
        if (voce.startsWith("estraneo") || voce == "altra-installazione") {
            scriviFile(lavoro + "/riserva.htm", "intruso");
            scriviFile(lavoro + "/giornale", giornaleEstraneo(voce, nome));
        }
        if (voce == "nome-non-del-sito") nuovoGiornale(giornaleEstraneo(voce, nome));
        if (voce == "senza-giornale") scriviFile(lavoro + "/foto/2.jpg", "foto dell'utente");
        if (voce == "altra-cartella") nuovoGiornale(giornale(".pubblicazione-y", dentro));
        if (voce == "giornale-link") {
            scriviFile(fuori + "/giornale", giornale(nome, dentro));
            scriviFile(lavoro + "/riserva.htm", "intruso");
            collega(fuori + "/giornale", lavoro + "/giornale");
        }
        const auto esterno = istantanea(fuori);
        const auto prima = istantanea(sito);

        QCOMPARE(pubblica(sito), !rifiutata);
        QCOMPARE(istantanea(fuori), esterno);
        QVERIFY(QFileInfo::exists(env.percorso("sito")));
        if (rifiutata) {
            QCOMPARE(istantanea(sito), prima);
            QCOMPARE(env.messaggi.ultimo().titolo, QStringLiteral("Impossibile Pubblicare"));
            const QString testo = env.messaggi.ultimo().testo;
            QVERIFY2(testo.contains(lavoro + "\nNessun File è Stato Spostato") &&
                         testo.contains("Eliminare la Cartella " + lavoro),
                     qPrintable(testo));
        } else {
            QVERIFY(QFileInfo(lavoro).isSymLink());
            QCOMPARE(RighePagina(sito + "/files/assoluta.htm").isEmpty(), false);
            QVERIFY(QFile(sito + "/start.htm").size() > 100);
        }
    }

    // The staging folder is held from its creation: a second program publishing into the same
    // folder while this one still builds its pages leaves them alone.
    void lavoroInCorsoNonToccato()
    {
        AmbienteTest env;
        ImpostaManifestazioneCorrente(fixture::manifestazione());
        const QString sito = env.percorso("sito");
        QDir().mkpath(sito);
        QString altro = "?";
        ImpostaCostruzioneSchede([&](LetturaCondivisa &) {
            altro = RipristinaPubblicazioneInterrotta(sito);
            return SchedeCostruite::GiaNellaTabella();
        });
        QVERIFY(pubblica(sito));
        QCOMPARE(altro, QString());
        QVERIFY(QFile(sito + "/start.htm").size() > 100);
    }

    // A file the user puts in place of a page after a publication was stopped is the user's: the
    // repair puts back only the pages the stopped run moved, at every point it can be stopped.
    void fileDellUtenteDopoInterruzione()
    {
        AmbienteTest env;
        eventoCompleto();
        const QString modello = env.percorso("modello");
        QDir().mkpath(modello);
        QVERIFY(pubblica(modello));
        QMap<QString, QByteArray> vecchio = comeVecchio(istantanea(modello));
        // The old site lacks a page the new one has: its move keeps no reserve.
        vecchio.remove("files/asi.htm");
        int cambiati = 0;
        for (int passo = 2;; ++passo) {
            const QString sito = env.percorso("sito" + QString::number(passo));
            ricrea(sito, vecchio);
            if (!EseguiInterrotto(passo, [&] { pubblica(sito); })) break;
            QMap<QString, QByteArray> atteso = vecchio;
            for (const QString &pagina : QStringList{"start.htm"} + QDir(sito + "/files").entryList(QDir::Files)) {
                const QString nome = pagina == "start.htm" ? pagina : "files/" + pagina;
                if (istantanea(sito).value(nome) == vecchio.value(nome)) continue;
                QVERIFY(QFile::remove(sito + '/' + nome));
                scriviFile(sito + '/' + nome, "dell'utente");
                atteso.insert(nome, "dell'utente");
                ++cambiati;
            }
            QCOMPARE(RipristinaPubblicazioneInterrotta(sito), QString());
            QCOMPARE(istantanea(sito), atteso);
        }
        QVERIFY(cambiati > 0);
    }

    // A staging folder swapped for a link while the repair runs stops the repair with its reason:
    // the journal stays, nothing more is moved, and nothing is reported as done.
    void cartellaScambiataDuranteIlRipristino()
    {
        AmbienteTest env;
        eventoCompleto();
        const QString sito = env.percorso("sito");
        QDir().mkpath(sito);
        QVERIFY(pubblica(sito));
        const QMap<QString, QByteArray> vecchio = comeVecchio(istantanea(sito));
        ricrea(sito, vecchio);
        // Stopped after the journal and two pages.
        QVERIFY(EseguiInterrotto(4, [&] { pubblica(sito); }));
        const QStringList lavori = QDir(sito).entryList({".pubblicazione-*"}, QDir::Dirs | QDir::Hidden);
        QCOMPARE(lavori.size(), 1);
        lavoroDaScambiare = sito + '/' + lavori.first();
        lavoroScambiato = env.percorso("altrove");
        const auto interrotto = istantanea(sito);
        statoScambio = nullptr;
        ImpostaPuntoInterruzione(scambiaConLink);
        const QString motivo = RipristinaPubblicazioneInterrotta(sito);
        ImpostaPuntoInterruzione(nullptr);
        QVERIFY(statoScambio);
        QVERIFY2(motivo.contains("Ripristino Fermato") && motivo.contains(lavoroDaScambiare),
                 qPrintable(motivo));
        QVERIFY(QFileInfo::exists(lavoroScambiato + "/giornale"));
        QVERIFY(QFileInfo(lavoroDaScambiare).isSymLink());
        QMap<QString, QByteArray> dopo = istantanea(sito);
        QMap<QString, QByteArray> prima = interrotto;
        for (auto *m : {&dopo, &prima})
            for (auto it = m->begin(); it != m->end();)
                it = it.key().startsWith(lavori.first()) ? m->erase(it) : std::next(it);
        QCOMPARE(dopo, prima);
    }

    // A disk that refuses at any call of a publication, each in turn: one that fills at a call
    // that takes room (every write, every new name: a page, the journal, the move of a page to a
    // name the folder lacked), or one the kernel turns read-only at a call that changes it (an
    // open to write, a write, a new name, a rename, a deletion, a sync). Right after the box the
    // pages in the folder are the earlier site's whole, and the box says so; or the new site's
    // whole, and the box says that; or neither, and the box says the site is incomplete. A full
    // disk always takes the undo: the earlier site whole and nothing else. A run refused only
    // once the site was in place says nothing. Either way, with the disk back the recovery that
    // begins the next publication finishes or undoes what is left without a word, leaving one
    // site whole and nothing else.
    // The earlier site has a page the new one lacks and lacks a card the new one has, so that
    // moves are made before one meets the refusal.
    void discoRifiutaAOgniChiamata_data()
    {
        QTest::addColumn<int>("errore");
        QTest::addColumn<ChiamataDisco>("chiamata");
        QTest::newRow("full") << ENOSPC << ChiamataDisco::Spazio;
        QTest::newRow("read-only") << EROFS << ChiamataDisco::Modifica;
        // A folder's listing refused is no empty folder: no earlier page steps aside for none.
        QTest::newRow("listing refused") << EIO << ChiamataDisco::Cartella;
    }
    void discoRifiutaAOgniChiamata()
    {
        QFETCH(int, errore);
        QFETCH(ChiamataDisco, chiamata);
        AmbienteTest env;
        eventoCompleto();
        ImpostaCostruzioneSchede([](LetturaCondivisa &lettura) { return CostruisciSchede(lettura, {}); });
        const QString modello = env.percorso("modello");
        QDir().mkpath(modello);
        QVERIFY(pubblica(modello));
        const QMap<QString, QByteArray> nuovo = istantanea(modello);
        QMap<QString, QByteArray> vecchio = comeVecchio(nuovo);
        const auto schede = collegamentiSchede(modello);
        QVERIFY(!schede.isEmpty());
        vecchio.remove("files/" + schede.last().first);
        vecchio.insert("files/99.htm", "di un'altra pubblicazione");
        // The pages, without the staging folders.
        const auto pagine = [](QMap<QString, QByteArray> voci) {
            for (auto it = voci.begin(); it != voci.end();)
                it = it.key().startsWith(QLatin1Char('.')) ? voci.erase(it) : std::next(it);
            return voci;
        };
        const QString sito = env.percorso("sito");
        const RegolaGuasto regola{chiamata, sito, errore};
        // How each refusal left the folder: the earlier site, the new one, neither.
        int precedenti = 0, nuovi = 0, incompleti = 0;
        for (int chiamate = 0;; ++chiamate) {
            QVERIFY(QDir(sito).removeRecursively());
            ricrea(sito, vecchio);
            env.messaggi.svuota();
            bool riuscita = false;
            int colpite = 0;
            {
                RegolaGuasto r = regola;
                r.saltate = chiamate;
                const GuastoDisco guasto(r);
                riuscita = pubblica(sito);
                colpite = guasto.colpite();
            }
            const QMap<QString, QByteArray> ora = istantanea(sito);
            if (colpite == 0) {
                QVERIFY(riuscita);
                QCOMPARE(ora, nuovo);
                break;
            }
            const QString testo = env.messaggi.boxes.isEmpty() ? QString() : env.messaggi.ultimo().testo;
            const QString giro = QString::number(chiamate) + ": " + testo;
            if (riuscita) {
                QVERIFY2(env.messaggi.boxes.isEmpty(), qPrintable(giro));
                QVERIFY2(pagine(ora) == pagine(nuovo), qPrintable(giro));
            } else {
                QCOMPARE(env.messaggi.boxes.size(), 1);
                QCOMPARE(env.messaggi.ultimo().titolo, QStringLiteral("Impossibile Pubblicare"));
                QVERIFY2(testo.contains(CausaSistema(errore)), qPrintable(giro));
                if (pagine(ora) == pagine(vecchio)) {
                    ++precedenti;
                    QVERIFY2(testo.endsWith(QString::fromUtf8("\r\nIl Sito Precedente è Rimasto Com'Era.")), qPrintable(giro));
                } else if (pagine(ora) == pagine(nuovo)) {
                    ++nuovi;
                    QVERIFY2(testo.endsWith(QString::fromUtf8("\r\nIl Nuovo Sito è al Suo Posto.")), qPrintable(giro));
                } else {
                    ++incompleti;
                    QVERIFY2(testo.contains(QString::fromUtf8("Il Sito è Incompleto")), qPrintable(giro));
                }
                if (errore == ENOSPC) QVERIFY2(ora == vecchio, qPrintable(giro));
            }
            // What the next publication does first leaves one site whole and nothing else.
            const QString motivo = RipristinaPubblicazioneInterrotta(sito);
            QVERIFY2(motivo.isEmpty(), qPrintable(giro + " / " + motivo));
            const QMap<QString, QByteArray> ripristinato = istantanea(sito);
            QVERIFY2(ripristinato == vecchio || ripristinato == nuovo, qPrintable(giro));
        }
        std::printf("refusals leaving the earlier site: %d, the new one: %d, neither: %d\n", precedenti, nuovi,
                    incompleti);
        std::fflush(stdout);
        QVERIFY(precedenti > 0);
        // A disk turned read-only once every page was moved (at the sync that would confirm them)
        // leaves the new site, which cannot be taken back.
        if (errore == EROFS) QVERIFY(nuovi > 0);
    }

    // On a disk that fills up at any point of a publication (each amount of free space in turn),
    // the earlier site stays whole right after the box, which says so; the full disk is named
    // with the file, never in a library's words.
    void discoPieno()
    {
        if (::geteuid() != 0) QSKIP("mounting a small disk needs root");
        AmbienteTest env;
        eventoCompleto();
        const QString disco = env.percorso("disco");
        QDir().mkpath(disco);
        if (::mount("tmpfs", QFile::encodeName(disco).constData(), "tmpfs", 0, "size=4m") != 0)
            QSKIP("no small disk could be mounted");
        const auto smonta = qScopeGuard([&] { ::umount2(QFile::encodeName(disco).constData(), MNT_DETACH); });
        const QString sito = disco + "/sito";
        QDir().mkpath(sito);
        QVERIFY(pubblica(sito));
        const QMap<QString, QByteArray> nuovo = istantanea(sito);
        const QMap<QString, QByteArray> vecchio = comeVecchio(nuovo);
        const QString riempimento = disco + "/riempimento";
        int pieni = 0;
        for (qint64 libero = 0;; libero += 4096) {
            QVERIFY(QDir(sito).removeRecursively());
            ricrea(sito, vecchio);
            struct statvfs sv {};
            QCOMPARE(::statvfs(QFile::encodeName(disco).constData(), &sv), 0);
            QFile f(riempimento);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QVERIFY(f.resize(0));
            const QByteArray blocco(4096, 'x');
            for (qint64 resta = qint64(sv.f_bavail) * sv.f_frsize - libero; resta > 0; resta -= 4096)
                if (f.write(blocco) != blocco.size()) break;
            f.close();
            env.messaggi.svuota();
            const bool riuscita = pubblica(sito);
            QVERIFY(QFile::remove(riempimento));
            if (riuscita) {
                QCOMPARE(istantanea(sito), nuovo);
                break;
            }
            ++pieni;
            const QString testo = env.messaggi.ultimo().testo;
            QCOMPARE(env.messaggi.ultimo().titolo, QStringLiteral("Impossibile Pubblicare"));
            QVERIFY2(testo.contains(QString::fromUtf8("Il Disco è Pieno")) && testo.contains(disco)
                         && !testo.contains("Unknown error"),
                     qPrintable(testo));
            QVERIFY2(testo.endsWith(QString::fromUtf8("\r\nIl Sito Precedente è Rimasto Com'Era.")), qPrintable(testo));
            QCOMPARE(istantanea(sito), vecchio);
        }
        QVERIFY(pieni > 0);
    }

    // Settings that cannot be written: the installation's key lasts for the run, so a
    // publication cut short by a failing disk (moved pages that could not be put back) is
    // repaired by the next publication of the same run, and the user has been told that after
    // the run it could not be.
    void impostazioniNonScrivibili()
    {
        AmbienteTest env;
        eventoCompleto();
        const QString sito = env.percorso("sito");
        QDir().mkpath(sito);
        QVERIFY(pubblica(sito));
        const QMap<QString, QByteArray> nuovo = istantanea(sito);
        const QMap<QString, QByteArray> vecchio = comeVecchio(nuovo);
        QVERIFY(QDir(sito).removeRecursively());
        ricrea(sito, vecchio);

        const ImpostazioniBloccate bloccate;
        env.messaggi.svuota();
        // The journal is written and the first page moved; every later step fails, the undo too.
        static int passi;
        passi = 0;
        ImpostaPuntoInterruzione([] { return ++passi >= 3 ? EIO : 0; });
        const bool riuscita = pubblica(sito);
        ImpostaPuntoInterruzione(nullptr);
        QVERIFY(!riuscita);
        QCOMPARE(env.messaggi.boxes.size(), 2);
        const Box &avviso = env.messaggi.boxes.first();
        QCOMPARE(avviso.titolo, "Attenzione");
        QVERIFY2(avviso.testo.startsWith("Impossibile Salvare la Chiave di Questa Installazione "
                                         "nelle Impostazioni:\n")
                     && avviso.testo.contains(QString::fromUtf8("Dopo la Chiusura Non Potrà Più "
                                                                "Essere Ripristinato")),
                 qPrintable(avviso.testo));
        QVERIFY2(env.messaggi.ultimo().testo.contains(QString::fromUtf8("Il Sito è Incompleto")),
                 qPrintable(env.messaggi.ultimo().testo));
        QVERIFY(istantanea(sito) != vecchio);

        // Told once a run; the next publication puts the old pages back, then publishes.
        env.messaggi.svuota();
        QVERIFY(pubblica(sito));
        QCOMPARE(env.messaggi.boxes.size(), 0);
        QCOMPARE(istantanea(sito), nuovo);
    }

    void schedeIndividuali()
    {
        AmbienteTest env;
        ImpostaManifestazioneCorrente(fixture::manifestazione({{"Nom", "Coppa"}}));
        ImpostaCostruzioneSchede([](LetturaCondivisa &) {
            const auto riga = [](const QVariantMap &campi) { fixture::inserisci("Schede", campi); };
            const QVariantMap c7{{"Num", 7}, {"Con", "Rossi Mario"}, {"Nav", "Bianchi Luca"},
                                 {"Vei", "Fiat 500"}, {"Ann", 1965}, {"Cil", 499},
                                 {"PosAss", "1"}, {"ASI", 1}, {"PosASIoNoASI", "1"},
                                 {"IDGru", 3}, {"NomGru", "<Gr>"}, {"PosGru", "1"},
                                 {"FatGru", 2}, {"FatAnnAtt", 0}};
            QVariantMap r = c7;
            r.insert({{"IDPro", 2}, {"NomPro", "PA2"}, {"TImp", "00:01:00"}, {"Pen", 20.5}});
            riga(r); // the second test first: cards follow the test order
            r = c7;
            r.insert({{"IDPro", 1}, {"NomPro", "PA1"}, {"TImp", "00:01:00"}, {"TPar", "10:00:00:00"},
                      {"TArr", "10:01:10:00"}, {"Net", "00:01:10:00"}, {"TSca", "00:00:10:00"},
                      {"Pen", 10}, {"PenAgg", 5}});
            riga(r);
            riga({{"Num", 8}, {"Con", "Verdi"}, {"ASI", 0}, {"PosASIoNoASI", "2"}, {"IDGru", 0},
                  {"FatAnnAtt", 1}, {"IDPro", 1}, {"NomPro", "PA1"}, {"Pen", 4}});
            riga({{"Num", 0}, {"IDGru", 0}, {"IDPro", 1}, {"Pen", 1}});
            return SchedeCostruite::GiaNellaTabella();
        });
        QVERIFY(pubblica(env.cartella()));
        QVERIFY(QFile::exists(env.percorso("files/0.htm")));
        QVERIFY(etichette.contains("Creazione Scheda Individuale :\nEquipaggio n. 7"));

        const QStringList s7 = RighePagina(env.percorso("files/7.htm"));
        QCOMPARE(s7.value(1),
                 QString::fromUtf8("<html><head><title>Varlen - Coppa - Scheda Individuale - "
                                   "Equipaggio n° 7</title>"));
        QVERIFY(s7.contains("<tr><td colspan= 8 ><em>Equipaggio : </em><strong>Rossi Mario "
                            "Bianchi Luca</strong></td></tr>"));
        QVERIFY(s7.contains("<td colspan='3'><em>Class. ASI : </em>"));
        QVERIFY(s7.contains("<strong>(&lt;Gr&gt;) : 1</strong></td></tr>"));
        QCOMPARE(s7.indexOf("<tr><td>PA1</td>") < s7.indexOf("<tr><td>PA2</td>"), true);
        QVERIFY(s7.contains(QString::fromUtf8(
            "<tr><td colspan='6'><div align='center'><em><strong>Penalità Totali</strong></em>"
            "</div></td><td><div align='center'><strong>5</strong></div></td><td><div "
            "align='center'><strong>30,5</strong></div></td></tr>")));
        QVERIFY(s7.contains("<tr><td colspan='7'><div align='center'><em><strong>Fattore di "
                            "Correzione di Raggruppamento</strong></em></div></td><td><div "
                            "align='center'><strong>2</strong></div></td></tr>"));
        QCOMPARE(s7.value(s7.size() - 3),
                 QStringLiteral("<tr><td colspan='7'><div align='center'><em><strong>PENALITA' "
                                "TOTALI DELLA MANIFESTAZIONE</strong></em></div></td><td><div "
                                "align='center'><strong>66</strong></div></td></tr>"));
        QVERIFY(!TestoPagina(env.percorso("files/7.htm")).contains("Coefficiente delle"));

        // No group: the positions row ends open; the coefficient without a year shows nothing.
        const QStringList s8 = RighePagina(env.percorso("files/8.htm"));
        const qsizetype raggr = s8.indexOf("<td colspan='2'><em>di Raggr. </em>");
        QVERIFY(s8.value(raggr + 1).startsWith("<tr><td width='20%'>"));
        QVERIFY(s8.contains("<td colspan='3'><em>Class. NON ASI : </em>"));
        QVERIFY(s8.contains(QString::fromUtf8(
            "<tr><td colspan='7'><div align='center'><em><strong>Coefficiente delle Penalità per "
            "Veicolo</strong></em></div></td><td><div align='center'><strong></strong></div></td>"
            "</tr>")));
        QVERIFY(!TestoPagina(env.percorso("files/8.htm")).contains("Fattore di Correzione"));
        QVERIFY(s8.value(s8.size() - 3).contains("<strong>4</strong>"));
    }


    // Crew numbers an event imported from elsewhere may hold: texts, a real, one beyond 32 bits.
    // Each crew gets one page, its link on the start page leads to it, and the card sums only its
    // own rows: the totals it shows under a plain number. The same from the cards in memory and
    // from the table.
    void schedePerOgniNumero_data()
    {
        QTest::addColumn<bool>("dallaTabella");
        QTest::newRow("cards from memory") << false;
        QTest::newRow("cards from the table") << true;
    }
    void schedePerOgniNumero()
    {
        QFETCH(bool, dallaTabella);
        AmbienteTest env;
        const qint32 idMan = fixture::manifestazione();
        ImpostaManifestazioneCorrente(idMan);
        const qint32 pa1 = fixture::prova(idMan, {{"Nom", "PA1"}});
        const qint32 pa2 = fixture::prova(idMan, {{"Nom", "PA2"}});
        const QVariantList numeri{"1b", "7bis", 1.5, (qint64(1) << 32) + 1, 4};
        const QStringList intestazioni{"1b", "7bis", "1,5", "4294967297", "4"};
        QList<qint32> equipaggi;
        for (int i = 0; i < numeri.size(); ++i) {
            const qint32 c = fixture::equipaggio(idMan, {{"Num", i + 1}, {"Cog", QStringLiteral("Equipaggio%1").arg(i)}});
            // A different delay for every crew in each test: every crew has totals of its own.
            fixture::tempi(c, pa1, "10:00:00:00", QStringLiteral("10:01:0%1:00").arg(i + 1));
            fixture::tempi(c, pa2, "11:00:00:00", QStringLiteral("11:00:%1:00").arg(50 - 3 * i));
            equipaggi << c;
        }
        ImpostaCostruzioneSchede([dallaTabella](LetturaCondivisa &lettura) -> std::shared_ptr<const SchedeCostruite> {
            if (!dallaTabella) return CostruisciSchede(lettura, {});
            return PopolaSchede(lettura, {}) ? SchedeCostruite::GiaNellaTabella() : nullptr;
        });
        // The same crews under plain numbers first: the totals each must show.
        const QString semplice = env.percorso("semplice");
        QDir().mkpath(semplice);
        QVERIFY(pubblica(semplice));
        QMap<QString, QStringList> attesi;
        for (const auto &[file, cognome] : collegamentiSchede(semplice))
            attesi.insert(cognome, totaliScheda(semplice + "/files/" + file));
        QCOMPARE(attesi.size(), numeri.size());

        for (int i = 0; i < numeri.size(); ++i)
            db::esegui("UPDATE Equipaggi SET Num=? WHERE IDEqu=?", {numeri.at(i), equipaggi.at(i)});
        const QString sito = env.percorso("sito");
        QDir().mkpath(sito);
        QVERIFY(pubblica(sito));

        const auto collegamenti = collegamentiSchede(sito);
        QCOMPARE(collegamenti.size(), numeri.size());
        QSet<QString> pagine;
        for (const auto &[file, cognome] : collegamenti) {
            pagine.insert(file);
            const int i = cognome.mid(QStringLiteral("Equipaggio").size()).section(' ', 0, 0).toInt();
            const QString pagina = sito + "/files/" + file;
            QVERIFY2(QFileInfo(pagina).isFile(), qPrintable(file));
            QVERIFY2(RighePagina(pagina).contains(QString::fromUtf8(
                         "<tr><td colspan='8'><em>Numero : </em><strong>%1</strong></td></tr>").arg(intestazioni.at(i))),
                     qPrintable(file));
            QCOMPARE(RighePagina(pagina).count("<tr><td>PA1</td>") + RighePagina(pagina).count("<tr><td>PA2</td>"), 2);
            QCOMPARE(totaliScheda(pagina), attesi.value(cognome));
        }
        // One page per crew and nothing else beside the classifications.
        QCOMPARE(pagine.size(), numeri.size());
        QSet<QString> scritte;
        for (const QString &f : QDir(sito + "/files").entryList(QDir::Files))
            if (!QStringList{"assoluta.htm", "asi.htm", "noasi.htm"}.contains(f)) scritte.insert(f);
        QCOMPARE(scritte, pagine);
    }

    // Without the score-card build the table may belong to another event: no card is written.
    void senzaCostruzioneSchedeNessunaScheda()
    {
        AmbienteTest env;
        const qint32 idMan = fixture::manifestazione();
        ImpostaManifestazioneCorrente(idMan);
        fixture::equipaggio(idMan);
        fixture::inserisci("Schede", {{"Num", 1}, {"IDPro", 1}});
        QVERIFY(pubblica(env.cartella()));
        QVERIFY(!QFile::exists(env.percorso("files/1.htm")));
    }
};

TARVO_TEST_MAIN(TestPubblicazione)
#include "tst_pubblicazione.moc"
