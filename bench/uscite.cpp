// tarvo_uscite FOLDER [crews [tests]]: writes into FOLDER, as plain files, every output the
// program makes of the bench's synthetic event (default 300 x 150, the same fixed seed): the
// classification work tables (overall, ASI, non-ASI, women's, each group, each day, teams, a test
// classification), the score-card table, the laid-out pages of their reports as positioned
// texts, the published site and the exported workbooks unzipped (their creation time left out),
// with every box and progress text met on the way. Two runs of two builds of the program diffed
// (`diff -r`) show whether a change that must not alter any output altered one. Not shipped: a
// tool for whoever changes the scoring, the reports or the publishing.

#include "evento_sintetico.h"
#include "platform/messaggi.h"
#include "publishing/pubblicazione.h"
#include "reports/classifica_prova.h"
#include "reports/dati_report.h"
#include "reports/excel/esporta_excel.h"
#include "reports/schede.h"
#include "reports/stampa_report.h"
#include "reports/uscita_classifiche_report.h"
#include "scoring/classifiche.h"
#include "scoring/schede_costruite.h"
#include "shell/avvio.h"
#include "shell/database.h"
#include "shell/db.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTextStream>
#include <zip.h>

namespace {

QDir uscita;

void scrivi(const QString &nome, const QString &testo)
{
    const QString percorso = uscita.filePath(nome);
    QDir().mkpath(QFileInfo(percorso).path());
    QFile f(percorso);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) qFatal("cannot write %s", qPrintable(percorso));
    f.write(testo.toUtf8());
}

// A value with its type; a double with every digit, so that no bit of it goes unseen.
QString testo(const QVariant &v)
{
    if (!v.isValid()) return QStringLiteral("<invalid>");
    if (v.isNull()) return QStringLiteral("<null %1>").arg(QString::fromLatin1(v.typeName()));
    if (v.typeId() == QMetaType::Double) return QStringLiteral("d:") + QString::number(v.toDouble(), 'g', 17);
    return QString::fromLatin1(v.typeName()) + QLatin1Char(':') + v.toString();
}

QString tabella(const QString &sql)
{
    QString out;
    QSqlQuery q = db::esegui(sql);
    const QSqlRecord r = q.record();
    for (int c = 0; c < r.count(); ++c) out += r.fieldName(c) + QLatin1Char('\t');
    out += QLatin1Char('\n');
    while (q.next()) {
        for (int c = 0; c < r.count(); ++c) out += testo(q.value(c)) + QLatin1Char('\t');
        out += QLatin1Char('\n');
    }
    return out;
}

QString pagine(const report::DocumentoReport &d)
{
    QString out;
    QTextStream s(&out);
    s << "layout " << d.nomeLayout << "\ncaption " << d.didascalia << "\ntitle " << d.titolo << "\norientation "
      << int(d.orientamento) << "\nsheet " << d.foglio.width() << 'x' << d.foglio.height() << "\npages "
      << d.pagine.size() << '\n';
    for (const report::Pagina &p : d.pagine) {
        s << "== page " << p.numero << '\n';
        for (const report::TestoPosizionato &t : p.testi)
            s << t.banda << '|' << t.controllo << '|' << t.rettangolo.x() << ',' << t.rettangolo.y() << ','
              << t.rettangolo.width() << ',' << t.rettangolo.height() << '|' << t.carattere.famiglia << ' '
              << t.carattere.punti << (t.carattere.grassetto ? " b" : "") << (t.carattere.corsivo ? " i" : "")
              << '|' << int(t.allineamento) << '|' << t.testo << '\n';
        for (const report::LineaPosizionata &l : p.linee)
            s << l.banda << "|line|" << l.linea.x1() << ',' << l.linea.y1() << ',' << l.linea.x2() << ','
              << l.linea.y2() << '\n';
    }
    return out;
}

// Every box and progress text, in the order met.
QStringList eventi;

class Registratore final : public BackendMessaggi {
public:
    Risposta mostra(const Box &box) override
    {
        eventi << QStringLiteral("box %1 [%2] %3").arg(int(box.icona)).arg(box.titolo, box.testo);
        return box.pulsanti == Pulsanti::OK ? Risposta::OK : Risposta::Si;
    }
    std::optional<QString> chiedi(const RichiestaInput &r) override
    {
        eventi << QStringLiteral("input [%1] %2").arg(r.titolo, r.prompt);
        return std::nullopt;
    }
};

// The reports laid out so far, numbered in the order printed.
int stampati = 0;

