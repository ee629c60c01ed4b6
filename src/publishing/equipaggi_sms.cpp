/*
 * Reads the crews of the current event, stores a changed mobile number and builds the text each
 * crew receives. TestiSMS scores the event and pairs each counted test with its name once, in its
 * constructor; testo then draws on that for one crew after another, so a single object serves a
 * whole sending run.
 */
#include "publishing/equipaggi_sms.h"

#include "publishing/pagina_html.h"
#include "shell/db.h"

#include <QHash>
#include <QSqlQuery>

namespace {
QString unisci(const QVariant &a, const QVariant &b)
{
    return a.toString() + QLatin1Char(' ') + b.toString();
}
} // namespace

std::vector<EquipaggioSMS> CaricaEquipaggiSMS()
{
    std::vector<EquipaggioSMS> r;
    // Values are read by position below: 3 and 2 are Cog and Nom, so a change of column order here
    // must be matched there.
    QSqlQuery q = db::esegui(
        QStringLiteral("SELECT IDEqu, Num, Nom, Cog, Mar, [Mod], Cel, CogNav, NomNav FROM Equipaggi "
                       "WHERE IDMan_FK=? ORDER BY Num"),
        {IDManCorrente});
    while (q.next())
        r.push_back({q.value(0).toInt(), q.value(1).toInt(), unisci(q.value(3), q.value(2)),
                     unisci(q.value(7), q.value(8)), unisci(q.value(4), q.value(5)),
                     q.value(6).toString()});
    return r;
}

void AggiornaCellulare(qint32 idEqu, const QString &cellulare)
{
    db::esegui(QStringLiteral("UPDATE Equipaggi SET Cel=? WHERE IDEqu=?"), {cellulare, idEqu});
}

bool CellulareCorretto(const QString &cellulare)
{
    return cellulare.startsWith(QLatin1Char('+'));
}

// svolte_ is computed from punteggio_, so punteggio_ has to stay declared before it in the class.
TestiSMS::TestiSMS() : punteggio_(IDManCorrente), svolte_(punteggio_.proveContate(QString()))
{
    // The lines are the tests the total counts, in running order.
    QHash<qint32, QString> nomi;
    QSqlQuery q = db::esegui(QStringLiteral("SELECT IDPro, Nom FROM Prove WHERE IDMan_FK=?"), {IDManCorrente});
    while (q.next()) nomi.insert(q.value(0).toInt(), q.value(1).toString());
    for (int i : svolte_.prove) prove_.emplace_back(i, nomi.value(punteggio_.prove()[size_t(i)].idPro));
}

QString TestiSMS::testo(qint32 idEqu) const
{
    const auto &equipaggi = punteggio_.equipaggi();
    int indice = -1;
    for (size_t i = 0; i < equipaggi.size(); ++i)
        if (equipaggi[i].idEqu == idEqu) indice = int(i);
    // A crew the scoring does not hold gets an empty text.
    if (indice < 0) return QString();

    QString t;
    for (const auto &[prova, nome] : prove_) {
        if (!t.isEmpty()) t += QLatin1Char(' ');
        t += nome + QLatin1Char(' ');
        const Centesimi d = punteggio_.scartoProva(indice, prova);
        if (d > 0) t += QString::number(d) + QLatin1String(" A");
        // A deviation of -37 gives "37 R"; widening first keeps the negation from overflowing.
        if (d < 0) t += QString::number(-qint64(d)) + QLatin1String(" R");
    }
    const PunteggioEquipaggio p = punteggio_.punteggio(indice, svolte_);
    if (p.errore()) punteggio_.segnalaErrore(indice);
    return t + QLatin1String(" Pen.Tot. ") + NumeroGenerale(p.totale);
}
