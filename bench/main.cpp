// tarvo_bench [crews [tests [runs [phase]]]]: builds a synthetic event of that size (default 300 x 150)
// in a temporary program folder and times each phase of the table in fasi.cpp, the phases that
// repeat over several runs (default 5), printing medians; a phase name (or part of one) runs only
// the repeated phases that match. The phases of many minutes (the season's files of up to 1 GB)
// run only when so named. Windows run offscreen unless a platform is named in QT_QPA_PLATFORM.

#include "banco.h"
#include "evento_sintetico.h"
#include "fasi.h"
#include "shell/avvio.h"
#include "shell/database.h"

#include <QApplication>
#include <QLocale>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

int argomento(const QStringList &args, int i, int predefinito)
{
    if (args.size() <= i) return predefinito;
    bool ok = false;
    const int v = args.at(i).toInt(&ok);
    return ok && v > 0 ? v : -1;
}

// The offscreen platform warns at every window that it cannot pass on size hints: noise here.
QtMessageHandler gestorePrecedente = nullptr;

void filtraMessaggi(QtMsgType tipo, const QMessageLogContext &contesto, const QString &testo)
{
    if (!testo.contains(QLatin1String("propagateSizeHints"))) gestorePrecedente(tipo, contesto, testo);
}

} // namespace

int main(int argc, char *argv[])
{
    // The bench never touches the user's settings: they go to its own folder too.
    QTemporaryDir cartella;
    if (!PreparaCartellaBanco(cartella)) return 2;
    gestorePrecedente = qInstallMessageHandler(filtraMessaggi);
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    QTextStream out(stdout);

    Banco banco;
    const QStringList args = app.arguments();
    banco.equipaggi = argomento(args, 1, banco.equipaggi);
    banco.prove = argomento(args, 2, banco.prove);
    const int ripetizioni = argomento(args, 3, 5);
    if (banco.equipaggi < 0 || banco.prove < 0 || ripetizioni < 0 || banco.equipaggi > 32767) {
        out << "use: tarvo_bench [crews (1-32767) [tests [runs [phase]]]]" << Qt::endl;
        return 2;
    }
    const QString errore = AvviaDatabase();
    if (!errore.isEmpty()) {
        out << errore << Qt::endl;
        return 1;
    }
    out << "Tarvo bench: " << banco.equipaggi << " crews x " << banco.prove << " tests, medians of "
        << ripetizioni << " runs" << Qt::endl;
    // A fourth argument keeps the repeated phases whose name contains it (and the floor); without
    // it, every phase but those run only on request.
    std::vector<Fase> fasi = FasiBanco();
    std::erase_if(fasi, [&](const Fase &f) {
        if (args.size() <= 4) return f.suRichiesta;
        return f.ripetibile && f.nome != QLatin1String("floor") && !f.nome.contains(args.at(4));
    });
    const bool ok = EseguiFasi(banco, fasi, ripetizioni);
    ChiudiFasi();
    ChiudiDatabase();
    return ok ? 0 : 1;
}