void presenta(const report::DocumentoReport &d)
{
    ++stampati;
    eventi << QStringLiteral("report %1: %2").arg(stampati).arg(d.nomeLayout);
    scrivi(QStringLiteral("pagine/%1-%2.txt").arg(stampati, 3, 10, QLatin1Char('0')).arg(d.nomeLayout), pagine(d));
}

// A workbook's parts as text; the creation and change times of its properties are the run's.
void scompatta(const QString &file, const QString &cartella)
{
    int codice = 0;
    zip_t *zip = zip_open(QFile::encodeName(file).constData(), ZIP_RDONLY, &codice);
    if (!zip) qFatal("cannot open %s", qPrintable(file));
    static const QRegularExpression tempi(QStringLiteral("<dcterms:(created|modified)[^>]*>[^<]*</dcterms:\\1>"));
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(zip, zip_uint64_t(i), 0, &st);
        QByteArray dati(qsizetype(st.size), Qt::Uninitialized);
        zip_file_t *f = zip_fopen_index(zip, zip_uint64_t(i), 0);
        zip_fread(f, dati.data(), st.size);
        zip_fclose(f);
        QString contenuto = QString::fromUtf8(dati);
        contenuto.replace(tempi, QStringLiteral("<dcterms:\\1/>"));
        scrivi(cartella + QLatin1Char('/') + QString::fromUtf8(st.name), contenuto);
    }
    zip_close(zip);
}

void classifica(const QString &nome, qint16 filtroASI, qint32 gruppo, const QString &giorno, bool femminile)
{
    eventi << QStringLiteral("classification %1").arg(nome);
    // Printed, then exported: the report, the workbook and the table of each.
    GeneraClassifica(filtroASI, gruppo, giorno, femminile, false, false, true);
    GeneraClassifica(filtroASI, gruppo, giorno, femminile, false, true, true);
    scrivi(QStringLiteral("tabelle/classifica-%1.txt").arg(nome), tabella(QStringLiteral("SELECT * FROM Classifica ORDER BY rowid")));
}

void squadre(const QString &nome, const QString &giorno)
{
    eventi << QStringLiteral("teams %1").arg(nome);
    GeneraClassificaSquadre(giorno, false, false, true);
    GeneraClassificaSquadre(giorno, true, false, true);
    scrivi(QStringLiteral("tabelle/squadre-%1.txt").arg(nome), tabella(QStringLiteral("SELECT * FROM Classifica ORDER BY rowid")));
}

// Every output of the event as it stands, into the sub-folder passo.
void uscite(const QString &passo)
{
    const QList<qint32> gruppi = [] {
        QList<qint32> g;
        QSqlQuery q = db::esegui(QStringLiteral("SELECT IDGru FROM Raggruppamenti WHERE IDMan_FK=? ORDER BY IDGru"), {IDManCorrente});
        while (q.next()) g << q.value(0).toInt();
        return g;
    }();
    classifica(passo + QStringLiteral("/assoluta"), 0, 0, QString(), false);
    classifica(passo + QStringLiteral("/asi"), 1, 0, QString(), false);
    classifica(passo + QStringLiteral("/nonasi"), 2, 0, QString(), false);
    classifica(passo + QStringLiteral("/femminile"), 0, 0, QString(), true);
    for (qint32 g : gruppi) classifica(passo + QStringLiteral("/gruppo%1").arg(g), 0, g, QString(), false);
    classifica(passo + QStringLiteral("/giorno1"), 0, 0, QStringLiteral("1/6/2024"), false);
    classifica(passo + QStringLiteral("/giorno2-asi"), 1, 0, QStringLiteral("02/06/2024"), false);
    squadre(passo + QStringLiteral("/tutte"), QString());
    squadre(passo + QStringLiteral("/giorno2"), QStringLiteral("2/6/2024"));

    QList<qint32> prove;
    QSqlQuery q = db::esegui(QStringLiteral("SELECT IDPro FROM Prove WHERE IDMan_FK=? ORDER BY IDPro LIMIT 3"), {IDManCorrente});
    while (q.next()) prove << q.value(0).toInt();
    for (const MembroClassificaProva &m : MembriClassificaProva()) {
        eventi << QStringLiteral("test classification %1").arg(m.finestra);
        CreaClassificaProva(m, prove.mid(0, m.massimo));
        scrivi(QStringLiteral("tabelle/%1/prova-%2.txt").arg(passo, m.finestra),
               tabella(QStringLiteral("SELECT * FROM ClassificaProva ORDER BY rowid")));
    }

    eventi << QStringLiteral("score cards");
    // Printed as the window prints them: from the cards in memory where they can be.
    const std::shared_ptr<const SchedeCostruite> schede = CostruisciSchede({});
    StampaSchede(schede, QStringLiteral("Schede Individuali"));
    ScriviTabellaSchede(*schede);
    scrivi(QStringLiteral("tabelle/%1/schede.txt").arg(passo), tabella(QStringLiteral("SELECT * FROM Schede ORDER BY rowid")));
    for (const char *chiave : {"PenalitàAggiuntive", "ListaConOrari", "Lista", "ProspettoPenCoeff"}) {
        if (QString::fromUtf8(chiave) == QLatin1String("ProspettoPenCoeff")) GeneraProspettoCoefficienti(false);
        StampaReport(QString::fromUtf8(chiave), QString(), QString::fromUtf8(chiave), QString());
        EsportaExcel(QString::fromUtf8(chiave), QString::fromUtf8(chiave), QString());
    }

    eventi << QStringLiteral("site");
    const QString sito = uscita.filePath(QStringLiteral("sito/") + passo);
    QDir().mkpath(sito);
    Pubblicazione(sito, [](const QString &s) { eventi << QStringLiteral("state ") + s; }).esegui();
    // What the run leaves to its own thread is part of its outputs (Schede, the pages it replaced).
    AttendiPubblicazioniInCorso();
    scrivi(QStringLiteral("tabelle/%1/equipaggi.txt").arg(passo),
           tabella(QStringLiteral("SELECT IDEqu, Num, Esc, MotEsc FROM Equipaggi ORDER BY IDEqu")));
}

