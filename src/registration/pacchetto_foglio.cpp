#include "registration/pacchetto_foglio.h"

#include "registration/trama_celle.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <zip.h>

#include <cmath>
#include <memory>
#include <optional>
#include <utility>

namespace {

const QString NsRelazioni = QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships");
const QString NsRelazioniDoc = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
const QString NsFoglio = QStringLiteral("http://schemas.openxmlformats.org/spreadsheetml/2006/main");
const QString TipoDocumento = NsRelazioniDoc + QStringLiteral("/officeDocument");
const QString TipoFoglio = NsRelazioniDoc + QStringLiteral("/worksheet");

struct Relazione {
    QString id, tipo, destinazione, modo;
};

// The folder a part's relationships are relative to: "xl/_rels/workbook.xml.rels" describes
// "xl/workbook.xml", so its targets start from "xl".
QString cartellaDelleRelazioni(const QString &nomeRels)
{
    const QString cartellaRels = nomeRels.section(QLatin1Char('/'), 0, -2);
    return cartellaRels.section(QLatin1Char('/'), 0, -2);
}

QString relazioniDi(const QString &parte)
{
    const int barra = int(parte.lastIndexOf(QLatin1Char('/')));
    return parte.left(barra + 1) + QStringLiteral("_rels/") + parte.mid(barra + 1) + QStringLiteral(".rels");
}

// The reader drops the references to an external entity without a trace: a document that
// declares one cannot tell which of its texts have lost something, and is not read.
void controllaDtd(const QXmlStreamReader &r)
{
    if (r.tokenType() != QXmlStreamReader::DTD) return;
    for (const QXmlStreamEntityDeclaration &e : r.entityDeclarations())
        if (!e.systemId().isEmpty() || !e.publicId().isEmpty()) throw ErroreLettura("entità esterna");
}

std::vector<Relazione> leggiRelazioni(const QByteArray &xml)
{
    std::vector<Relazione> relazioni;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        r.readNext();
        controllaDtd(r);
        if (r.isStartElement() && r.name() == u"Relationship") {
            const auto a = r.attributes();
            relazioni.push_back({a.value(QLatin1String("Id")).toString(), a.value(QLatin1String("Type")).toString(),
                                 a.value(QLatin1String("Target")).toString(), a.value(QLatin1String("TargetMode")).toString()});
        }
    }
    if (r.hasError()) throw ErroreLettura("relazioni non leggibili");
    return relazioni;
}

// The part a relationship points to, from the package's root, without "." and ".."; empty when
// it leaves the package.
QString risolvi(const QString &cartella, const QString &destinazione)
{
    const QString d = QUrl::fromPercentEncoding(destinazione.toUtf8());
    const QString pieno = d.startsWith(QLatin1Char('/')) ? d : cartella + QLatin1Char('/') + d;
    QString pulito = QDir::cleanPath(QLatin1Char('/') + pieno);
    if (pulito.startsWith(QLatin1String("/.."))) return {};
    return pulito.mid(1);
}

