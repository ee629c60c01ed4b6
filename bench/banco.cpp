#include "banco.h"

#include "platform/messaggi.h"
#include "shell/db.h"

#include <QElapsedTimer>
#include <QHash>
#include <QTextStream>
#include <limits>

bool EseguiFasi(Banco &banco, const std::vector<Fase> &fasi, int ripetizioni)
{
    QTextStream out(stdout);
    QHash<QString, double> tempi;
    for (const Fase &f : fasi) {
        double migliore = std::numeric_limits<double>::max();
        try {
            for (int i = 0; i < (f.ripetibile ? ripetizioni : 1); ++i) {
                banco.nota.clear();
                banco.scala = 1;
                QElapsedTimer t;
                t.start();
                f.esegui(banco);
                migliore = std::min(migliore, t.nsecsElapsed() / 1e6 * banco.scala);
            }
        } catch (const db::Errore &e) {
            out << f.nome << ": " << TestoErrore(e.numero(), e.descrizione()) << Qt::endl;
            return false;
        }
        tempi.insert(f.nome, migliore);
        out << qSetFieldWidth(40) << Qt::left << f.nome << qSetFieldWidth(0)
            << QString::number(migliore, 'f', 1).rightJustified(10) << " ms";
        if (!f.confrontoCon.isEmpty() && tempi.value(f.confrontoCon) > 0)
            out << "   " << QString::number(migliore / tempi.value(f.confrontoCon), 'f', 2) << " x "
                << f.confrontoCon;
        if (!banco.nota.isEmpty()) out << "   (" << banco.nota << ")";
        out << Qt::endl;
    }
    return true;
}
