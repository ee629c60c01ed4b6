/*
 * Builds the pages of the site as ISO-8859-1 bytes and turns database values into text fit for
 * them. PaginaHTML gathers lines in memory and writes them to its file in chiudi; failures leave
 * as ErrorePubblicazione with the system's error number. The Aggiungi functions append straight to
 * a byte buffer, while TestoValore and its companions return strings. Numbers follow the default
 * locale in both routes, through NumeroGenerale.
 */
#include "publishing/pagina_html.h"

#include "platform/errori_sistema.h"
#include "publishing/codifica_html.h"
#include "shell/versione.h"

#include <QHash>
#include <QLocale>
#include <algorithm>
#include <bit>
#include <cerrno>

ErrorePubblicazione::ErrorePubblicazione(int numero, const QString &descrizione)
    : std::runtime_error(descrizione.toStdString()), numero_(numero), descrizione_(descrizione)
{
}

// The description reads as the cause followed by the path in brackets.
ErrorePubblicazione ErroreDiSistema(int numero, const QString &percorso)
{
    // A failure that left no error number is still not a success.
    if (!numero) numero = EIO;
    return ErrorePubblicazione(numero, CausaSistema(numero) + QLatin1String(" (") + percorso
                                           + QLatin1Char(')'));
}

namespace {
// The system's error of the call that just failed: QFile's own text can say "Unknown error" for a
// full disk.
[[noreturn]] void guasto(const QFile &file)
{
    // errno belongs to the last system call that failed, so guasto has to be called straight after
    // the failure, with nothing in between.
    throw ErroreDiSistema(errno, file.fileName());
}
} // namespace

// Truncate empties an existing file at once, before any line of the new page is ready.
PaginaHTML::PaginaHTML(const QString &percorso) : file_(percorso)
{
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate)) guasto(file_);
}

// Markup passes unchanged, so stored text has to be escaped before it comes here; only characters
// beyond the code page are replaced.
void PaginaHTML::riga(const QString &testo)
{
    AggiungiLatin1(testo_, testo);
    testo_ += "\r\n";
}

// The bytes are taken as they are and must already be ISO-8859-1.
void PaginaHTML::riga(QByteArrayView byte)
{
    AggiungiByte(testo_, byte);
    AggiungiByte(testo_, "\r\n");
}

// The gathered lines reach the file here, so a page not closed stays without them. A full disk may
// show up only when buffers are emptied, hence the checks on the byte count, the flush and the
// close.
void PaginaHTML::chiudi()
{
    if (file_.write(testo_) != testo_.size() || !file_.flush()) guasto(file_);
    testo_.clear();
    file_.close();
    if (file_.error() != QFileDevice::NoError) guasto(file_);
}

namespace {

// Appends testo in ISO-8859-1, each character the code page lacks as "&#n;", and each one
// entita names as that entity.
template <typename Entita>
void aggiungi(QByteArray &r, QStringView testo, Entita entita)
{
    // Nearly every text holds only characters of the code page and none to escape: its bytes go
    // in place, without a conversion of their own.
    if (std::all_of(testo.cbegin(), testo.cend(),
                    [&](QChar c) { return c.unicode() <= 0xFF && !entita(c.unicode()); })) {
        // One character is one byte here, so the final size is known and the bytes are written
        // directly into the enlarged array.
        const qsizetype n = r.size();
        r.resize(n + testo.size());
        std::transform(testo.cbegin(), testo.cend(), r.data() + n, [](QChar c) { return char(c.unicode()); });
        return;
    }
    r.reserve(r.size() + testo.size());
    for (qsizetype i = 0; i < testo.size(); ++i) {
        const QChar c = testo.at(i);
        // The entity is looked up first, because the characters it replaces also belong to the
        // code page and would otherwise pass as plain bytes.
        if (const char *nome = entita(c.unicode())) {
            r += nome;
            continue;
        }
        if (c.unicode() <= 0xFF) {
            r += char(c.unicode());
            continue;
        }
        // A character outside the 16-bit range comes as two halves that must give one reference:
        // D83D and DE00 join into 128512, and the extra step of i skips the second half.
        char32_t codice = c.unicode();
        if (c.isHighSurrogate() && i + 1 < testo.size() && testo.at(i + 1).isLowSurrogate())
            codice = QChar::surrogateToUcs4(c, testo.at(++i));
        r += "&#" + QByteArray::number(quint32(codice)) + ';';
    }
}

} // namespace

void AggiungiLatin1(QByteArray &riga, QStringView testo)
{
    aggiungi(riga, testo, [](char16_t) -> const char * { return nullptr; });
}

void AggiungiTestoHTML(QByteArray &riga, QStringView testo)
{
    aggiungi(riga, testo, EntitaTestoHTML);
}

void AggiungiByte(QByteArray &riga, QByteArrayView byte)
{
    const qsizetype n = riga.size();
    riga.resize(n + byte.size());
    std::copy(byte.begin(), byte.end(), riga.data() + n);
}

// Needs no code page test: ASCII characters are already their own bytes.
void AggiungiTestoHTML(QByteArray &riga, QLatin1StringView ascii)
{
    for (const char c : ascii) {
        if (const char *nome = EntitaTestoHTML(char16_t(c))) riga += nome;
        else riga += c;
    }
}

