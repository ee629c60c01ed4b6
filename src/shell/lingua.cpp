/*
 * Makes the Italian locale the default before loading Qt's translation, so number formats are
 * Italian even when that load fails.
 */
#include "shell/lingua.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool ImpostaLinguaItaliana()
{
    const QLocale italiano(QLocale::Italian, QLocale::Italy);
    QLocale::setDefault(italiano);
    // Static because installTranslator keeps only the pointer; once filled, a repeated call
    // installs nothing twice.
    static QTranslator qt;
    if (!qt.isEmpty()) return true;
    if (!qt.load(italiano, QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    QCoreApplication::installTranslator(&qt);
    return true;
}
