#pragma once
// The rules of a vehicle group, shared by the new-event wizard and the group editor: the checks
// a group passes before it is listed or written, and the standard ASI group set. Each window
// keeps its own titles and its own rule for equal years, so they come in as options.

#include "platform/messaggi.h"

#include <QList>
#include <QString>
#include <optional>

// A group as typed or listed: every cell is the text shown ("" = no year).
struct RigaGruppo {
    QString nome;
    QString fattore;
    QString daAnno;
    QString aAnno;
};

// The box a refusal puts the focus on.
enum class CampoGruppo { Nome, Fattore, DaAnno, AAnno };

struct RifiutoGruppo {
    Icona icona;
    QString titolo;
    QString testo;
    CampoGruppo campo;
};

struct RegoleGruppo {
    // Title of the missing-name and missing-factor refusals ("Impossbile Aggiungere", ...).
    QString titoloMancante;
    // The event puts crews into groups by year: a group must then have both years.
    bool ragAuto = false;
    // true: a group of one single year (first = last) is refused as well.
    bool rifiutaAnniUguali = false;
    // The listed row being modified, skipped by the overlap test; -1 when adding.
    qsizetype rigaEsclusa = -1;
};

// The first check the group fails, in the order the windows make them, or nullopt when it may be
// listed or written. elenco holds the groups already there, in list order. The factor must read as
// a decimal with a comma.
std::optional<RifiutoGruppo> ValidaGruppo(const RigaGruppo &gruppo, const QList<RigaGruppo> &elenco,
                                          const RegoleGruppo &regole);

// A year box may hold from 1850 to 2000; an empty box passes.
bool AnnoGruppoAccettabile(const QString &testo);
inline constexpr const char *TitoloAnnoErrato = "Dato Errato";
inline constexpr const char *TestoAnnoErrato = "Controllare l'Anno Inserito";

// The seven standard ASI groups, in order; "Modern" ends annoCorrente - 20.
QList<RigaGruppo> RaggruppamentiStandardASI(int annoCorrente);

// Automatic grouping by year may be turned on only while every listed group has both years;
// otherwise the user is told why (exclamation) and false comes back.
bool RagAutoAttivabile(const QList<RigaGruppo> &elenco);