// Keys of every kind grouped as a report groups them, in place and from rows read whole: Null,
// the empty text, numbers and texts that print alike, bytes, a text beyond ASCII, scattered.
QString raggruppamenti()
{
    const QString valori = QStringLiteral(
        "(NULL, 1), ('', 2), ('a', 3), (1, 4), (1.0, 5), ('1', 6), (-0.0, 7), (0.0, 8), (X'61', 9), "
        "('\u00e8', 10), ('A', 11), (NULL, 12), ('', 13), ('a', 14), (1, 15), (1.0, 16), ('1', 17), "
        "(0, 18), ('0', 19), (X'', 20), ('\u00e8', 21), ('a', 22), ('a', 23), (NULL, 24), (2, 25)");
    QString out;
    const auto elenca = [&out](const QString &come, const QList<report::GruppoCompatto> &gruppi) {
        out += come + QLatin1Char('\n');
        for (const report::GruppoCompatto &g : gruppi) {
            QStringList chiave, figli;
            for (const QVariant &v : g.genitore.valori()) chiave << testo(v);
            for (const report::Riga &r : g.spacchetta())
                for (const QVariant &v : r.valori()) figli << testo(v);
            out += chiave.join(QLatin1Char(',')) + QLatin1String(" -> ") + figli.join(QLatin1Char(' ')) + QLatin1Char('\n');
        }
    };
    for (const QString &sql : {QStringLiteral("SELECT column1 AS K, column2 AS R FROM (VALUES %1)"),
                               QStringLiteral("SELECT column1 AS K, column1 AS K2, column2 AS R FROM (VALUES %1) ORDER BY column2 DESC")}) {
        const QStringList chiave = sql.contains(QLatin1String("K2")) ? QStringList{QStringLiteral("K"), QStringLiteral("K2")}
                                                                      : QStringList{QStringLiteral("K")};
        db::LetturaDiretta compatte(sql.arg(valori));
        elenca(QStringLiteral("packed ") + chiave.join(QLatin1Char(',')), report::GruppiDaQuery(compatte, chiave, {QStringLiteral("R")}));
        db::LetturaDiretta righe(sql.arg(valori));
        QList<report::GruppoCompatto> comeGruppi;
        for (const report::Gruppo &g : report::Raggruppa(report::RigheDaQuery(righe, {}), chiave)) {
            report::GruppoCompatto c;
            c.genitore = g.genitore;
            c.nomiFigli = {QStringLiteral("R")};
            for (const report::Riga &r : g.figli) c.aggiungi({*r.valore(QStringLiteral("R"))});
            comeGruppi << c;
        }
        elenca(QStringLiteral("rows ") + chiave.join(QLatin1Char(',')), comeGruppi);
    }
    // Values no query gives: a null text and an empty one, typed Nulls.
    QList<report::Riga> righe;
    const QVariantList chiavi = {QString(), QStringLiteral(""), QVariant(), QVariant(QMetaType(QMetaType::QString)),
                                 QString(), 1, qint64(1), QStringLiteral(""), QVariant(QMetaType(QMetaType::Double)),
                                 QVariant()};
    for (qsizetype i = 0; i < chiavi.size(); ++i)
        righe << report::Riga({QStringLiteral("K"), QStringLiteral("R")}, {chiavi.at(i), int(i)});
    QList<report::GruppoCompatto> comeGruppi;
    for (const report::Gruppo &g : report::Raggruppa(righe, {QStringLiteral("K")})) {
        report::GruppoCompatto c;
        c.genitore = g.genitore;
        c.nomiFigli = {QStringLiteral("R")};
        for (const report::Riga &r : g.figli) c.aggiungi({*r.valore(QStringLiteral("R"))});
        comeGruppi << c;
    }
    elenca(QStringLiteral("values K"), comeGruppi);
    return out;
}

