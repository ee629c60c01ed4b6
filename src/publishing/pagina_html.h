#pragma once
// One page of the published site, written line by line: every line ends with CR LF, and the text
// goes out in ISO-8859-1 as the pages declare; a character that code page lacks is written as a
// numeric character reference, so no letter of a name is lost or mangled.

#include <QFile>
#include <QString>
#include <QVariant>
#include <stdexcept>

// A page that could not be created, written or moved into place.
class ErrorePubblicazione : public std::runtime_error {
public:
    ErrorePubblicazione(int numero, const QString &descrizione);
    int numero() const { return numero_; }
    const QString &descrizione() const { return descrizione_; }

private:
    int numero_;
    QString descrizione_;
};

// A failed call of the system about a file: its reason for the user (a full disk named as such)
// and the file.
ErrorePubblicazione ErroreDiSistema(int numero, const QString &percorso);

class PaginaHTML {
public:
    // Creates (or empties) the file. Throws ErrorePubblicazione.
    explicit PaginaHTML(const QString &percorso);
    PaginaHTML(const PaginaHTML &) = delete;
    PaginaHTML &operator=(const PaginaHTML &) = delete;

    void riga(const QString &testo);
    // A line already in the page's bytes (ISO-8859-1, references in place).
    void riga(QByteArrayView byte);
    // Writes the page in one go, flushes and closes; throws when the data did not reach the file.
    void chiudi();

private:
    QFile file_;
    QByteArray testo_;
};

// Bytes appended in place: the pages are built from many short parts.
void AggiungiByte(QByteArray &riga, QByteArrayView byte);
// The line bytes of a text: ISO-8859-1, other characters as "&#n;".
QByteArray Latin1ConRiferimenti(const QString &testo);
// The same bytes appended to riga.
void AggiungiLatin1(QByteArray &riga, QStringView testo);
// The bytes of TestoHTML(testo), appended to riga.
void AggiungiTestoHTML(QByteArray &riga, QStringView testo);
// The same for a text of ASCII bytes.
void AggiungiTestoHTML(QByteArray &riga, QLatin1StringView ascii);
// The bytes of NumeroGenerale(valore), appended to riga.
void AggiungiNumero(QByteArray &riga, double valore);
// The bytes of TestoValore(valore), appended to riga.
void AggiungiValore(QByteArray &riga, const QVariant &valore);

// A stored value in its default text form, ready for a page: nothing for Null, numbers with the
// locale's decimal separator and only the decimals they have, texts escaped (TestoHTML).
QString TestoValore(const QVariant &valore);
// A value making up a whole line: a number between blanks (its minus sign in place of the first
// blank), a text as TestoValore gives it.
QString ValoreSolo(const QVariant &valore);
// A number in the general format: no grouping, no trailing zeros, the locale's separator.
QString NumeroGenerale(double valore);
bool ValoreNumerico(const QVariant &valore);
// Null, or a text of blanks.
bool ValoreVuoto(const QVariant &valore);

// The eight lines every page begins with; fineTitolo closes the title (it ends with "</title>").
void ScriviCornice(PaginaHTML &pagina, const QString &nomeCodificato, const QString &fineTitolo);
