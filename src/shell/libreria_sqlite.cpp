#include "shell/libreria_sqlite.h"

#include <QSqlDatabase>
#include <QSqlDriver>

#include <dlfcn.h>

QString DifferenzaLibrerieSQLite(const QString &programma, const QString &driver)
{
    if (!driver.isEmpty() && driver == programma) return QString();
    const QString ignota = QStringLiteral("(sconosciuta)");
    return QStringLiteral("Il Driver di Qt per SQLite Usa una Libreria SQLite Diversa da Quella di Tarvo.\n"
                          "Libreria di Tarvo: %1\nLibreria del Driver: %2")
        .arg(programma.isEmpty() ? ignota : programma, driver.isEmpty() ? ignota : driver);
}

QString IstanzaSQLite(void *libreria)
{
    using Sorgente = const char *(*)();
    const auto sorgente = reinterpret_cast<Sorgente>(dlsym(libreria, "sqlite3_sourceid"));
    // The source id lies in the data of the library that runs: two copies of one version hand
    // back texts at different addresses, in different files or at different load addresses.
    const char *id = sorgente ? sorgente() : nullptr;
    Dl_info info{};
    if (!id || dladdr(id, &info) == 0 || !info.dli_fname) return QString();
    return QStringLiteral("%1 @%2 %3")
        .arg(QString::fromLocal8Bit(info.dli_fname))
        .arg(quintptr(info.dli_fbase), 0, 16)
        .arg(QString::fromUtf8(id));
}

QString VerificaLibrerieSQLite()
{
    const QString nome = QStringLiteral("tarvo_verifica_sqlite");
    QString driver;
    {
        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
        // The driver's object lives in its plugin: its address names the file, and the plugin's
        // own lookup finds the SQLite it runs.
        Dl_info plugin{};
        const void *oggetto = c.driver();
        if (oggetto && dladdr(*static_cast<void *const *>(oggetto), &plugin) != 0 && plugin.dli_fname) {
            if (void *h = dlopen(plugin.dli_fname, RTLD_LAZY | RTLD_NOLOAD)) {
                driver = IstanzaSQLite(h);
                dlclose(h);
            }
        }
    }
    QSqlDatabase::removeDatabase(nome);
    return DifferenzaLibrerieSQLite(IstanzaSQLite(RTLD_DEFAULT), driver);
}
