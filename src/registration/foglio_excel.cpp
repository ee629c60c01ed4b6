/*
 * Reads a workbook by running a separate program on it and rebuilding the cells from the byte
 * stream that program writes. apri checks the file, eseguiLettore runs the reader under the limits
 * and collects its output, and Trama turns that output into a FoglioExcel, refusing it whole at
 * the first broken rule. Each failure leaves as an ErroreFoglio with a cause and a remedy for the
 * user. Cells are kept in a hash under one key made of row and column, and empty ones are not
 * stored.
 */
#include "registration/foglio_excel.h"

#include "registration/confinamento.h"
#include "registration/trama_celle.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QStringDecoder>

#include <sys/prctl.h>
#include <sys/resource.h>

#include <cmath>
#include <csignal>
#include <cstring>

namespace {

// The messages reach the user as they stand.
const char *const NonLeggibile = "Il File NON è una Cartella di Lavoro Excel Leggibile";
const char *const LettoreMancante = "Impossibile Avviare il Lettore delle Cartelle di Lavoro";
const char *const LettoreNonProtetto = "Impossibile Proteggere il Lettore delle Cartelle di Lavoro su Questo Sistema";
// ErroreFoglio keeps the pointer to the remedy and not a copy, so these texts must outlive the
// exception, as literals do.
const char *const RisalvaFoglio =
    "Aprire il File con il Programma del Foglio di Calcolo, Salvarlo in Formato .xlsx e Quindi Riprovare";
const char *const Reinstalla = "Installare di Nuovo Tarvo e Quindi Riprovare";
const char *const NessunaLettura =
    "Il File Non è Stato Letto per Sicurezza: Copiare le Iscrizioni in un Foglio Nuovo su un "
    "Sistema che lo Permette, o Inserirle a Mano";

// The row takes the upper 32 bits and the column the lower: row 2, column 3 gives 2 * 4294967296 +
// 3 = 8589934595. Going through quint32 keeps a negative column from spreading its sign into the
// row half.
quint64 chiave(int riga, int colonna) { return (quint64(quint32(riga)) << 32) | quint32(colonna); }

LimitiLettura &limiti()
{
    static LimitiLettura l;
    return l;
}

// Reads the stream of trama_celle.h; any break of its rules throws.
class Trama {
public:
    explicit Trama(const QByteArray &dati) : dati_(dati) {}

    FoglioExcel leggi(qint64 celleMassime)
    {
        if (!dati_.startsWith(QByteArrayView(trama::Intestazione, trama::LunghezzaIntestazione))) rifiuta();
        pos_ = trama::LunghezzaIntestazione;
        FoglioExcel foglio;
        QSet<quint64> viste;
        for (;;) {
            const auto tipo = trama::Tipo(u8());
            if (tipo == trama::Fine) break;
            const quint32 riga = u32(), colonna = u32();
            if (riga < 1 || riga > trama::RigheMassime || colonna < 1 || colonna > trama::ColonneMassime) rifiuta();
            // A cell given twice is refused. The count is tested before the insertion, so exactly
            // celleMassime cells pass and one more does not.
            if (viste.contains(chiave(int(riga), int(colonna))) || viste.size() >= celleMassime) rifiuta();
            viste.insert(chiave(int(riga), int(colonna)));
            foglio.imposta(int(riga), int(colonna), valore(tipo));
        }
        // After the end mark comes the number of cells, which must match those read, and nothing
        // may follow it. The u32 call stands first because it moves pos_, which the second test
        // then reads.
        if (u32() != quint32(viste.size()) || pos_ != dati_.size()) rifiuta();
        return foglio;
    }

private:
    [[noreturn]] static void rifiuta() { throw ErroreFoglio(NonLeggibile, RisalvaFoglio); }

    const char *prendi(qsizetype n)
    {
        // Compared by subtraction: pos_ + n could overflow, while pos_ never exceeds the size.
        if (n < 0 || dati_.size() - pos_ < n) rifiuta();
        const char *p = dati_.constData() + pos_;
        pos_ += n;
        return p;
    }
    quint64 intero(int n)
    {
        const auto *p = reinterpret_cast<const unsigned char *>(prendi(n));
        quint64 v = 0;
        // Least significant byte first, whatever the machine: the bytes 2C 01 00 00 give 0x012C,
        // that is 300.
        for (int i = n - 1; i >= 0; --i) v = (v << 8) | p[i];
        return v;
    }
    quint8 u8() { return quint8(intero(1)); }
    quint32 u32() { return quint32(intero(4)); }

    QVariant valore(trama::Tipo tipo)
    {
        switch (tipo) {
        case trama::Numero: {
            const quint64 bit = intero(8);
            double v;
            // The eight bytes are the bit pattern of the double, not a number to convert;
            // infinities and NaN are refused below.
            std::memcpy(&v, &bit, sizeof v);
            if (!std::isfinite(v)) rifiuta();
            return v;
        }
        case trama::Testo: {
            const quint32 n = u32();
            // The length is checked against the format's maximum here and against the bytes left
            // in prendi, before anything is decoded.
            if (n > trama::TestoMassimo) rifiuta();
            auto decodifica = QStringDecoder(QStringDecoder::Utf8);
            const QString t = decodifica(QByteArrayView(prendi(n), n));
            if (decodifica.hasError()) rifiuta();
            return t;
        }
        case trama::Data: {
            const qint64 giorno = qint64(intero(8));
            const quint32 ms = u32();
            const QDate d = QDate::fromJulianDay(giorno);
            if (!d.isValid() || ms >= trama::MillisecondiGiorno) rifiuta();
            // A date at exactly midnight comes back as a plain QDate; 43200000 milliseconds give a
            // QDateTime at noon.
            if (ms == 0) return d;
            return QDateTime(d, QTime(0, 0).addMSecs(int(ms)));
        }
        case trama::Ora: {
            const quint32 ms = u32();
            if (ms >= trama::MillisecondiGiorno) rifiuta();
            return QTime(0, 0).addMSecs(int(ms));
        }
        case trama::Illeggibile: return QVariant::fromValue(CellaNonLeggibile{});
        // An unknown tag has no known length, so the rest of the stream could not be followed.
        default: rifiuta();
        }
    }

