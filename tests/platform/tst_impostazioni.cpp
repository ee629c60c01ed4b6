// The settings hold the installation's key: their file is its owner's alone (mode 600) at every
// instant a setting is in it, and their folder is too (mode 700), whatever the umask.

#include "platform/chiave_installazione.h"
#include "platform/impostazioni.h"
#include "support/ambiente.h"

#include <QLockFile>
#include <QSettings>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// A file put in place under the settings' name, seen at the instant it takes the name: the
// library writes the new file whole and then renames it over the old one, or links it there
// when there is none.
struct Posato {
    mode_t modo;
    bool chiave;
};
QByteArray osservato;
std::vector<Posato> posati;

void osserva(const char *da, const char *a, bool segui)
{
    if (osservato.isEmpty() || !a || osservato != a) return;
    struct stat st {};
    if ((segui ? ::stat(da, &st) : ::lstat(da, &st)) != 0) return;
    QByteArray contenuto;
    const int fd = ::open(da, O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        char blocco[4096];
        for (ssize_t n; (n = ::read(fd, blocco, sizeof blocco)) > 0;) contenuto.append(blocco, n);
        ::close(fd);
    }
    posati.push_back({mode_t(st.st_mode & 07777), contenuto.contains("\nChiave=") || contenuto.startsWith("Chiave=")});
}

template <typename F>
F vera(const char *nome)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, nome));
}

mode_t modo(const QString &percorso)
{
    struct stat st {};
    return ::stat(QFile::encodeName(percorso).constData(), &st) == 0 ? st.st_mode & 07777 : 07777;
}

// The test runs under the umask given, and gives the old one back.
class Umask {
public:
    explicit Umask(mode_t nuova) : vecchia_(::umask(nuova)) {}
    ~Umask() { ::umask(vecchia_); }

private:
    mode_t vecchia_;
};

// The save's wait for another's lock, cut to a second for the test (the whole 10 s with
// TARVO_ATTESE_LUNGHE), and given back.
class AttesaBreve {
public:
    AttesaBreve() { ImpostaAttesaSalvataggio(ms()); }
    ~AttesaBreve() { ImpostaAttesaSalvataggio(0); }
private:
    static int ms() { return qEnvironmentVariableIntValue("TARVO_ATTESE_LUNGHE") > 0 ? 10000 : 1000; }
};

} // namespace

// The library's own calls reach these first; each hands on to the system's.
extern "C" int rename(const char *da, const char *a)
{
    static const auto sistema = vera<int (*)(const char *, const char *)>("rename");
    osserva(da, a, false);
    return sistema(da, a);
}

extern "C" int renameat(int dirDa, const char *da, int dirA, const char *a)
{
    static const auto sistema = vera<int (*)(int, const char *, int, const char *)>("renameat");
    if (dirDa == AT_FDCWD && dirA == AT_FDCWD) osserva(da, a, false);
    return sistema(dirDa, da, dirA, a);
}

extern "C" int linkat(int dirDa, const char *da, int dirA, const char *a, int opzioni)
{
    static const auto sistema = vera<int (*)(int, const char *, int, const char *, int)>("linkat");
    if (dirDa == AT_FDCWD && dirA == AT_FDCWD) osserva(da, a, opzioni & AT_SYMLINK_FOLLOW);
    return sistema(dirDa, da, dirA, a, opzioni);
}