// Nothing when the text is no finite number.
std::optional<double> numero(const QString &testo)
{
    bool ok = false;
    const double v = testo.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

// A date or date and time written the ISO way, taken as it stands: a time zone after it does not
// move it, as it does not in the sheet.
ValoreLetto dataIso(const QString &testo)
{
    static const QRegularExpression fuso(QStringLiteral("(Z|[+-][0-9]{2}(:?[0-9]{2})?)$"));
    const QString v = testo.trimmed();
    const QDate giorno = QDate::fromString(v.left(10), Qt::ISODate);
    QTime ora(0, 0);
    if (v.size() > 10) {
        if (v.at(10) != QLatin1Char('T')) return {};
        ora = QTime::fromString(v.mid(11).remove(fuso), Qt::ISODateWithMs);
    }
    if (!giorno.isValid() || !ora.isValid()) return {};
    return {ValoreLetto::Data, {}, QDateTime(giorno, ora, Qt::UTC), 0};
}

// A row number of the sheet, 1 to 1,048,576; nothing for any other text.
std::optional<quint32> numeroRiga(QStringView testo)
{
    if (testo.isEmpty() || testo.size() > 7) return std::nullopt;
    quint32 n = 0;
    for (const QChar c : testo) {
        if (c < u'0' || c > u'9') return std::nullopt;
        n = n * 10 + quint32(c.unicode() - u'0');
    }
    if (n < 1 || n > trama::RigheMassime) return std::nullopt;
    return n;
}

// A cell reference ("B12") as row and column from 1; nothing past row 1,048,576 or column XFD.
std::optional<std::pair<quint32, quint32>> riferimento(QStringView testo)
{
    quint32 colonna = 0;
    qsizetype i = 0;
    for (; i < testo.size() && i < 4 && testo.at(i).isLetter() && testo.at(i).unicode() < 128; ++i)
        colonna = colonna * 26 + quint32(testo.at(i).toUpper().unicode() - u'A' + 1);
    const auto riga = numeroRiga(testo.mid(i));
    if (i == 0 || colonna > trama::ColonneMassime || !riga) return std::nullopt;
    return std::pair{*riga, colonna};
}

QString nomeColonna(quint32 colonna)
{
    QString nome;
    for (; colonna > 0; colonna = (colonna - 1) / 26) nome.prepend(QChar(u'A' + (colonna - 1) % 26));
    return nome;
}

// The text of the element the reader stands on, up to its end tag. An entity the reader could
// not resolve leaves a hole in the text: entita tells of it.
QString testoElemento(QXmlStreamReader &r, bool &entita)
{
    QString testo;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isEndElement()) break;
        if (r.isCharacters()) testo += r.text();
        else if (r.tokenType() == QXmlStreamReader::EntityReference) entita = true;
        else if (r.isStartElement()) r.raiseError(QStringLiteral("elemento inatteso"));
    }
    return testo;
}

// One cell of the worksheet as read: its attributes, formula and value.
struct Cella {
    QXmlStreamAttributes attributi;
    bool formula = false;
    QXmlStreamAttributes attributiFormula;
    QString testoFormula;
    std::optional<QString> valore;
    std::optional<QString> testoInterno;
    bool entita = false;
};

// Reads the cell the reader stands on (its start tag) up to its end tag.
Cella leggiCella(QXmlStreamReader &r)
{
    Cella c;
    c.attributi = r.attributes();
    int fonetica = 0;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isEndElement()) {
            if (r.name() == u"c" && r.namespaceUri() == NsFoglio) break;
            if (r.name() == u"rPh") --fonetica;
            continue;
        }
        if (!r.isStartElement()) continue;
        const auto nome = r.name();
        if (nome == u"f") {
            c.formula = true;
            c.attributiFormula = r.attributes();
            c.testoFormula = testoElemento(r, c.entita);
        } else if (nome == u"v") {
            c.valore = testoElemento(r, c.entita);
        } else if (nome == u"is") {
            c.testoInterno = QString();
        } else if (nome == u"rPh") {
            // The reading aid of East Asian text is not part of the text.
            ++fonetica;
        } else if (nome == u"t" && c.testoInterno && fonetica == 0) {
            *c.testoInterno += testoElemento(r, c.entita);
        }
    }
    return c;
}

} // namespace