// What the synthetic event lacks for some outputs: teams, women's crews, crews excluded by hand.
void completaEvento(const Banco &banco)
{
    db::Transazione t;
    db::Istruzione squadra(QStringLiteral("INSERT INTO Squadre (IDMan_FK, Nom) VALUES (?, ?)"));
    QList<qint64> squadre;
    for (int s = 0; s < 7; ++s) {
        squadra.esegui({banco.idMan, QStringLiteral("Squadra %1").arg(s + 1)});
        squadre << squadra.ultimoId();
    }
    db::Istruzione equ(QStringLiteral("UPDATE Equipaggi SET IDSqu_FK=?, Ses=?, SesNav=?, Esc=?, MotEsc=? WHERE IDEqu=?"));
    QSqlQuery q = db::esegui(QStringLiteral("SELECT IDEqu, Num FROM Equipaggi WHERE IDMan_FK=? ORDER BY IDEqu"), {banco.idMan});
    QList<std::pair<qint32, int>> equipaggi;
    while (q.next()) equipaggi.append({q.value(0).toInt(), q.value(1).toInt()});
    for (const auto &[id, num] : equipaggi) {
        const bool donna = num % 5 == 0;
        const bool escluso = num % 37 == 0;
        equ.esegui({num % 8 == 0 ? QVariant(0) : QVariant(squadre.at(num % 8 - 1)), donna ? "F" : "M",
                    donna ? "F" : "M", escluso ? 1 : 0, escluso ? QVariant(QStringLiteral("Ritirato")) : QVariant(), id});
    }
    t.commit();
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir cartella;
    if (!PreparaCartellaBanco(cartella)) return 2;
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        QTextStream(stderr) << "use: tarvo_uscite FOLDER [crews [tests]]\n";
        return 2;
    }
    uscita = QDir(args.at(1));
    QDir().mkpath(uscita.path());
    Banco banco;
    if (args.size() > 2) banco.equipaggi = args.at(2).toInt();
    if (args.size() > 3) banco.prove = args.at(3).toInt();

    Registratore registratore;
    ImpostaBackendMessaggi(&registratore);
    const QString errore = AvviaDatabase();
    if (!errore.isEmpty()) qFatal("%s", qPrintable(errore));
    ImpostaPresentatoreReport(presenta);
    const QString cartellaXlsx = cartella.filePath(QStringLiteral("xlsx"));
    QDir().mkpath(cartellaXlsx);
    ImpostaCartellaEsportazioni(cartellaXlsx);
    ImpostaApritoreFile([](const QString &file) {
        eventi << QStringLiteral("workbook ") + QFileInfo(file).fileName();
        scompatta(file, QStringLiteral("xlsx/") + QFileInfo(file).completeBaseName());
        return true;
    });
    InstallaUscitaClassifiche(EsportaExcel);
    // Any signature the score-card build has, with or without a reading handed to it.
    ImpostaCostruzioneSchede([](LetturaCondivisa &lettura) { return CostruisciSchede(lettura, {}); });

    CreaManifestazioneSintetica(banco);
    IscriviEquipaggiSintetici(banco);
    RegistraTempiSintetici(banco);
    completaEvento(banco);

    scrivi(QStringLiteral("raggruppamenti.txt"), raggruppamenti());
    // Without and then with the automatic exclusion of crews with missing times.
    uscite(QStringLiteral("1"));
    db::esegui(QStringLiteral("UPDATE Manifestazioni SET AutoEsc=1 WHERE IDMan=?"), {banco.idMan});
    uscite(QStringLiteral("2"));
    scrivi(QStringLiteral("eventi.txt"), eventi.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    ImpostaBackendMessaggi(nullptr);
    ChiudiDatabase();
    return 0;
}
