#include "timing/record_cronometro.h"

namespace {

struct Formato {
    char fineRiga;
    char lettera;
    int inizioNumero; // 0-based
    int inizioOrario;
    int lunghezzaOrario;
};

constexpr Formato FormatoCP520{'\r', 'T', 7, 15, 11};
constexpr Formato FormatoCP540{'\n', 'A', 3, 16, 14};

const Formato &FormatoDi(ModelloCronometro modello)
{
    return modello == ModelloCronometro::CP540 ? FormatoCP540 : FormatoCP520;
}

constexpr char Tab = '\t';
const QByteArray FineRiga = QByteArrayLiteral("\r\n");

QByteArray RigaRisposta(const QByteArray &testa)
{
    const QByteArray conTab = testa + Tab;
    return conTab + ChecksumCP540(conTab).toLatin1() + FineRiga;
}

QString DueCifreManche(const QString &manche)
{
    return (QStringLiteral("00") + manche).right(2);
}

// Digits and blanks only, as the printers send a crew number (blanks for a record that
// carries no number).
bool CampoNumero(const QString &campo)
{
    if (campo.isEmpty()) return false;
    for (QChar c : campo)
        if (c != u' ' && (c < u'0' || c > u'9')) return false;
    return true;
}

int Valore(const QString &testo, int da)
{
    return testo.mid(da, 2).toInt();
}

} // namespace

QStringList ElencoModelliCronometro()
{
    return {QStringLiteral("TAG CP520"), QStringLiteral("TAG CP540")};
}

ModelloCronometro ModelloDaPosizione(int posizione)
{
    return posizione == 1 ? ModelloCronometro::CP540 : ModelloCronometro::CP520;
}

int PosizioneModello(ModelloCronometro modello)
{
    return modello == ModelloCronometro::CP540 ? 1 : 0;
}

QString NumeroDaRiga(const QByteArray &riga, ModelloCronometro modello)
{
    return QString::fromLatin1(riga.mid(FormatoDi(modello).inizioNumero, 4));
}

QString OrarioDaRiga(const QByteArray &riga, ModelloCronometro modello)
{
    const Formato &f = FormatoDi(modello);
    QByteArray campo = riga.mid(f.inizioOrario, f.lunghezzaOrario);
    if (campo.size() < f.lunghezzaOrario) return {};
    campo.replace(' ', '0');
    const QString c = QString::fromLatin1(campo);
    return c.mid(0, 2) + u':' + c.mid(3, 2) + u':' + c.mid(6, 2) + u':' + c.mid(9, 2);
}

bool OrarioDelGiornoValido(const QString &orario)
{
    if (orario.size() != 11) return false;
    for (int i = 0; i < 11; ++i) {
        const bool separatore = i % 3 == 2;
        if (separatore ? orario[i] != u':'
                       : (orario[i] < u'0' || orario[i] > u'9'))
            return false;
    }
    return Valore(orario, 0) < 24 && Valore(orario, 3) < 60 && Valore(orario, 6) < 60;
}

QList<RecordCronometro> EstraiRecordCronometro(const QByteArray &testo, ModelloCronometro modello)
{
    const Formato &f = FormatoDi(modello);
    QList<RecordCronometro> record;
    qsizetype inizio = 0;
    for (qsizetype fine = testo.indexOf(f.fineRiga); fine >= 0;
         inizio = fine + 1, fine = testo.indexOf(f.fineRiga, inizio)) {
        const QByteArray riga = testo.mid(inizio, fine + 1 - inizio);
        if (riga.front() != f.lettera) continue;
        const QString numero = NumeroDaRiga(riga, modello);
        const QString orario = OrarioDaRiga(riga, modello);
        const bool valido = OrarioDelGiornoValido(orario);
        // A line with neither a time nor a crew number field is no passage at all: the printer's
        // own headings ("TAG HEUER CP520") begin with the record letter too.
        if (!valido && !CampoNumero(numero)) continue;
        // What came, for the report of the download's faults: the rebuilt time when the field
        // is whole, the received characters otherwise.
        QString letto = orario;
        if (letto.isEmpty()) {
            QByteArray campo = riga.mid(f.inizioOrario);
            if (campo.endsWith(f.fineRiga)) campo.chop(1);
            letto = QString::fromLatin1(campo);
        }
        record.append({numero, letto, valido});
    }
    return record;
}

int NumeroEquipaggioRicevuto(const QString &campo)
{
    int valore = 0;
    for (QChar c : campo) {
        if (c == u' ') continue;
        if (c < u'0' || c > u'9') break;
        valore = valore * 10 + (c.unicode() - u'0');
        if (valore > 99999) break; // far beyond any crew number: stop before it overflows
    }
    return valore;
}

QString ChecksumCP540(const QByteArray &testo)
{
    quint32 somma = 0;
    for (qsizetype i = 0; i + 1 < testo.size(); ++i) somma += static_cast<quint8>(testo[i]);
    return QStringLiteral("%1").arg(somma, 4, 16, QLatin1Char('0')).toUpper();
}

QByteArray ComandoIdentificazioneCP540()
{
    return QByteArrayLiteral("#ID") + Tab + FineRiga;
}

QByteArray ComandoScaricoCP540(const QString &manche)
{
    return QByteArrayLiteral("#DL_") + manche.toLatin1() + Tab + FineRiga;
}

QByteArray RigaAccettazioneCP540()
{
    return RigaRisposta(QByteArrayLiteral("AK C"));
}

QByteArray RigaRifiutoCP540()
{
    return RigaRisposta(QByteArrayLiteral("AK F"));
}

QByteArray RecordFineCP540(const QString &manche)
{
    return RigaRisposta(QByteArrayLiteral("DE ") + DueCifreManche(manche).toLatin1());
}

bool MancheValida(const QString &manche)
{
    if (manche.isEmpty()) return false;
    for (QChar c : manche)
        if (c < u'0' || c > u'9') return false;
    bool ok = false;
    const int valore = manche.toInt(&ok);
    return ok && valore >= 1 && valore <= 99;
}

QByteArray RifinisciScaricoCP540(QByteArray buffer)
{
    for (int volte = 0; volte < 3; ++volte) {
        const qsizetype cr = buffer.indexOf('\r');
        if (cr < 0) return {};
        buffer.remove(0, cr + 2);
    }
    if (buffer.size() < 2) return {};
    buffer.chop(2);
    const qsizetype lf = buffer.lastIndexOf('\n');
    return lf < 0 ? QByteArray() : buffer.left(lf + 1);
}