PacchettoFoglio PacchettoFoglio::leggi(const QByteArray &zip, qint64 limiteEspanso)
{
    zip_error_t errore;
    zip_error_init(&errore);
    zip_source_t *sorgente = zip_source_buffer_create(zip.constData(), zip_uint64_t(zip.size()), 0, &errore);
    if (!sorgente) throw ErroreLettura("zip non leggibile");
    zip_t *archivio = zip_open_from_source(sorgente, ZIP_RDONLY, &errore);
    zip_error_fini(&errore);
    if (!archivio) {
        zip_source_free(sorgente);
        throw ErroreLettura("zip non leggibile");
    }
    const std::unique_ptr<zip_t, void (*)(zip_t *)> chiudi(archivio, zip_discard);

    PacchettoFoglio p;
    qint64 espanso = 0;
    const zip_int64_t n = zip_get_num_entries(archivio, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        const char *nome = zip_get_name(archivio, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        if (!nome) throw ErroreLettura("voce senza nome");
        VocePacchetto voce{QString::fromUtf8(nome), {}};
        if (voce.nome.endsWith(QLatin1Char('/'))) continue;
        zip_file_t *file = zip_fopen_index(archivio, zip_uint64_t(i), 0);
        if (!file) throw ErroreLettura("voce non leggibile");
        const std::unique_ptr<zip_file_t, int (*)(zip_file_t *)> chiudiFile(file, zip_fclose);
        char blocco[65536];
        for (;;) {
            const zip_int64_t letti = zip_fread(file, blocco, sizeof blocco);
            if (letti < 0) throw ErroreLettura("voce danneggiata");
            if (letti == 0) break;
            espanso += letti;
            if (espanso > limiteEspanso) throw ErroreLettura("il pacchetto si espande oltre il limite");
            voce.dati.append(blocco, qsizetype(letti));
        }
        p.voci_.push_back(std::move(voce));
    }
    return p;
}

const VocePacchetto *PacchettoFoglio::voce(const QString &nome) const
{
    // Part names are compared without regard to case, as the package format says.
    for (const VocePacchetto &v : voci_)
        if (v.nome.compare(nome, Qt::CaseInsensitive) == 0) return &v;
    return nullptr;
}

VocePacchetto *PacchettoFoglio::voce(const QString &nome)
{
    return const_cast<VocePacchetto *>(std::as_const(*this).voce(nome));
}

PacchettoFoglio::Tipo PacchettoFoglio::tipo() const
{
    if (voce(QStringLiteral("[Content_Types].xml"))) return Tipo::Xlsx;
    const VocePacchetto *mime = voce(QStringLiteral("mimetype"));
    if ((mime && mime->dati.trimmed() == "application/vnd.oasis.opendocument.spreadsheet")
        || (!mime && voce(QStringLiteral("content.xml"))))
        return Tipo::Ods;
    throw ErroreLettura("non è una cartella di lavoro");
}

void PacchettoFoglio::normalizzaXlsx()
{
    // Every relationship written again with a plain relative target naming the part as stored.
    for (VocePacchetto &v : voci_) {
        if (!v.nome.endsWith(QLatin1String(".rels"), Qt::CaseInsensitive)) continue;
        const QString cartella = cartellaDelleRelazioni(v.nome);
        QByteArray xml;
        QXmlStreamWriter w(&xml);
        w.writeStartDocument();
        w.writeDefaultNamespace(NsRelazioni);
        w.writeStartElement(NsRelazioni, QStringLiteral("Relationships"));
        for (Relazione rel : leggiRelazioni(v.dati)) {
            if (rel.modo.compare(QLatin1String("External"), Qt::CaseInsensitive) != 0) {
                const QString parte = risolvi(cartella, rel.destinazione);
                if (!parte.isEmpty()) {
                    const VocePacchetto *esistente = voce(parte);
                    rel.destinazione = QDir(QLatin1Char('/') + cartella)
                                           .relativeFilePath(QLatin1Char('/') + (esistente ? esistente->nome : parte));
                }
            }
            w.writeStartElement(NsRelazioni, QStringLiteral("Relationship"));
            w.writeAttribute(QStringLiteral("Id"), rel.id);
            w.writeAttribute(QStringLiteral("Type"), rel.tipo);
            w.writeAttribute(QStringLiteral("Target"), rel.destinazione);
            if (!rel.modo.isEmpty()) w.writeAttribute(QStringLiteral("TargetMode"), rel.modo);
            w.writeEndElement();
        }
        w.writeEndDocument();
        v.dati = xml;
    }

    // The first worksheet: the first sheet the workbook lists, through the workbook's
    // relationships.
    const auto destinazioneDi = [this](const QString &parte, auto &&scegli) -> QString {
        const VocePacchetto *rels = voce(relazioniDi(parte));
        if (!rels) return {};
        for (const Relazione &rel : leggiRelazioni(rels->dati))
            if (scegli(rel)) return risolvi(parte.section(QLatin1Char('/'), 0, -2), rel.destinazione);
        return {};
    };
    const QString parteCartella = destinazioneDi(QString(), [](const Relazione &r) { return r.tipo == TipoDocumento; });
    VocePacchetto *cartellaLavoro = voce(parteCartella);
    if (!cartellaLavoro) throw ErroreLettura("manca la cartella di lavoro");
    // The library files a sheet's formula results under the sheet's number less one and leaves
    // out a sheet whose number is not a positive one: a first sheet numbered other than 1 would
    // lose its formulas or come back empty. The sheets are numbered again in their order.
    QString idPrimo;
    {
        QByteArray xml;
        QXmlStreamReader r(cartellaLavoro->dati);
        QXmlStreamWriter w(&xml);
        int numero = 0;
        while (!r.atEnd()) {
            r.readNext();
            if (r.hasError()) break;
            if (!(r.isStartElement() && r.name() == u"sheet" && r.namespaceUri() == NsFoglio)) {
                w.writeCurrentToken(r);
                continue;
            }
            if (idPrimo.isEmpty()) idPrimo = r.attributes().value(NsRelazioniDoc, QLatin1String("id")).toString();
            w.writeStartElement(NsFoglio, QStringLiteral("sheet"));
            for (const QXmlStreamAttribute &a : r.attributes())
                if (a.qualifiedName() != u"sheetId") w.writeAttribute(a);
            w.writeAttribute(QStringLiteral("sheetId"), QString::number(++numero));
        }
        if (r.hasError() || idPrimo.isEmpty()) throw ErroreLettura("la cartella di lavoro non elenca fogli");
        cartellaLavoro->dati = xml;
    }
    // A first sheet whose relationship is not a worksheet's is not read by the library at all:
    // it would come back as an empty sheet.
    bool diLavoro = false;
    VocePacchetto *foglio = voce(destinazioneDi(cartellaLavoro->nome, [&](const Relazione &r) {
        if (r.id != idPrimo) return false;
        diLavoro = r.tipo == TipoFoglio;
        return true;
    }));
    if (!foglio || !diLavoro) throw ErroreLettura("manca il primo foglio");

    // The library reads an entity it cannot resolve as some other text: every other part must be
    // well-formed and free of them. The first worksheet is checked cell by cell below. A NUL the
    // library reads into a text makes that cell unreadable, not the workbook: it is let through
    // here (the bytes are taken one to one, whatever the part's encoding).
    static const QRegularExpression nul(QStringLiteral("&#(?:0+|[xX]0+);"));
    for (const VocePacchetto &v : voci_) {
        if (&v == foglio || !v.nome.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive)) continue;
        QXmlStreamReader x(v.dati.contains("&#") ? QString::fromLatin1(v.dati).replace(nul, QStringLiteral("&#65533;")).toLatin1()
                                                 : v.dati);
        while (!x.atEnd()) {
            if (x.readNext() == QXmlStreamReader::EntityReference) throw ErroreLettura("entità non risolta");
            controllaDtd(x);
        }
        if (x.hasError()) throw ErroreLettura("parte non leggibile");
    }

    // Every cell is written again with its reference in full, so that the library places it
    // where it is checked here: a reference past the sheet, one that disagrees with its row, or
    // a second cell in the same place makes the sheet unreadable, never a cell moved or lost.
    QByteArray uscita;
    QXmlStreamReader r(foglio->dati);
    QXmlStreamWriter w(&uscita);
    quint32 riga = 0, colonna = 0;
    QSet<quint64> posti;
    while (!r.atEnd()) {
        r.readNext();
        if (r.hasError()) break;
        if (r.isStartElement() && r.name() == u"row" && r.namespaceUri() == NsFoglio) {
            // A row without its number follows the one before.
            const auto numero = r.attributes().value(QLatin1String("r"));
            const auto n = numero.isNull() ? std::optional<quint32>(riga + 1) : numeroRiga(numero);
            if (!n || *n > trama::RigheMassime) throw ErroreLettura("riga fuori dal foglio");
            riga = *n;
            colonna = 0;
        }
        controllaDtd(r);
        // A declaration of entities is not for the library to read.
        if (r.tokenType() == QXmlStreamReader::DTD || r.tokenType() == QXmlStreamReader::EntityReference) continue;
        if (!(r.isStartElement() && r.name() == u"c" && r.namespaceUri() == NsFoglio)) {
            w.writeCurrentToken(r);
            continue;
        }
        Cella c = leggiCella(r);
        if (r.hasError()) break;
        if (riga == 0) throw ErroreLettura("cella fuori da una riga");
        if (c.attributi.hasAttribute(QLatin1String("r"))) {
            const auto rif = riferimento(c.attributi.value(QLatin1String("r")));
            if (!rif || rif->first != riga) throw ErroreLettura("riferimento di cella non valido");
            colonna = rif->second;
        } else if (++colonna > trama::ColonneMassime) {
            throw ErroreLettura("cella fuori dal foglio");
        }
        const quint64 posto = (quint64(riga) << 32) | colonna;
        if (posti.contains(posto)) throw ErroreLettura("due celle nello stesso posto");
        posti.insert(posto);
        const QString tipo = c.attributi.value(QLatin1String("t")).toString();
        std::optional<ValoreLetto> speciale;
        std::optional<QByteArray> valore;
        bool formula = c.formula;
        const auto illeggibile = [&] { speciale = ValoreLetto{}; };
        if (c.entita) {
            if (c.valore || c.testoInterno || formula) illeggibile();
        } else if (tipo == u"inlineStr") {
            const auto testo = c.testoInterno ? c.testoInterno : c.valore;
            if (testo) speciale = ValoreLetto{ValoreLetto::Testo, *testo, {}, 0};
        } else if (tipo == u"s") {
            // The library reads any text here as some index: only digits are one.
            static const QRegularExpression cifre(QStringLiteral("^[0-9]{1,10}$"));
            const QString v = c.valore.value_or(QString()).trimmed();
            const qulonglong i = v.toULongLong();
            if (c.valore && (!cifre.match(v).hasMatch() || i >= BaseSpeciali)) illeggibile();
            else if (c.valore) valore = QByteArray::number(i);
            formula = false;
        } else if (tipo == u"str") {
            if (!formula && c.valore) speciale = ValoreLetto{ValoreLetto::Testo, *c.valore, {}, 0};
            else if (formula && !c.valore) illeggibile();
            else if (c.valore) valore = c.valore->toUtf8();
        } else if (tipo == u"b") {
            const QString v = c.valore.value_or(QString()).trimmed();
            if (v == u"1" || v == u"true") valore = "1";
            else if (v == u"0" || v == u"false") valore = "0";
            else if (c.valore || formula) illeggibile();
        } else if (tipo == u"d") {
            if (c.valore) speciale = dataIso(*c.valore);
            else if (formula) illeggibile();
        } else if (tipo.isEmpty() || tipo == u"n") {
            if (c.valore) {
                // Written again the way the library reads it back exactly.
                if (const auto v = numero(*c.valore)) valore = QByteArray::number(*v, 'g', 17);
                else illeggibile();
            } else if (formula) {
                // A formula whose result was never saved has no value to read.
                illeggibile();
            }
        } else {
            // An error value (#N/A, #DIV/0!) or a kind no spreadsheet writes.
            if (c.valore || formula) illeggibile();
        }

        w.writeStartElement(NsFoglio, QStringLiteral("c"));
        w.writeAttribute(QStringLiteral("r"), nomeColonna(colonna) + QString::number(riga));
        for (const QXmlStreamAttribute &a : c.attributi)
            if (a.qualifiedName() != u"t" && a.qualifiedName() != u"r") w.writeAttribute(a);
        if (speciale) {
            speciali_.push_back(*speciale);
            w.writeAttribute(QStringLiteral("t"), QStringLiteral("s"));
            w.writeTextElement(NsFoglio, QStringLiteral("v"),
                               QString::number(BaseSpeciali + speciali_.size() - 1));
        } else if (valore) {
            if (!tipo.isEmpty()) w.writeAttribute(QStringLiteral("t"), tipo);
            if (formula) {
                w.writeStartElement(NsFoglio, QStringLiteral("f"));
                w.writeAttributes(c.attributiFormula);
                w.writeCharacters(c.testoFormula);
                w.writeEndElement();
            }
            w.writeTextElement(NsFoglio, QStringLiteral("v"), QString::fromUtf8(*valore));
        }
        w.writeEndElement();
    }
    if (r.hasError()) throw ErroreLettura("foglio non leggibile");
    foglio->dati = uscita;
}

