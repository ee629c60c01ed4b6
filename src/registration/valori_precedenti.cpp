#include "registration/valori_precedenti.h"

#include "registration/colonne.h"
#include "shell/db.h"

#include <algorithm>

namespace {
QString consultaValori(const QString &tabella, const QString &campo)
{
    // The table name is checked together with the column.
    const QString colonna = ColonnaVerificata(tabella, campo);
    return QStringLiteral("SELECT DISTINCT [%1] FROM [%2] WHERE [%1] IS NOT NULL AND [%1]<>'' "
                          "ORDER BY [%1]")
        .arg(colonna, tabella);
}
// Older versions cut what was typed into a box at 50 characters (100 for some) without a word:
// such a value is the start of the whole one, stored whole by another crew or by an import. It
// is never offered, or Tab would store the cut name again for the next crew.
constexpr qsizetype LunghezzaTaglio = 50;

QStringList valoriInteri(const QString &tabella, const QString &campo)
{
    QSqlQuery q = db::esegui(consultaValori(tabella, campo));
    QStringList valori;
    while (q.next()) valori << q.value(0).toString();
    QStringList lunghi;
    for (const QString &v : valori)
        if (v.size() > LunghezzaTaglio) lunghi << PiegaMaiuscole(v);
    if (lunghi.isEmpty()) return valori;
    QStringList interi;
    for (const QString &v : valori) {
        const QString piegato = PiegaMaiuscole(v);
        const bool tagliato = v.size() >= LunghezzaTaglio
                              && std::any_of(lunghi.cbegin(), lunghi.cend(), [&](const QString &l) {
                                     return l.size() > piegato.size() && l.startsWith(piegato);
                                 });
        if (!tagliato) interi << v;
    }
    return interi;
}
} // namespace

QString PiegaMaiuscole(const QString &testo) { return testo.toCaseFolded(); }

bool IniziaCon(const QString &testo, const QString &prefisso)
{
    return PiegaMaiuscole(testo).startsWith(PiegaMaiuscole(prefisso));
}

qsizetype CopertiDa(const QString &valore, const QString &prefisso)
{
    const QString cercato = PiegaMaiuscole(prefisso);
    // Folded one whole character at a time (a surrogate pair is one), so every length tried ends
    // between two of valore's characters.
    QString piegato;
    qsizetype n = 0;
    while (piegato.size() < cercato.size() && n < valore.size()) {
        const qsizetype passo = valore.at(n).isHighSurrogate() && n + 1 < valore.size() ? 2 : 1;
        piegato += PiegaMaiuscole(valore.mid(n, passo));
        n += passo;
        if (!cercato.startsWith(piegato)) return -1;
    }
    return piegato == cercato ? n : -1;
}

QStringList ValoriPrecedenti(const QString &tabella, const QString &campo)
{
    return valoriInteri(tabella, campo);
}

QString CompletamentoDa(const QString &tabella, const QString &campo, const QString &prefisso)
{
    if (prefisso.isEmpty()) return {};
    for (const QString &v : valoriInteri(tabella, campo))
        if (CopertiDa(v, prefisso) >= 0) return v;
    return {};
}
