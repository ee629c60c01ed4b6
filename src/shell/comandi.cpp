/*
 * Keeps one table of commands by name, private to this code, which the free functions fill, query,
 * run and empty.
 */
#include "shell/comandi.h"

#include "shell/registro.h"

namespace {
Registro<Comando> &registro()
{
    // Built at the first call, so registration works even during static initialisation.
    static Registro<Comando> r;
    return r;
}
} // namespace

void RegistraComando(const QString &nome, Comando comando) { registro().registra(nome, std::move(comando)); }

bool ComandoRegistrato(const QString &nome) { return registro().contiene(nome); }

bool EseguiComando(const QString &nome, QWidget *genitore) { return registro().esegui(nome, genitore); }

QStringList ComandiRegistrati() { return registro().nomi(); }

void DimenticaComandi() { registro().svuota(); }
