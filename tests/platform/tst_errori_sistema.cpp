#include "platform/errori_sistema.h"
#include "support/ambiente.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// What the user must read for an error number, written from what happened on the disk and not
// from the program's sentences: the words that carry the cause, in any case and anywhere in the
// sentence. Rows of one sense may read alike; rows of different senses never do.
struct CausaAttesa {
    const char *riga;
    int numero;
    OggettoSistema oggetto;
    const char *senso;
    QStringList parole;
};

const std::vector<CausaAttesa> &causeAttese()
{
    using O = OggettoSistema;
    static const std::vector<CausaAttesa> cause{
        {"full disk, file", ENOSPC, O::File, "full", {u"disco"_s, u"pieno"_s}},
        {"full disk, folder", ENOSPC, O::Cartella, "full", {u"disco"_s, u"pieno"_s}},
        {"quota used up", EDQUOT, O::File, "quota", {u"spazio"_s, u"esaurito"_s}},
        {"file too large", EFBIG, O::File, "large", {u"file"_s, u"supera"_s, u"dimensione"_s}},
        {"file not permitted", EACCES, O::File, "file permission", {u"file"_s, u"permessi"_s}},
        {"file not permitted (EPERM)", EPERM, O::File, "file permission", {u"file"_s, u"permessi"_s}},
        {"folder not writable", EACCES, O::Cartella, "folder permission",
         {u"cartella"_s, u"non può essere scritta"_s}},
        {"folder not writable (EPERM)", EPERM, O::Cartella, "folder permission",
         {u"cartella"_s, u"non può essere scritta"_s}},
        {"read-only disk, file", EROFS, O::File, "read-only", {u"disco"_s, u"sola lettura"_s}},
        {"read-only disk, folder", EROFS, O::Cartella, "read-only", {u"disco"_s, u"sola lettura"_s}},
        {"missing file", ENOENT, O::File, "missing file", {u"file"_s, u"non esiste"_s}},
        {"missing folder", ENOENT, O::Cartella, "missing folder", {u"cartella"_s, u"non esiste"_s}},
        {"file in the path", ENOTDIR, O::Cartella, "not a folder",
         {u"percorso"_s, u"non è una cartella"_s}},
        {"folder for a file", EISDIR, O::File, "folder for file", {u"al posto del file"_s, u"cartella"_s}},
        {"name taken", EEXIST, O::File, "taken", {u"esiste già"_s, u"stesso nome"_s}},
        {"program running", ETXTBSY, O::File, "running", {u"in uso"_s, u"programma"_s}},
        {"disk fault", EIO, O::File, "fault", {u"lettura o scrittura"_s, u"disco"_s}},
        {"name too long", ENAMETOOLONG, O::File, "long", {u"nome"_s, u"troppo lungo"_s}},
        {"link for a file", ELOOP, O::File, "link for file", {u"al posto del file"_s, u"collegamento"_s}},
        {"link for a folder", ELOOP, O::Cartella, "link for folder", {u"cartella"_s, u"collegamento"_s}},
        // No sentence of its own: the number and the system's words are all there is to read.
        {"no sentence of its own", EMFILE, O::File, "other",
         {u"non riuscita"_s, QString::number(EMFILE), QString::fromLocal8Bit(std::strerror(EMFILE))}},
    };
    return cause;
}

bool dice(const QString &frase, const QStringList &parole)
{
    return std::all_of(parole.cbegin(), parole.cend(), [&](const QString &parola) {
        return frase.contains(parola, Qt::CaseInsensitive);
    });
}

} // namespace

class TestErroriSistema : public QObject {
    Q_OBJECT
private slots:
    // The user reads what went wrong: a full disk as full, a permission as missing, a missing file
    // not as a missing folder; and no cause reads as another, so a sentence given to the wrong
    // number is caught here, whatever its words.
    void cause_data()
    {
        QTest::addColumn<int>("indice");
        for (int i = 0; i < int(causeAttese().size()); ++i)
            QTest::newRow(causeAttese()[size_t(i)].riga) << i;
    }
    void cause()
    {
        QFETCH(int, indice);
        const CausaAttesa &attesa = causeAttese()[size_t(indice)];
        const QString frase = CausaSistema(attesa.numero, attesa.oggetto);
        QVERIFY2(dice(frase, attesa.parole), qPrintable(frase));
        for (const CausaAttesa &altra : causeAttese()) {
            if (QLatin1String(altra.senso) == QLatin1String(attesa.senso)) continue;
            const QString frase2 = CausaSistema(altra.numero, altra.oggetto);
            QVERIFY2(frase2 != frase && !dice(frase2, attesa.parole),
                     qPrintable(QStringLiteral("%1 reads as %2: %3").arg(altra.riga, attesa.riga, frase2)));
        }
        // A line of a message: the same cause, then the path it is about.
        const QString descrizione = DescrizioneSistema(attesa.numero, "/a/b", attesa.oggetto);
        QVERIFY2(dice(descrizione, attesa.parole) && descrizione.endsWith(": /a/b"),
                 qPrintable(descrizione));
    }

    // Invariant: every error number gets an Italian sentence; the system's own words appear only
    // after the sentence for a number without one of its own, never alone.
    void ogniNumero()
    {
        for (int numero = 1; numero < 134; ++numero) {
            const QString sistema = QString::fromLocal8Bit(std::strerror(numero));
            for (const OggettoSistema oggetto : {OggettoSistema::File, OggettoSistema::Cartella}) {
                const QString causa = CausaSistema(numero, oggetto);
                QVERIFY(!causa.startsWith(sistema));
                if (causa.contains(sistema))
                    QVERIFY2(causa.startsWith("Operazione sul Disco Non Riuscita (Errore "),
                             qPrintable(causa));
            }
        }
    }
};

TARVO_TEST_MAIN(TestErroriSistema)
#include "tst_errori_sistema.moc"
