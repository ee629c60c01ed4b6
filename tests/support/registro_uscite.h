#pragma once
// Stands in for the reports subsystem behind the classification builders: keeps every hand-over
// (print, team print, export) with its arguments, so tests read what would have been printed or
// exported without a report or a workbook.

#include "scoring/uscita_classifiche.h"

#include <QList>
#include <QStringList>

class RegistroUscite final : public UscitaClassifiche {
public:
    // One hand-over: its kind ("stampa", "squadre", "esporta") and its arguments in order.
    struct Uscita {
        QString tipo;
        QStringList argomenti;
    };

    RegistroUscite() { ImpostaUscitaClassifiche(this); }
    ~RegistroUscite() override { ImpostaUscitaClassifiche(nullptr); }
    RegistroUscite(const RegistroUscite &) = delete;
    RegistroUscite &operator=(const RegistroUscite &) = delete;

    void stampa(const QString &chiave, const QString &filtro, const QString &titolo,
                const QString &esclusi) override
    {
        uscite << Uscita{QStringLiteral("stampa"), {chiave, filtro, titolo, esclusi}};
    }
    void stampaSquadre(const QString &giorno, const QString &esclusi) override
    {
        uscite << Uscita{QStringLiteral("squadre"), {giorno, esclusi}};
    }
    void esporta(const QString &chiave, const QString &titolo, const QString &extra) override
    {
        uscite << Uscita{QStringLiteral("esporta"), {chiave, titolo, extra}};
    }

    // The last hand-over as one list: kind first, then its arguments.
    QStringList ultima() const
    {
        if (uscite.isEmpty()) return {};
        return QStringList{uscite.constLast().tipo} + uscite.constLast().argomenti;
    }

    QList<Uscita> uscite;
};
