#pragma once
// The work that goes on in other threads: how many works of one kind, and a wait until none does;
// and the threads of the work jobs leave for after their windows, with their one owner. A count
// that a detached thread updates lives as long as the process: make it with new and never delete
// it, as such a thread may end while the program's statics go.

#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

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
    // Read without the lock: a busy handler asks it at every step of a wait.
    int quanti() const { return quanti_.load(); }

private:
    std::mutex m_;
    std::condition_variable cv_;
    std::atomic<int> quanti_ = 0;
};

// A wait of the GUI thread for work elsewhere: the event loop runs, the user's input held back (no
// command starts meanwhile, the windows paint), until finito says so, asked every intervalloMs;
// passo (when given) runs at each step that does not end the wait.
void AttendiConCiclo(const std::function<bool()> &finito, int intervalloMs, const std::function<void()> &passo = {});

// Whether the caller runs on the GUI thread (the application's).
bool ThreadInterfaccia();

// What a job on a thread of its own leaves for the GUI thread once it is over (the pages it laid
// out to show, the workbook it wrote to open): kept, on the job's thread, by the RaccoltaDopoIlLavoro
// its runner made there, which the runner then does in order on the GUI thread. On any other
// thread (the GUI's own) it is done at once.
void DopoIlLavoro(std::function<void()> passo);
class RaccoltaDopoIlLavoro {
public:
    RaccoltaDopoIlLavoro();
    ~RaccoltaDopoIlLavoro();
    RaccoltaDopoIlLavoro(const RaccoltaDopoIlLavoro &) = delete;
    RaccoltaDopoIlLavoro &operator=(const RaccoltaDopoIlLavoro &) = delete;
    // The steps kept so far, taken away.
    std::vector<std::function<void()>> prendi() { return std::move(passi_); }

private:
    friend void DopoIlLavoro(std::function<void()> passo);
    std::vector<std::function<void()>> passi_;
    RaccoltaDopoIlLavoro *precedente_;
};

// A failure that a work on a thread of its own let out: handed, on the main thread, to what
// ImpostaAvvisoErroreLavoro set (the program's error boundary), so that it is told as any other
// and the run goes on; an exception left to end such a thread would end the process.
void SegnalaErroreLavoro(std::exception_ptr errore);
void ImpostaAvvisoErroreLavoro(std::function<void(std::exception_ptr)> avviso);

// The work jobs leave to do after their windows have gone (a publication's deletion of the pages
// it replaced, and its end), each on a thread of its own that this owner joins: once attendi has
// returned, every such thread is over, its end included (a process forked then holds no lock of
// theirs). The program's end waits for it, inside the exit's progress window; a process killed
// first leaves the work as the next run of that job completes without a word.
class LavoriDopoLaFinestra {
public:
    template <class Lavoro>
    void avvia(Lavoro lavoro)
    {
        const std::lock_guard l(m_);
        // The threads already over are joined here, so that they do not pile up in a long run.
        for (auto it = fili_.begin(); it != fili_.end();) {
            if (it->finito->load()) {
                it->filo.join();
                it = fili_.erase(it);
            } else {
                ++it;
            }
        }
        auto finito = std::make_shared<std::atomic<bool>>(false);
        fili_.push_back({std::thread([lavoro = std::move(lavoro), finito]() mutable {
                             try {
                                 // What it holds goes before it says it is over.
                                 Lavoro proprio = std::move(lavoro);
                                 proprio();
                             } catch (...) {
                                 SegnalaErroreLavoro(std::current_exception());
                             }
                             finito->store(true);
                         }),
                         finito});
    }
    // Whether a thread of it has work still to do.
    bool inCorso()
    {
        const std::lock_guard l(m_);
        for (const Filo &f : fili_)
            if (!f.finito->load()) return true;
        return false;
    }
    void attendi()
    {
        for (;;) {
            std::vector<Filo> fili;
            {
                const std::lock_guard l(m_);
                fili.swap(fili_);
            }
            if (fili.empty()) return;
            for (Filo &f : fili) f.filo.join();
        }
    }

private:
    struct Filo {
        std::thread filo;
        std::shared_ptr<std::atomic<bool>> finito;
    };
    std::mutex m_;
    std::vector<Filo> fili_;
};

// The one owner, for the life of the process: made with new and never deleted, so that no
// thread of it is left unjoined by a static's end.
inline LavoriDopoLaFinestra &LavoriDopo()
{
    static auto *lavori = new LavoriDopoLaFinestra;
    return *lavori;
}
