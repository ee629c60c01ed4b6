// tarvo_bench [crews [tests]]: builds a synthetic event of that size (default 300 x 150) in a
// temporary program folder and times each phase of the table in fasi.cpp.

#include "banco.h"
#include "fasi.h"
#include "shell/avvio.h"
#include "shell/database.h"

#include <QCoreApplication>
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

} // namespace

int main(int argc, char *argv[])
{
    // The bench never touches the user's settings: they go to its own folder too.
    QTemporaryDir cartella;
    if (!cartella.isValid()) return 2;
    qputenv("XDG_CONFIG_HOME", cartella.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("TARVO_DIR", cartella.path().toLocal8Bit());
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    QTextStream out(stdout);

    Banco banco;
    const QStringList args = app.arguments();
    banco.equipaggi = argomento(args, 1, banco.equipaggi);
    banco.prove = argomento(args, 2, banco.prove);
    if (banco.equipaggi < 0 || banco.prove < 0 || banco.equipaggi > 32767) {
        out << "use: tarvo_bench [crews (1-32767) [tests]]" << Qt::endl;
        return 2;
    }
    const QString errore = AvviaDatabase();
    if (!errore.isEmpty()) {
        out << errore << Qt::endl;
        return 1;
    }
    out << "Tarvo bench: " << banco.equipaggi << " crews x " << banco.prove << " tests" << Qt::endl;
    const bool ok = EseguiFasi(banco, FasiBanco(), 3);
    ChiudiDatabase();
    return ok ? 0 : 1;
}
