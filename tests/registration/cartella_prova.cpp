#include "cartella_prova.h"

#include <QDate>
#include <QFile>

#include <xlsxwriter.h>

QString ScriviCartella(const QString &percorso, const QList<QVariantList> &righe)
{
    lxw_workbook *cartella = workbook_new(QFile::encodeName(percorso).constData());
    lxw_worksheet *foglio = workbook_add_worksheet(cartella, nullptr);
    lxw_format *data = workbook_add_format(cartella);
    format_set_num_format(data, "dd/mm/yyyy");
    for (qsizetype r = 0; r < righe.size(); ++r)
        for (qsizetype c = 0; c < righe[r].size(); ++c) {
            const QVariant &v = righe[r][c];
            const lxw_row_t riga = lxw_row_t(r);
            const lxw_col_t colonna = lxw_col_t(c);
            switch (v.typeId()) {
            case QMetaType::Int:
            case QMetaType::Double: worksheet_write_number(foglio, riga, colonna, v.toDouble(), nullptr); break;
            case QMetaType::QString:
                worksheet_write_string(foglio, riga, colonna, v.toString().toUtf8().constData(), nullptr);
                break;
            case QMetaType::QDate: {
                const QDate d = v.toDate();
                lxw_datetime dt{d.year(), d.month(), d.day(), 0, 0, 0};
                worksheet_write_datetime(foglio, riga, colonna, &dt, data);
                break;
            }
            default: break;
            }
        }
    workbook_close(cartella);
    return percorso;
}
