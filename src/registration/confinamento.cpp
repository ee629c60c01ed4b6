#include "registration/confinamento.h"

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <fcntl.h>
#include <ucontext.h>
#include <vector>

namespace {

#if defined(__x86_64__)
constexpr std::uint32_t Architettura = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr std::uint32_t Architettura = AUDIT_ARCH_AARCH64;
#else
#error "the reader's system-call filter knows x86-64 and AArch64 only"
#endif

constexpr std::uint32_t Nega = SECCOMP_RET_ERRNO | (EPERM & SECCOMP_RET_DATA);
constexpr std::uint32_t Consenti = SECCOMP_RET_ALLOW;

// The low half of argument n (both machines are little-endian).
constexpr std::uint32_t argomento(int n) { return std::uint32_t(offsetof(seccomp_data, args) + 8 * n); }

class Filtro {
public:
    Filtro()
    {
        // A call of another machine's table would name other calls by the same numbers.
        carica(offsetof(seccomp_data, arch));
        p_.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, Architettura, 1, 0));
        p_.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS));
        carica(offsetof(seccomp_data, nr));
#if defined(__x86_64__)
        // The x32 calls share the table with a flag bit.
        p_.push_back(BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, __X32_SYSCALL_BIT, 0, 1));
        p_.push_back(BPF_STMT(BPF_RET | BPF_K, Nega));
#endif
    }

    void consenti(long nr) { rispondi(nr, Consenti); }
    void rispondi(long nr, std::uint32_t esito)
    {
        p_.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, std::uint32_t(nr), 0, 1));
        p_.push_back(BPF_STMT(BPF_RET | BPF_K, esito));
    }
    // nr only with the bits of maschera in argument n all clear (richiesti false) or any set
    // (richiesti true).
    void consentiCon(long nr, int n, std::uint32_t maschera, bool richiesti)
    {
        p_.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, std::uint32_t(nr), 0, 4));
        carica(argomento(n));
        // Jumps of 0 land on the allowing return, of 1 on the denying one.
        const std::uint8_t seAccesi = richiesti ? 0 : 1, seSpenti = richiesti ? 1 : 0;
        p_.push_back(BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, maschera, seAccesi, seSpenti));
        p_.push_back(BPF_STMT(BPF_RET | BPF_K, Consenti));
        p_.push_back(BPF_STMT(BPF_RET | BPF_K, Nega));
        // Past the block the accumulator must hold the call's number again.
        carica(offsetof(seccomp_data, nr));
    }

    bool installa()
    {
        p_.push_back(BPF_STMT(BPF_RET | BPF_K, Nega));
        const sock_fprog programma{static_cast<unsigned short>(p_.size()), p_.data()};
        if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return false;
        return syscall(__NR_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_TSYNC, &programma) == 0;
    }

private:
    void carica(std::size_t posizione)
    {
        p_.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, std::uint32_t(posizione)));
    }

    std::vector<sock_filter> p_;
};

// The C library's fstat is fstatat of an empty path with AT_EMPTY_PATH. Given any other path the
// kernel looks the name up, flag or not, and a filter cannot read the path: the call is trapped
// and answered here, as fstat of the descriptor when the path is empty, refused otherwise.
void rispondiFstatat(int, siginfo_t *info, void *contesto)
{
    auto &registri = static_cast<ucontext_t *>(contesto)->uc_mcontext;
#if defined(__x86_64__)
    const long argomenti[] = {long(registri.gregs[REG_RDI]), long(registri.gregs[REG_RSI]),
                              long(registri.gregs[REG_RDX]), long(registri.gregs[REG_R10])};
    auto &esito = registri.gregs[REG_RAX];
#else
    const long argomenti[] = {long(registri.regs[0]), long(registri.regs[1]), long(registri.regs[2]),
                              long(registri.regs[3])};
    auto &esito = registri.regs[0];
#endif
    const char *percorso = reinterpret_cast<const char *>(argomenti[1]);
    if (info->si_syscall != __NR_newfstatat || !(argomenti[3] & AT_EMPTY_PATH)
        || (percorso && *percorso)) {
        esito = -EPERM;
        return;
    }
    const int errnoPrima = errno;
    const long n = syscall(__NR_fstat, argomenti[0], argomenti[2]);
    esito = n == -1 ? -errno : n;
    errno = errnoPrima;
}

} // namespace

bool ConfinaLettore()
{
    Filtro f;
    // Descriptors already open: the workbook, the pipe of the result.
    for (long nr : {__NR_read, __NR_readv, __NR_pread64, __NR_write, __NR_writev, __NR_lseek, __NR_close,
                    __NR_fstat})
        f.consenti(nr);
    // Answered by rispondiFstatat; whoever later replaces that handler gets the call refused
    // all the same, never looked up.
    struct sigaction risposta {};
    risposta.sa_sigaction = rispondiFstatat;
    risposta.sa_flags = SA_SIGINFO;
    if (sigaction(SIGSYS, &risposta, nullptr) != 0) return false;
    f.rispondi(__NR_newfstatat, SECCOMP_RET_TRAP);
    // Memory, never executable: no new code can be put in.
    for (long nr : {__NR_brk, __NR_munmap, __NR_mremap, __NR_madvise}) f.consenti(nr);
    f.consentiCon(__NR_mmap, 2, PROT_EXEC, false);
    f.consentiCon(__NR_mprotect, 2, PROT_EXEC, false);
    // Threads of its own (a parser may run one), never a new process. The newer clone3 passes
    // its flags in memory a filter cannot read: the C library falls back to clone when told the
    // kernel lacks it.
    f.consentiCon(__NR_clone, 0, CLONE_THREAD, true);
    f.rispondi(__NR_clone3, SECCOMP_RET_ERRNO | ENOSYS);
    for (long nr : {__NR_futex, __NR_set_robust_list, __NR_rseq, __NR_sched_yield, __NR_sched_getaffinity,
                    __NR_gettid, __NR_getpid, __NR_rt_sigprocmask, __NR_rt_sigaction, __NR_sigaltstack,
                    __NR_rt_sigreturn, __NR_restart_syscall, __NR_clock_gettime, __NR_clock_nanosleep,
                    __NR_getrandom, __NR_exit, __NR_exit_group})
        f.consenti(nr);
    return f.installa();
}
