#include "platform/descrittore.h"
#include "support/ambiente.h"

#include <QTemporaryDir>

#include <cerrno>
#include <limits>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// True when the write end of the pipe whose read end is given has been closed by everyone: the
// reader then sees the end of the data at once.
bool scrittoreChiuso(int lettura)
{
    char c;
    const ssize_t n = ::read(lettura, &c, 1);
    return n == 0;
}

} // namespace

class TestDescrittore : public QObject {
    Q_OBJECT
private slots:
    // The guard closes what it holds exactly once, when it goes or when told; a close that fails
    // hands its own error number to the caller, and the guard's end never changes errno, which a
    // caller may still be about to read.
    void guardia()
    {
        int tubo[2];
        QCOMPARE(::pipe2(tubo, O_CLOEXEC | O_NONBLOCK), 0);
        const Descrittore lettura(tubo[0]);
        {
            Descrittore scrittura(tubo[1]);
            Descrittore altra(std::move(scrittura));
            QVERIFY(!scrittura);
            QVERIFY(altra);
            // Still open: nothing to read yet, but the end of the data has not come.
            char c;
            QCOMPARE(::read(lettura.fd(), &c, 1), ssize_t(-1));
            QCOMPARE(errno, EAGAIN);
        }
        QVERIFY(scrittoreChiuso(lettura.fd()));

        QCOMPARE(::pipe2(tubo, O_CLOEXEC | O_NONBLOCK), 0);
        const Descrittore altraLettura(tubo[0]);
        Descrittore scrittura(tubo[1]);
        QCOMPARE(scrittura.chiudi(), 0);
        QVERIFY(!scrittura);
        QVERIFY(scrittoreChiuso(altraLettura.fd()));
        QCOMPARE(scrittura.chiudi(), 0);

        // A number past the process's limit is never open: its close fails as a lost file would.
        rlimit limite {};
        QCOMPARE(::getrlimit(RLIMIT_NOFILE, &limite), 0);
        if (limite.rlim_cur > rlim_t(std::numeric_limits<int>::max()))
            QSKIP("no descriptor number is sure to be closed");
        const int chiuso = int(limite.rlim_cur);
        {
            Descrittore perso(chiuso);
            QCOMPARE(perso.chiudi(), EBADF);
            QVERIFY(!perso);
        }
        {
            const Descrittore perso(chiuso);
            errno = ENOSPC;
        }
        QCOMPARE(errno, ENOSPC);
    }

    // Every byte goes, across a write that takes only part; the first failure stops it with the
    // system's own number, the one the user's message names.
    void scritturaIntera()
    {
        const QByteArray dati = [] {
            QByteArray d(3 * 4096 + 17, Qt::Uninitialized);
            for (qsizetype i = 0; i < d.size(); ++i) d[i] = char('a' + i % 26);
            return d;
        }();

        const Descrittore pieno(::open("/dev/full", O_WRONLY | O_CLOEXEC));
        if (!pieno) QSKIP("no /dev/full");
        QCOMPARE(ScriviInteramente(pieno.fd(), dati.constData(), size_t(dati.size())), ENOSPC);

        // A file that may grow only to 4096 bytes: the system takes the first 4096 and says so only
        // at the next write, EFBIG. Done in a child, whose limit ends with it.
        QTemporaryDir cartella;
        QVERIFY(cartella.isValid());
        const QString percorso = cartella.filePath("limitato");
        const int fd = ::open(QFile::encodeName(percorso).constData(),
                              O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        QVERIFY(fd >= 0);
        const pid_t figlio = ::fork();
        if (figlio == 0) {
            ::signal(SIGXFSZ, SIG_IGN);
            rlimit limite {};
            ::getrlimit(RLIMIT_FSIZE, &limite);
            limite.rlim_cur = 4096;
            if (::setrlimit(RLIMIT_FSIZE, &limite) != 0) ::_exit(100);
            ::_exit(ScriviInteramente(fd, dati.constData(), size_t(dati.size())));
        }
        ::close(fd);
        QVERIFY(figlio > 0);
        int stato = 0;
        QCOMPARE(::waitpid(figlio, &stato, 0), figlio);
        QVERIFY(WIFEXITED(stato));
        QCOMPARE(WEXITSTATUS(stato), EFBIG);
        QCOMPARE(LeggiFile(percorso), dati.left(4096));

        QCOMPARE(ScriviInteramente(pieno.fd(), dati.constData(), 0), 0);
    }
};

TARVO_TEST_MAIN(TestDescrittore)
#include "tst_descrittore.moc"
