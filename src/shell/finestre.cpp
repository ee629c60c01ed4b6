#include "shell/finestre.h"

#include <QHash>

namespace {
QHash<QString, AperturaFinestra> &registro()
{
    static QHash<QString, AperturaFinestra> r;
    return r;
}
} // namespace

void RegistraFinestra(const QString &nome, AperturaFinestra apri) { registro().insert(nome, std::move(apri)); }

bool FinestraRegistrata(const QString &nome) { return registro().contains(nome); }

bool ApriFinestraRegistrata(const QString &nome, QWidget *genitore, const QVariantMap &parametri)
{
    const auto it = registro().constFind(nome);
    if (it == registro().constEnd()) return false;
    // A copy: the window may register or re-register others while it is open.
    const AperturaFinestra apri = it.value();
    apri(genitore, parametri);
    return true;
}

void DimenticaFinestre() { registro().clear(); }