QByteArray PacchettoFoglio::comprimi() const
{
    zip_error_t errore;
    zip_error_init(&errore);
    zip_source_t *memoria = zip_source_buffer_create(nullptr, 0, 0, &errore);
    if (!memoria) throw ErroreLettura("memoria esaurita");
    // The archive writes into the memory source on close; the source outlives it.
    zip_source_keep(memoria);
    const std::unique_ptr<zip_source_t, void (*)(zip_source_t *)> libera(memoria, zip_source_free);
    zip_t *archivio = zip_open_from_source(memoria, ZIP_TRUNCATE, &errore);
    zip_error_fini(&errore);
    if (!archivio) throw ErroreLettura("zip non scrivibile");
    for (const VocePacchetto &v : voci_) {
        zip_source_t *s = zip_source_buffer(archivio, v.dati.constData(), zip_uint64_t(v.dati.size()), 0);
        const zip_int64_t i = s ? zip_file_add(archivio, v.nome.toUtf8().constData(), s, ZIP_FL_ENC_UTF_8) : -1;
        if (i < 0) {
            if (s) zip_source_free(s);
            zip_discard(archivio);
            throw ErroreLettura("zip non scrivibile");
        }
        zip_set_file_compression(archivio, zip_uint64_t(i), ZIP_CM_STORE, 0);
    }
    if (zip_close(archivio) != 0) {
        zip_discard(archivio);
        throw ErroreLettura("zip non scrivibile");
    }
    zip_stat_t st;
    if (zip_source_stat(memoria, &st) != 0 || zip_source_open(memoria) != 0) throw ErroreLettura("zip non scrivibile");
    QByteArray dati(qsizetype(st.size), Qt::Uninitialized);
    const zip_int64_t letti = zip_source_read(memoria, dati.data(), st.size);
    zip_source_close(memoria);
    if (letti != zip_int64_t(st.size)) throw ErroreLettura("zip non scrivibile");
    return dati;
}

