#pragma once
// A table of named openers filled at start by the subsystems and read by the main window. The
// opener is copied before it runs, so it may register others while it runs.

#include <QHash>
#include <QString>
#include <QStringList>

template <typename Apertura>
class Registro {
public:
    void registra(const QString &nome, Apertura apri) { voci_.insert(nome, std::move(apri)); }
    bool contiene(const QString &nome) const { return voci_.contains(nome); }
    template <typename... Argomenti>
    bool esegui(const QString &nome, Argomenti &&...argomenti) const
    {
        const auto it = voci_.constFind(nome);
        if (it == voci_.constEnd()) return false;
        const Apertura apri = it.value();
        apri(std::forward<Argomenti>(argomenti)...);
        return true;
    }
    QStringList nomi() const { return voci_.keys(); }
    void svuota() { voci_.clear(); }

private:
    QHash<QString, Apertura> voci_;
};
