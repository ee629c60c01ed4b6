#pragma once
// A write of ours in another thread, as the table of the score cards that a publication leaves to
// write: a ScritturaAParte held from its start to its end, on a connection of its own, inside one
// Transazione. scrivi runs first, and from then on the file is held (tenuta(), also true when the
// write failed); the commit follows after trattieni.

#include <QSqlDatabase>
#include <atomic>
#include <chrono>
#include <exception>
#include <functional>
#include <thread>

class ScritturaInAltroThread {
public:
    explicit ScritturaInAltroThread(std::function<void(QSqlDatabase)> scrivi,
                                    std::chrono::milliseconds trattieni = std::chrono::milliseconds(0));
    // Waits for the write.
    ~ScritturaInAltroThread();
    ScritturaInAltroThread(const ScritturaInAltroThread &) = delete;
    ScritturaInAltroThread &operator=(const ScritturaInAltroThread &) = delete;
    bool tenuta() const { return tenuta_.load(); }
    // Waits for the write; its failure, if any.
    std::exception_ptr attendi();

private:
    std::atomic<bool> tenuta_ = false;
    std::exception_ptr errore_;
    std::thread filo_;
};