namespace {

const QString NsTabella = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
const QString NsUfficio = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
const QString NsTesto = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
const QString NsCalcExt = QStringLiteral("urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0");

bool elemento(const QXmlStreamReader &r, const QString &ns, QStringView nome)
{
    return r.namespaceUri() == ns && r.name() == nome;
}

// A repeat count: at least 1; nothing when the text is no count.
std::optional<qint64> ripetizioni(const QXmlStreamAttributes &a, QLatin1String nome)
{
    if (!a.hasAttribute(NsTabella, nome)) return 1;
    bool ok = false;
    const qint64 n = a.value(NsTabella, nome).toLongLong(&ok);
    if (!ok || n < 1) return std::nullopt;
    return n;
}

// The text of a paragraph the reader stands on, up to its end: a run of blanks in the text
// counts as one and none at the ends, the spaces, tabs and line breaks written as elements count
// as written, notes are not part of it. An entity the reader could not resolve leaves a hole in
// the text: entita tells of it.
QString paragrafo(QXmlStreamReader &r, bool &entita)
{
    QString testo;
    int profondita = 1, nota = 0;
    bool blanco = false;
    const auto aggiungi = [&](const QString &t) {
        if (blanco) testo += QLatin1Char(' ');
        blanco = false;
        testo += t;
    };
    while (profondita > 0 && !r.atEnd()) {
        r.readNext();
        if (r.isEndElement()) {
            --profondita;
            if (nota) --nota;
        }
        if (r.tokenType() == QXmlStreamReader::EntityReference && !nota) entita = true;
        if (r.isCharacters() && !nota) {
            for (const QChar c : r.text()) {
                if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r') blanco = !testo.isEmpty();
                else aggiungi(QString(c));
            }
        }
        if (!r.isStartElement()) continue;
        ++profondita;
        if (nota) {
            ++nota;
        } else if (elemento(r, NsTesto, u"note") || elemento(r, NsUfficio, u"annotation")) {
            nota = 1;
        } else if (elemento(r, NsTesto, u"s")) {
            const QXmlStreamAttributes a = r.attributes();
            bool ok = true;
            const int n = a.hasAttribute(NsTesto, QLatin1String("c")) ? a.value(NsTesto, QLatin1String("c")).toInt(&ok) : 1;
            if (!ok || n < 0 || n > 32767) throw ErroreLettura("spazi non leggibili");
            aggiungi(QString(n, QLatin1Char(' ')));
        } else if (elemento(r, NsTesto, u"tab")) {
            aggiungi(QStringLiteral("\t"));
        } else if (elemento(r, NsTesto, u"line-break")) {
            aggiungi(QStringLiteral("\n"));
        }
    }
    return testo;
}

// The value of the cell the reader stands on (its start tag), read up to its end tag; nothing
// for an empty cell.
std::optional<ValoreLetto> cellaOds(QXmlStreamReader &r)
{
    const QXmlStreamAttributes a = r.attributes();
    QStringList paragrafi;
    bool entita = false;
    int profondita = 1;
    while (profondita > 0 && !r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            if (profondita == 1 && (elemento(r, NsTesto, u"p") || elemento(r, NsTesto, u"h"))) {
                paragrafi << paragrafo(r, entita);
                continue;
            }
            ++profondita;
        } else if (r.isEndElement()) {
            --profondita;
        }
    }
    const QString tipo = a.value(NsUfficio, QLatin1String("value-type")).toString();
    const auto attributo = [&](const char *nome) -> std::optional<QString> {
        if (!a.hasAttribute(NsUfficio, QLatin1String(nome))) return std::nullopt;
        return a.value(NsUfficio, QLatin1String(nome)).toString();
    };
    if (a.value(NsCalcExt, QLatin1String("value-type")) == u"error") return ValoreLetto{};
    if (tipo == u"float" || tipo == u"percentage" || tipo == u"currency") {
        const auto v = attributo("value");
        const auto n = v ? numero(*v) : std::nullopt;
        if (!n) return ValoreLetto{};
        return ValoreLetto{ValoreLetto::Numero, {}, {}, *n};
    }
    if (tipo == u"boolean") {
        const QString v = attributo("boolean-value").value_or(QString()).trimmed().toLower();
        if (v != u"true" && v != u"false" && v != u"1" && v != u"0") return ValoreLetto{};
        return ValoreLetto{ValoreLetto::Numero, {}, {}, v == u"true" || v == u"1" ? 1.0 : 0.0};
    }
    if (tipo == u"date") return dataIso(attributo("date-value").value_or(QString()));
    if (tipo == u"time") {
        // A duration, read as the part of a day a spreadsheet keeps for it.
        static const QRegularExpression durata(
            QStringLiteral(R"(^(-)?P(?:(\d+)D)?T?(?:(\d+)H)?(?:(\d+)M)?(?:(\d+(?:\.\d+)?)S)?$)"));
        const auto m = durata.match(attributo("time-value").value_or(QString()).trimmed());
        if (!m.hasMatch()) return ValoreLetto{};
        const double giorni = m.captured(2).toDouble() + m.captured(3).toDouble() / 24
                              + m.captured(4).toDouble() / 1440 + m.captured(5).toDouble() / 86400;
        return ValoreLetto{ValoreLetto::Numero, {}, {}, m.capturedLength(1) ? -giorni : giorni};
    }
    if (tipo == u"string" || tipo.isEmpty()) {
        const auto valore = attributo("string-value");
        if (!valore && entita) return ValoreLetto{};
        if (tipo.isEmpty() && paragrafi.isEmpty()) return std::nullopt;
        return ValoreLetto{ValoreLetto::Testo, valore.value_or(paragrafi.join(QLatin1Char('\n'))), {}, 0};
    }
    return ValoreLetto{};
}

} // namespace