    // A reference, not a copy: the bytes must outlive this object, as uscita does in apri.
    const QByteArray &dati_;
    qsizetype pos_ = 0;
};

// Runs the reader on the file and gives back what it wrote, or throws when it did not end well
// within the limits.
QByteArray eseguiLettore(const QString &percorso, const LimitiLettura &l)
{
    const QString lettore = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("tarvo-lettore-fogli"));
    QProcess processo;
    processo.setProgram(lettore);
    processo.setArguments({percorso, QString::number(l.celle), QString::number(l.byteEspansi)});
    processo.setStandardInputFile(QProcess::nullDevice());
    processo.setStandardErrorFile(QProcess::nullDevice());
    // In the child, before the reader starts: only async-signal-safe calls.
    const rlim_t memoria = rlim_t(l.memoria), cpu = rlim_t(l.secondiCpu);
    // The limits are captured as plain numbers, so the child touches no Qt object. They survive
    // the exec and so bind the reader.
    processo.setChildProcessModifier([memoria, cpu] {
        const rlimit spazio{memoria, memoria};
        // At the soft limit the kernel sends SIGXCPU, and one second later, at the hard one,
        // SIGKILL.
        const rlimit tempo{cpu, cpu + 1};
        const rlimit nessunCore{0, 0};
        setrlimit(RLIMIT_AS, &spazio);
        setrlimit(RLIMIT_CPU, &tempo);
        setrlimit(RLIMIT_CORE, &nessunCore);
        // The reader does not outlive the program.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
    });
    processo.start(QIODevice::ReadOnly);
    if (!processo.waitForStarted()) throw ErroreFoglio(LettoreMancante, Reinstalla);

    QByteArray uscita;
    QElapsedTimer trascorso;
    trascorso.start();
    bool troppo = false;
    while (processo.state() != QProcess::NotRunning) {
        const qint64 resta = l.millisecondiAttesa - trascorso.elapsed();
        if (resta <= 0) break;
        // Waits of at most 200 ms let the loop drain the output, notice the end of the process and
        // check the deadline again.
        processo.waitForReadyRead(int(qMin<qint64>(resta, 200)));
        uscita += processo.readAllStandardOutput();
        if (uscita.size() > l.byteUscita) {
            troppo = true;
            break;
        }
    }
    // Still running means that the time ran out or the output grew too large. The process is
    // killed and waited for before the QProcess is destroyed.
    if (processo.state() != QProcess::NotRunning) {
        processo.kill();
        processo.waitForFinished();
        throw ErroreFoglio(NonLeggibile, RisalvaFoglio);
    }
    // Takes what arrived between the last read in the loop and the end of the process; the size is
    // therefore checked once more below.
    uscita += processo.readAllStandardOutput();
    // Tested before the general failure, which this non-zero status would also match, so that a
    // good workbook is not called unreadable.
    if (!troppo && processo.exitStatus() == QProcess::NormalExit && processo.exitCode() == UscitaNonConfinato)
        throw ErroreFoglio(LettoreNonProtetto, NessunaLettura);
    if (troppo || uscita.size() > l.byteUscita || processo.exitStatus() != QProcess::NormalExit
        || processo.exitCode() != 0)
        throw ErroreFoglio(NonLeggibile, RisalvaFoglio);
    return uscita;
}

} // namespace

void FoglioExcel::ImpostaLimiti(const LimitiLettura &l) { limiti() = l; }

FoglioExcel FoglioExcel::apri(const QString &percorso)
{
    const QFileInfo file(percorso);
    if (!file.isFile() || !file.isReadable()) throw ErroreFoglio("Impossibile Aprire il File", "Controllare che il File Esista e che si Possa Leggere");
    // A copy, so that one reading keeps the same limits from the size check to the last cell.
    const LimitiLettura l = limiti();
    if (file.size() > l.byteFile) throw ErroreFoglio(NonLeggibile, RisalvaFoglio);
    const QByteArray uscita = eseguiLettore(file.absoluteFilePath(), l);
    return Trama(uscita).leggi(l.celle);
}

QVariant FoglioExcel::cella(int riga, int colonna) const
{
    if (riga < 1 || colonna < 1) throw ErroreFoglio("Riga o Colonna Fuori dal Foglio", "Indicare Righe e Colonne a Partire da 1");
    // A key that is not stored gives an invalid QVariant, which is how an empty cell reads.
    return celle_.value(chiave(riga, colonna));
}

void FoglioExcel::imposta(int riga, int colonna, const QVariant &valore)
{
    // Setting an invalid value empties the cell, so an empty cell and one never set are the same.
    if (valore.isValid()) celle_.insert(chiave(riga, colonna), valore);
    else celle_.remove(chiave(riga, colonna));
}
