#pragma once
// Every output of a whole event's results, read back as its reader sees it: the board and the team
// board as the printer laid them out, the workbook's cells, the site's pages as the browser shows
// their cells, the score cards printed and published, the SMS texts. Crews are told apart by their
// number (the board, the site, the SMS) or by the driver's surname (the workbook, the printed cards).

#include "../reports/excel/lettore_xlsx.h"
#include "../reports/registro_report.h"
#include "publishing/equipaggi_sms.h"
#include "publishing/pubblicazione.h"
#include "publishing/schede_html.h"
#include "reports/comandi_classifiche.h"
#include "reports/excel/esporta_excel.h"
#include "reports/schede.h"
#include "reports/uscita_classifiche_report.h"
#include "support/ambiente.h"

#include <QDir>
#include <QRegularExpression>

namespace uscite {

// One row of a classification as an output shows it: place, crew number, penalty, all as text.
struct Riga {
    QString pos, num, pen;
    bool operator==(const Riga &) const = default;
};

inline ComandoMenu comando(const QString &nome)
{
    for (const auto &c : ComandiClassifiche())
        if (c.first == nome) return c.second;
    return {};
}

// The texts of three controls of one band, band after band over every page; empty when the
// controls do not come in the same number on a page.
inline QList<QStringList> bande(const report::DocumentoReport &doc, const QStringList &controlli)
{
    QList<QStringList> out;
    for (const report::Pagina &p : doc.pagine) {
        QList<QStringList> colonne;
        for (const QString &c : controlli) colonne << p.testiDi(c);
        for (const QStringList &c : colonne)
            if (c.size() != colonne.first().size()) return {{QStringLiteral("<bande diverse>")}};
        for (qsizetype i = 0; i < colonne.first().size(); ++i) {
            QStringList riga;
            for (const QStringList &c : colonne) riga << c.at(i);
            out << riga;
        }
    }
    return out;
}

// A page's bytes as the browser gets them; none for a page that is not there.
inline QString pagina(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
}

// A published page's table rows as their cells' texts, tags dropped.
inline QList<QStringList> righeHtml(const QString &file)
{
    const QString testo = pagina(file);
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    QList<QStringList> righe;
    for (const QString &riga : testo.split(QStringLiteral("<tr>"), Qt::SkipEmptyParts).mid(1)) {
        QStringList celle;
        for (QString c : riga.split(QStringLiteral("</td>"))) {
            c = c.replace(tag, QString()).replace(QStringLiteral("&nbsp;"), QStringLiteral(" ")).simplified();
            if (!c.isEmpty()) celle << c;
        }
        righe << celle;
    }
    return righe;
}

// A classification page of the site: its rows below the heading.
inline QList<Riga> paginaClassifica(const QString &file)
{
    QList<Riga> out;
    for (const QStringList &r : righeHtml(file))
        if (r.size() >= 3 && r.first() != QLatin1String("Pos.")) out.append({r.at(0), r.at(1), r.at(2)});
    return out;
}

// A card page's text as the browser shows it, one line.
inline QString testoScheda(const QString &file)
{
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    return pagina(file).replace(tag, QStringLiteral(" ")).simplified();
}

// What a card page says of its crew.
struct SchedaPubblicata {
    QString assoluta, asiNonAsi, gruppo, totale;
    bool operator==(const SchedaPubblicata &) const = default;
};

inline SchedaPubblicata leggiScheda(const QString &file, const QString &nomeGruppo)
{
    const QString t = testoScheda(file);
    SchedaPubblicata s;
    static const QRegularExpression assoluta(QStringLiteral("Assoluta : (\\S+) Class\\."));
    static const QRegularExpression asi(QStringLiteral("ASI : (\\S*) ?di Raggr\\."));
    static const QRegularExpression totale(QStringLiteral("PENALITA' TOTALI DELLA MANIFESTAZIONE (\\S+)$"));
    s.assoluta = assoluta.match(t).captured(1);
    s.asiNonAsi = asi.match(t).captured(1);
    s.totale = totale.match(t).captured(1);
    if (!nomeGruppo.isEmpty()) {
        const QRegularExpression gruppo(QStringLiteral("\\(") + QRegularExpression::escape(nomeGruppo)
                                        + QStringLiteral("\\) : (\\S+)"));
        s.gruppo = gruppo.match(t).captured(1);
    }
    return s;
}

// The cells A to J of the workbook's row whose cell begins with the surname.
inline QVariantList rigaFoglio(const LettoreXlsx &x, const QString &cognome)
{
    for (int r : x.righe()) {
        QVariantList celle;
        bool sua = false;
        for (char c = 'A'; c <= 'J'; ++c) {
            const QVariant v = x.valore(QString(QChar(c)) + QString::number(r));
            celle << v;
            sua = sua || (v.typeId() == QMetaType::QString && v.toString().startsWith(cognome + QLatin1Char(' ')));
        }
        if (sua) return celle;
    }
    return {};
}

// The program's outputs installed as a user's session has them: workbooks written into the test's
// folder and "opened" by being noted, the cards built for the site.
class Installate {
public:
    explicit Installate(const QString &cartella)
    {
        ImpostaApritoreFile([this](const QString &percorso) {
            aperti << percorso;
            return true;
        });
        ImpostaCartellaEsportazioni(cartella);
        InstallaUscitaClassifiche(EsportaExcel);
        ImpostaCostruzioneSchede([](LetturaCondivisa &lettura) { return CostruisciSchede(lettura, {}); });
    }
    ~Installate()
    {
        ImpostaApritoreFile({});
        ImpostaCartellaEsportazioni({});
        InstallaUscitaClassifiche();
        ImpostaCostruzioneSchede({});
    }
    Installate(const Installate &) = delete;
    Installate &operator=(const Installate &) = delete;

    QStringList aperti;
    RegistroReport report;
};

// Publishes the current event into cartella (emptied first); false when the run did not end well.
inline bool pubblica(const QString &cartella)
{
    QDir(cartella).removeRecursively();
    if (!QDir().mkpath(cartella)) return false;
    const bool fatta = Pubblicazione(cartella, {}).esegui();
    AttendiPubblicazioniInCorso();
    return fatta;
}

} // namespace uscite