void AggiungiNumero(QByteArray &riga, double valore)
{
    // A page of cards writes a penalty on every line, and an event has few distinct ones: each
    // is formatted once, for the locale in use.
    thread_local QHash<quint64, QByteArray> fatti;
    // Both are per thread, so no lock is needed. A change of default locale makes the stored texts
    // stale, and the limit of 4096 keeps the table from growing without end.
    thread_local QLocale perFatti;
    if (QLocale() != perFatti || fatti.size() >= 4096) {
        fatti.clear();
        perFatti = QLocale();
    }
    // Keyed by bit pattern, so 0 and -0 keep separate texts and a NaN, which never equals itself,
    // is still found.
    const quint64 bit = std::bit_cast<quint64>(valore);
    auto it = fatti.constFind(bit);
    if (it == fatti.constEnd()) it = fatti.insert(bit, Latin1ConRiferimenti(NumeroGenerale(valore)));
    riga += *it;
}

QByteArray Latin1ConRiferimenti(const QString &testo)
{
    QByteArray r;
    AggiungiLatin1(r, testo);
    return r;
}

QString NumeroGenerale(double valore)
{
    // Pages write one for every crew and test: the locale with its options is made again only
    // when the default locale changes.
    thread_local QLocale base, senzaGruppi = [] {
        QLocale l;
        l.setNumberOptions(QLocale::OmitGroupSeparator);
        return l;
    }();
    // base is kept apart from senzaGruppi because locale equality includes the number options:
    // compared with senzaGruppi, an unchanged default would look different.
    if (QLocale() != base) {
        base = QLocale();
        senzaGruppi = base;
        senzaGruppi.setNumberOptions(QLocale::OmitGroupSeparator);
    }
    // Fifteen significant digits hide binary rounding: 0.1 + 0.2 comes out as 0.3, with the
    // locale's decimal sign.
    return senzaGruppi.toString(valore, 'g', 15);
}

// Judges the stored type, not the content: the text "12" is not numeric, while a null integer is,
// so callers test for null first.
bool ValoreNumerico(const QVariant &valore)
{
    switch (valore.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float: return true;
    default: return false;
    }
}

bool ValoreVuoto(const QVariant &valore)
{
    // Text made only of spaces counts as empty; the number 0 does not.
    return valore.isNull() || valore.toString().trimmed().isEmpty();
}

QString TestoValore(const QVariant &valore)
{
    if (valore.isNull()) return QString();
    if (valore.typeId() == QMetaType::Double || valore.typeId() == QMetaType::Float)
        return NumeroGenerale(valore.toDouble());
    if (ValoreNumerico(valore)) return valore.toString();
    return TestoHTML(valore.toString());
}

// Follows the same cases as TestoValore, so a change to one belongs in the other too.
void AggiungiValore(QByteArray &riga, const QVariant &valore)
{
    if (valore.isNull()) return;
    if (valore.typeId() == QMetaType::Double || valore.typeId() == QMetaType::Float)
        AggiungiNumero(riga, valore.toDouble());
    else if (ValoreNumerico(valore))
        riga += valore.toString().toLatin1();
    else
        AggiungiTestoHTML(riga, valore.toString());
}

// A number gets a space after it and one before unless it is negative: 7 becomes " 7 " and -7
// becomes "-7 ". Text and null get no padding.
QString ValoreSolo(const QVariant &valore)
{
    if (valore.isNull() || !ValoreNumerico(valore)) return TestoValore(valore);
    const QString testo = TestoValore(valore);
    return (testo.startsWith(QLatin1Char('-')) ? testo : QLatin1Char(' ') + testo) +
           QLatin1Char(' ');
}

// nomeCodificato goes in unescaped, so it must arrive encoded. The title is left open for
// fineTitolo to end, and the body is left open for the caller's content.
void ScriviCornice(PaginaHTML &pagina, const QString &nomeCodificato, const QString &fineTitolo)
{
    const QString prodotto = QLatin1String(NomeProdotto);
    pagina.riga(QStringLiteral("<!DOCTYPE HTML PUBLIC '-//W3C//DTD HTML 4.01 Transitional//EN' "
                               "'http://www.w3.org/TR/html4/loose.dtd' >"));
    pagina.riga(QLatin1String("<html><head><title>") + prodotto + QLatin1String(" - ") +
                nomeCodificato + fineTitolo);
    // The declared charset has to match the bytes that riga produces, or accented letters would
    // show wrongly.
    pagina.riga(QStringLiteral(
        "<meta http-equiv='Content-Type' content='text/html; charset=iso-8859-1'>"));
    pagina.riga(QStringLiteral("</head><body>"));
    pagina.riga(QStringLiteral(
        "<font face='Verdana, Arial, Helvetica, sans-serif' size='-1'><strong><em>"));
    pagina.riga(prodotto + QLatin1Char(' ') + VersioneProgramma() +
                QLatin1String("</em></strong></font>"));
    pagina.riga(QStringLiteral("</p><p align='center'><font face='Arial, Helvetica, sans-serif' "
                               "size='+2'><strong><em>"));
    pagina.riga(nomeCodificato + QLatin1String("</em></strong></font></p>"));
}
