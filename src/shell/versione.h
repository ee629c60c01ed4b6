#pragma once
#include <QString>

// The program's version, major.minor.revision, as the build sets it ("2.7.2").
inline QString VersioneProgramma()
{
    return QStringLiteral("%1.%2.%3")
        .arg(TARVO_VERSION_MAJOR)
        .arg(TARVO_VERSION_MINOR)
        .arg(TARVO_VERSION_PATCH);
}

// The long name of the product, shown in the main window's caption and in the About window.
inline constexpr const char *NomeProdotto = "Varlen";
