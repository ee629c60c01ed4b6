// tarvo-esito-cartelle: reads each workbook named on the command line the way the import does
// (the reader process, the checks of its stream, the value tests on the first rows) and prints
// one line per file: its name, a tab, then "letta" or the message it ended with. For the
// mutation run of scripts/fuzz-fogli.py, which looks for a crash or a hang of this side.

#include "registration/foglio_excel.h"
#include "registration/importazione_iscrizioni.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    for (int i = 1; i < argc; ++i) {
        const QString percorso = QString::fromLocal8Bit(argv[i]);
        QString esito = QStringLiteral("letta");
        try {
            const FoglioExcel foglio = FoglioExcel::apri(percorso);
            for (int riga = 1; riga <= 50; ++riga)
                for (int colonna = 1; colonna <= 13; ++colonna) {
                    const QVariant cella = foglio.cella(riga, colonna);
                    (void)CellaVuota(cella), (void)NumeroCella(cella), (void)DataCella(cella), (void)TestoCella(cella);
                }
        } catch (const std::exception &e) {
            esito = QString::fromUtf8(e.what());
        }
        std::printf("%s\t%s\n", argv[i], esito.toUtf8().constData());
        std::fflush(stdout);
    }
    return 0;
}
