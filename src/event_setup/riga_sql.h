#pragma once
// Writing one row of the event set-up tables field by field, as the windows fill it: only the
// fields given are written (a field left out keeps its value, or the column's default on insert),
// and every value is bound. The conversions of typed texts that a write refuses live here too, so
// the wizard and the editors store the same text the same way.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QList>
#include <QVariantList>

class RigaSql {
public:
    void campo(const char *nome, const QVariant &valore) { campo(QLatin1String(nome), valore); }
    void campo(const QString &nome, const QVariant &valore)
    {
        nomi_ << nome;
        valori_ << valore;
    }

    // INSERT of the given fields; returns the new row's key.
    qint32 inserisci(const char *tabella) const;
    // UPDATE of the given fields of the row whose chiave is id; false when there is no such row.
    bool aggiorna(const char *tabella, const char *chiave, qint32 id) const;

private:
    QStringList nomi_;
    QVariantList valori_;
};

// A decimal typed with a comma; an empty box stands for 0. Throws db::Errore naming cosa for a
// text that is no number, so that nothing of a half-checked row is stored.
double DecimaleVirgola(const QString &testo, const char *cosa);
// A year box's text as a whole number; throws db::Errore when it is not one.
int AnnoGruppo(const QString &testo);
// Writes campo only when testo names a real day ("__/__/____" and "31/02/2024" do not).
void DataSeValida(RigaSql &riga, const char *campo, const QString &testo);

// The position of the row whose key is id in a list of rows with a key `id`, -1 when absent.
template <typename Riga> qsizetype PosizioneChiave(const QList<Riga> &righe, qint32 id)
{
    for (qsizetype i = 0; i < righe.size(); ++i)
        if (righe[i].id == id) return i;
    return -1;
}