class TestImpostazioni : public QObject {
    Q_OBJECT
private slots:
    // A setting is saved, then the key is made and saved, then another setting beside it, with the settings' file missing
    // or left by an earlier version under the umask's mode, its folder too: every file that takes
    // the settings' name is mode 600 as it takes it, the key in it or not, and the folder ends
    // mode 700.
    void soloDelProprietario_data()
    {
        QTest::addColumn<int>("umask");
        QTest::addColumn<QString>("prima"); // nothing, or an earlier version's file (with a key)
        for (const int umask : {022, 0, 077}) {
            const QByteArray u = QByteArray::number(umask, 8);
            QTest::addRow("umask %s, no settings", u.constData()) << umask << "";
            QTest::addRow("umask %s, an earlier version's settings", u.constData()) << umask << "impostazioni";
            QTest::addRow("umask %s, an earlier version's key", u.constData()) << umask << "chiave";
        }
    }
    void soloDelProprietario()
    {
        QFETCH(int, umask);
        QFETCH(QString, prima);
        AmbienteTest env(false);
        const QString file = FileImpostazioni();
        const QString cartella = QFileInfo(file).path();
        QDir(cartella).removeRecursively();
        DimenticaChiaveInstallazione();
        if (!prima.isEmpty()) {
            const Umask aperta(0);
            QVERIFY(QDir().mkpath(cartella));
            QCOMPARE(::chmod(QFile::encodeName(cartella).constData(), 0777), 0);
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(prima == "chiave" ? "[Spostamenti]\nChiave=" + QByteArray(64, 'a') + "\n" : "[com]\nonline=2\n");
            f.close();
            QCOMPARE(::chmod(QFile::encodeName(file).constData(), 0666), 0);
        }
        const Umask nuova(mode_t(umask & 0777));
        posati.clear();
        osservato = QFile::encodeName(file);
        const bool primaSalvata = SalvaImpostazione("IDMan", "IDMan", "3");
        const ChiaveInstallazione chiave = LeggiChiaveInstallazione();
        const bool salvata = SalvaImpostazione("IDMan", "IDMan", "4");
        osservato.clear();
        QVERIFY(!chiave.soloInMemoria);
        QVERIFY(primaSalvata && salvata);
        QVERIFY2(!posati.empty() && std::any_of(posati.begin(), posati.end(), [](const Posato &p) { return p.chiave; }),
                 "no file with the key took the settings' name");
        for (const Posato &p : posati)
            QVERIFY2(p.modo == 0600, qPrintable(QStringLiteral("a file of mode %1 (%2) took the settings' name")
                                                    .arg(p.modo, 0, 8)
                                                    .arg(p.chiave ? "the key in it" : "no key")));
        QCOMPARE(modo(file), mode_t(0600));
        QCOMPARE(modo(cartella), mode_t(0700));
        QCOMPARE(LeggiImpostazione("IDMan", "IDMan"), "4");
        if (prima == "chiave") QCOMPARE(chiave.valore, QByteArray::fromHex(QByteArray(64, 'a')));
    }

    // The folder of the settings is made mode 700 by whatever comes first: a save, or the key's
    // lock beside the file.
    void cartellaPrivata_data()
    {
        QTest::addColumn<bool>("chiave");
        QTest::newRow("a save") << false;
        QTest::newRow("the key") << true;
    }
    void cartellaPrivata()
    {
        QFETCH(bool, chiave);
        AmbienteTest env(false);
        const QString cartella = QFileInfo(FileImpostazioni()).path();
        QDir(cartella).removeRecursively();
        DimenticaChiaveInstallazione();
        const Umask aperta(0);
        if (chiave) QVERIFY(!LeggiChiaveInstallazione().soloInMemoria);
        else QVERIFY(SalvaImpostazione("IDMan", "IDMan", "3"));
        QCOMPARE(modo(cartella), mode_t(0700));
        QCOMPARE(modo(FileImpostazioni()), mode_t(0600));
    }