std::vector<CellaLetta> PacchettoFoglio::celleOds(qint64 celleMassime) const
{
    const VocePacchetto *contenuto = voce(QStringLiteral("content.xml"));
    if (!contenuto) throw ErroreLettura("manca content.xml");
    QXmlStreamReader r(contenuto->dati);
    std::vector<CellaLetta> celle;
    const auto metti = [&](qint64 riga, qint64 colonna, const ValoreLetto &v) {
        if (qint64(celle.size()) >= celleMassime) throw ErroreLettura("troppe celle");
        celle.push_back({quint32(riga) + 1, quint32(colonna) + 1, v});
    };
    // Empty rows and cells may run past the sheet (a spreadsheet writes its unused rows so); a
    // value there would be lost.
    const auto fuoriFoglio = [] { throw ErroreLettura("valore fuori dal foglio"); };
    bool tabella = false;
    qint64 riga = 0;
    while (!r.atEnd()) {
        r.readNext();
        controllaDtd(r);
        if (r.isEndElement() && tabella && elemento(r, NsTabella, u"table")) return celle;
        if (!r.isStartElement()) continue;
        if (!tabella) {
            tabella = elemento(r, NsTabella, u"table");
            continue;
        }
        if (!elemento(r, NsTabella, u"table-row")) continue;
        const auto righe = ripetizioni(r.attributes(), QLatin1String("number-rows-repeated"));
        if (!righe) throw ErroreLettura("riga non leggibile");
        // The row's cells once; a repeated row holds them on each of its rows.
        std::vector<std::pair<qint64, ValoreLetto>> valori;
        qint64 colonna = 0;
        int profondita = 1;
        while (profondita > 0 && !r.atEnd()) {
            r.readNext();
            if (r.isEndElement()) --profondita;
            if (!r.isStartElement()) continue;
            // A cell under a merged one still takes its column.
            if (profondita == 1 && (elemento(r, NsTabella, u"table-cell") || elemento(r, NsTabella, u"covered-table-cell"))) {
                const auto colonne = ripetizioni(r.attributes(), QLatin1String("number-columns-repeated"));
                if (!colonne) throw ErroreLettura("cella non leggibile");
                if (const auto v = cellaOds(r)) {
                    if (colonna + *colonne > trama::ColonneMassime) fuoriFoglio();
                    for (qint64 k = 0; k < *colonne; ++k) {
                        if (qint64(valori.size()) >= celleMassime) throw ErroreLettura("troppe celle");
                        valori.emplace_back(colonna + k, *v);
                    }
                }
                colonna += qMin<qint64>(*colonne, trama::ColonneMassime);
                continue;
            }
            ++profondita;
        }
        if (!valori.empty() && riga + *righe > trama::RigheMassime) fuoriFoglio();
        for (qint64 k = 0; !valori.empty() && k < *righe; ++k)
            for (const auto &[c, v] : valori) metti(riga + k, c, v);
        riga += qMin<qint64>(*righe, trama::RigheMassime);
    }
    if (r.hasError() || !tabella) throw ErroreLettura("contenuto non leggibile");
    return celle;
}
