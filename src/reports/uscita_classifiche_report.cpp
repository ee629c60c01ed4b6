#include "reports/uscita_classifiche_report.h"

#include "platform/lavori_in_corso.h"
#include "reports/stampa_report.h"
#include "scoring/uscita_classifiche.h"

#include <QCursor>
#include <QGuiApplication>
#include <QtDebug>

namespace {

// The commands keep the hourglass for the whole build; the preview, modal, must show the normal
// pointer, and the hourglass comes back for what the command does after it.
class CursoreSospeso {
public:
    CursoreSospeso()
    {
        // The pointer is the GUI thread's; a build on a thread of its own shows its output there
        // later, when the pointer is already the normal one.
        if (!ThreadInterfaccia()) return;
        while (QGuiApplication::overrideCursor()) {
            QGuiApplication::restoreOverrideCursor();
            ++sospesi_;
        }
    }
    ~CursoreSospeso()
    {
        for (int i = 0; i < sospesi_; ++i) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    CursoreSospeso(const CursoreSospeso &) = delete;
    CursoreSospeso &operator=(const CursoreSospeso &) = delete;

private:
    int sospesi_ = 0;
};

class UscitaReport final : public UscitaClassifiche {
public:
    EsportatoreClassifiche esportatore;

    void stampa(const QString &chiave, const QString &filtro, const QString &titolo,
                const QString &esclusi) override
    {
        CursoreSospeso c;
        // The printer reads no test ids for these keys: one empty element, as they are passed.
        StampaReport(chiave, filtro, titolo, esclusi, {QVariant()});
    }
    void stampaSquadre(const QString &giorno, const QString &esclusi) override
    {
        CursoreSospeso c;
        StampaClassificaSquadre(giorno, esclusi);
    }
    void esporta(const QString &chiave, const QString &titolo, const QString &extra) override
    {
        if (!esportatore) {
            qWarning("Nessun esportatore installato per %s", qPrintable(chiave));
            return;
        }
        // The exporter is the GUI thread's (its window, the program that opens the workbook).
        DopoIlLavoro([this, chiave, titolo, extra] {
            CursoreSospeso c;
            esportatore(chiave, titolo, extra);
        });
    }
};

} // namespace

void InstallaUscitaClassifiche(EsportatoreClassifiche esporta)
{
    static UscitaReport uscita;
    uscita.esportatore = std::move(esporta);
    ImpostaUscitaClassifiche(&uscita);
}
