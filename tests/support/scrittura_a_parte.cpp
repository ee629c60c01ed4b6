/*
 * Holds a write transaction open on a second thread for a chosen time. The thread opens its own
 * connection, runs scrivi, raises tenuta_, sleeps and commits; an exception is kept in errore_ for
 * attendi to hand over after the join.
 */
#include "support/scrittura_a_parte.h"

#include "shell/database.h"
#include "shell/db.h"

#include <memory>

ScritturaInAltroThread::ScritturaInAltroThread(std::function<void(QSqlDatabase)> scrivi,
                                               std::chrono::milliseconds trattieni)
{
    filo_ = std::thread([this, scrivi = std::move(scrivi), trattieni, aParte = std::make_unique<ScritturaAParte>()]() mutable {
        const QString nome = QStringLiteral("scrittura in altro thread");
        try {
            QSqlDatabase c = ApriConnessione(nome);
            {
                db::Transazione t(c);
                scrivi(c);
                tenuta_ = true;
                std::this_thread::sleep_for(trattieni);
                t.commit();
            }
            // The transaction has ended with its block and this handle lets go of the connection
            // before it is closed by name.
            c = QSqlDatabase();
            ChiudiConnessione(nome);
        } catch (...) {
            errore_ = std::current_exception();
            // Raised on failure too, so a test waiting on tenuta() does not wait for ever.
            tenuta_ = true;
        }
        aParte.reset();
    });
}

ScritturaInAltroThread::~ScritturaInAltroThread()
{
    if (filo_.joinable()) filo_.join();
}

std::exception_ptr ScritturaInAltroThread::attendi()
{
    if (filo_.joinable()) filo_.join();
    return errore_;
}
