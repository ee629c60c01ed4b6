#pragma once
// How many works of one kind go on in other threads, and a wait until none does. A count that a
// detached thread updates lives as long as the process: make it with new and never delete it,
// as such a thread may end while the program's statics go.

#include <condition_variable>
#include <mutex>

class LavoriInCorso {
public:
    void inizia()
    {
        const std::lock_guard l(m_);
        ++quanti_;
    }
    void finisce()
    {
        const std::lock_guard l(m_);
        --quanti_;
        cv_.notify_all();
    }
    void attendiNessuno()
    {
        std::unique_lock l(m_);
        cv_.wait(l, [this] { return quanti_ == 0; });
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    int quanti_ = 0;
};
