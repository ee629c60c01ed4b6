/*
 * Runs a table of timed phases and prints a line for each. Every run clears the shared Banco
 * fields, does the untimed set-up, resets the kernel's memory peak, times the action and then does
 * the untimed follow-up. Medians are kept by phase name as the table advances, so a ratio is
 * printed only against a phase that has already run.
 */
#include "banco.h"

#include "platform/messaggi.h"
#include "shell/db.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QTextStream>
#include <algorithm>

namespace {

// The peak resident memory since the last reset, in MB; the kernel keeps it per process, and a
// reset (writing 5 to clear_refs) starts it again from what is resident now.
void azzeraPicco()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

double piccoMB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    // The kernel gives the value in kB: a line reading VmHWM: 51200 kB yields 51200 / 1024 = 50
    // MB.
    for (const QByteArray &riga : f.readAll().split('\n'))
        if (riga.startsWith("VmHWM:")) return riga.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

// Sorts its own copy, so the caller's order is kept; v must hold at least one value. An even count
// averages the middle two: 1, 2, 3, 10 gives 2.5.
double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

} // namespace

bool EseguiFasi(Banco &banco, const std::vector<Fase> &fasi, int ripetizioni)
{
    QTextStream out(stdout);
    out << qSetFieldWidth(44) << Qt::left << "phase" << qSetFieldWidth(0) << "  median ms  (min - max)"
        << "    x floor   peak MB" << Qt::endl;
    QHash<QString, double> tempi;
    const QString pavimento = QStringLiteral("floor");
    for (const Fase &f : fasi) {
        std::vector<double> misure;
        double picco = 0;
        try {
            for (int i = 0; i < (f.ripetibile ? ripetizioni : 1); ++i) {
                banco.nota.clear();
                banco.azioni = 1;
                banco.misura = -1;
                if (f.prima) f.prima(banco);
                // After the set-up, so that memory it has already released is left out of the
                // peak.
                azzeraPicco();
                QElapsedTimer t;
                t.start();
                f.esegui(banco);
                // A time set by the phase wins over the stopwatch, and either is divided by the
                // actions: 250 ms for 100 gives 2.5.
                misure.push_back((banco.misura >= 0 ? banco.misura : t.nsecsElapsed() / 1e6) / banco.azioni);
                picco = std::max(picco, piccoMB());
                if (f.dopo) f.dopo(banco);
            }
        } catch (const db::Errore &e) {
            out << f.nome << ": " << TestoErrore(e.numero(), e.descrizione()) << Qt::endl;
            return false;
        }
        const double m = mediana(misure);
        tempi.insert(f.nome, m);
        QString nome = f.nome;
        if (banco.azioni > 1) nome += QStringLiteral(" (each)");
        out << qSetFieldWidth(44) << Qt::left << nome << qSetFieldWidth(0)
            << QString::number(m, 'f', m < 10 ? 2 : 0).rightJustified(11);
        const auto [lo, hi] = std::minmax_element(misure.begin(), misure.end());
        out << QStringLiteral("  (%1 - %2)")
                   .arg(*lo, 0, 'f', *lo < 10 ? 2 : 0)
                   .arg(*hi, 0, 'f', *hi < 10 ? 2 : 0)
                   .leftJustified(18);
        // Zero until the floor has run; the ratio is then eight blanks, which keeps the peak
        // column aligned.
        const double floor = tempi.value(pavimento);
        out << (floor > 0 && f.nome != pavimento && banco.azioni == 1
                    ? QString::number(m / floor, 'f', 2).rightJustified(8)
                    : QString(8, u' '))
            << QString::number(picco, 'f', 0).rightJustified(10);
        if (!f.confrontoCon.isEmpty() && tempi.value(f.confrontoCon) > 0)
            out << "   " << QString::number(m / tempi.value(f.confrontoCon), 'f', 2) << " x "
                << f.confrontoCon;
        if (!banco.nota.isEmpty()) out << "   (" << banco.nota << ")";
        out << Qt::endl;
    }
    return true;
}
