/*
 * Runs a routine in a forked child that a counted hook ends part-way, and reports to the parent
 * from the child's exit status whether it died there. It also fills the test rows for the two
 * listing orders.
 */
#include "support/interruzione.h"

#include "platform/spostamenti.h"

#include <QtTest>

#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int codiceInterrotto = 97;
int passiFatti = 0;
int passoFatale = 0;

} // namespace

bool EseguiInterrotto(int passo, const std::function<void()> &azione, bool ogniPasso)
{
    // Text still buffered in stdio would be copied into the child by fork and could come out
    // twice.
    std::fflush(nullptr);
    const pid_t figlio = ::fork();
    if (figlio == 0) {
        passiFatti = 0;
        passoFatale = passo;
        ImpostaPuntoInterruzione([] {
            // With passo 3 the hook returns 0 twice and ends the child on its third call.
            if (++passiFatti == passoFatale) ::_exit(codiceInterrotto);
            return 0;
        }, ogniPasso);
        azione();
        ::_exit(0);
    }
    int stato = 0;
    if (figlio < 0 || ::waitpid(figlio, &stato, 0) != figlio) return false;
    // A child killed by a signal, or ending with another code, counts as not interrupted.
    return WIFEXITED(stato) && WEXITSTATUS(stato) == codiceInterrotto;
}

void RigheOrdiniElenchi()
{
    QTest::addColumn<OrdineElenchi>("ordine");
    QTest::newRow("names ascending") << OrdineElenchi::Crescente;
    QTest::newRow("names descending") << OrdineElenchi::Decrescente;
}