    // Saves are made one at a time under a lock of their own. One left empty by a power cut
    // a while ago is taken over; one held by a live process makes the save fail, told, after
    // the wait, and the value is not in the file. The wait is cut short in the default run; the
    // whole 10 s with TARVO_ATTESE_LUNGHE.
    void bloccoDelSalvataggio()
    {
        const AttesaBreve breve;
        AmbienteTest env(false);
        QVERIFY(SalvaImpostazione("Prova", "Valore", "1"));
        const QString blocco = FileImpostazioni() + ".salva.lock";
        {
            QFile vuoto(blocco);
            QVERIFY(vuoto.open(QIODevice::WriteOnly));
        }
        const struct timespec prima[2] = {{::time(nullptr) - 6, 0}, {::time(nullptr) - 6, 0}};
        QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(blocco).constData(), prima, 0) == 0);
        QVERIFY(SalvaImpostazione("Prova", "Valore", "2"));
        QCOMPARE(LeggiImpostazione("Prova", "Valore"), QStringLiteral("2"));
        QLockFile tenuto(blocco);
        QVERIFY(tenuto.tryLock(0));
        int errore = 0;
        QVERIFY(!SalvaImpostazione("Prova", "Valore", "3", &errore));
        QCOMPARE(errore, EBUSY);
        tenuto.unlock();
        QVERIFY(!QSettings(FileImpostazioni(), QSettings::IniFormat).value("Prova/Valore").toString().contains('3'));
    }

    // Lock files that no running program holds, left by a program killed at the wrong moment
    // (empty, or naming a process that is gone) or by another user's run (a file this user cannot
    // open for writing), let the next save through within the save's own wait (cut short in the
    // default run): the library would wait until its lock is 30 s old, and not take its mark over
    // at all, nor a file it cannot open for writing. One that a live process holds, even empty and
    // old, is never taken.
    void blocchiAbbandonati_data()
    {
        QTest::addColumn<QString>("nome"); // beside the settings
        QTest::addColumn<QByteArray>("contenuto");
        QTest::addColumn<int>("modo");
        QTest::addColumn<bool>("tenuto"); // by a live process
        QTest::newRow("the library's lock, empty") << ".lock" << QByteArray() << 0644 << false;
        QTest::newRow("the mark of a takeover, empty") << ".salva.lock.rmlock" << QByteArray() << 0644 << false;
        QTest::newRow("another user's save lock") << ".salva.lock" << QByteArray("2147480000\ntarvo\n\n") << 0444 << false;
        QTest::newRow("an empty save lock a live process holds") << ".salva.lock" << QByteArray() << 0644 << true;
    }
    void blocchiAbbandonati()
    {
        QFETCH(QString, nome);
        QFETCH(QByteArray, contenuto);
        QFETCH(int, modo);
        QFETCH(bool, tenuto);
        const AttesaBreve breve;
        AmbienteTest env(false);
        QVERIFY(SalvaImpostazione("Prova", "Valore", "1"));
        const QString file = FileImpostazioni() + nome;
        const QByteArray percorso = QFile::encodeName(file);
        // A takeover's mark stands beside the lock it was taking over.
        if (nome.endsWith(".rmlock")) ScriviFile(FileImpostazioni() + ".salva.lock", QByteArray());
        ScriviFile(file, contenuto);
        QCOMPARE(::chmod(percorso.constData(), mode_t(modo)), 0);
        const int fd = tenuto ? ::open(percorso.constData(), O_RDONLY | O_CLOEXEC) : -1;
        if (fd >= 0) QCOMPARE(::flock(fd, LOCK_EX | LOCK_NB), 0);
        // Left a while ago, though not as long as the library's own wait for its lock.
        for (const QString &f : {file, FileImpostazioni() + ".salva.lock"}) {
            const struct timespec prima[2] = {{::time(nullptr) - 6, 0}, {::time(nullptr) - 6, 0}};
            ::utimensat(AT_FDCWD, QFile::encodeName(f).constData(), prima, 0);
        }
        int errore = 0;
        const bool salvata = SalvaImpostazione("Prova", "Valore", "2", &errore);
        if (fd >= 0) ::close(fd);
        if (tenuto) {
            QVERIFY(!salvata);
            QCOMPARE(errore, EBUSY);
            QVERIFY(QFileInfo::exists(file));
            QCOMPARE(LeggiImpostazione("Prova", "Valore"), QStringLiteral("1"));
            return;
        }
        // Within the wait, which ends in a failure.
        QVERIFY2(salvata, qPrintable(QString::number(errore)));
        QCOMPARE(LeggiImpostazione("Prova", "Valore"), QStringLiteral("2"));
    }
};

TARVO_TEST_MAIN(TestImpostazioni)
#include "tst_impostazioni.moc"
