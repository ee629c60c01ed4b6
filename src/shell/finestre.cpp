/*
 * Keeps one process-wide table from window name to opening function; the free functions here are
 * its only way in.
 */
#include "shell/finestre.h"

#include "shell/registro.h"

namespace {
Registro<AperturaFinestra> &registro()
{
    // Built on first use, so a registration finds it ready however early it comes.
    static Registro<AperturaFinestra> r;
    return r;
}
} // namespace

void RegistraFinestra(const QString &nome, AperturaFinestra apri) { registro().registra(nome, std::move(apri)); }

bool FinestraRegistrata(const QString &nome) { return registro().contiene(nome); }

bool ApriFinestraRegistrata(const QString &nome, QWidget *genitore, const QVariantMap &parametri)
{
    return registro().esegui(nome, genitore, parametri);
}

QStringList FinestreRegistrate() { return registro().nomi(); }

void DimenticaFinestre() { registro().svuota(); }
