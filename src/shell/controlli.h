#pragma once
// Creating named controls: every control carries its name as objectName, which the windows and
// the tests find it by.

#include <QLabel>
#include <QLatin1String>
#include <QPushButton>
#include <QString>

template <typename T> T *Controllo(QWidget *genitore, const char *nome)
{
    auto *w = new T(genitore);
    w->setObjectName(QLatin1String(nome));
    return w;
}

// A button that Enter presses as usual (when focused, or as a dialog's default).
inline QPushButton *Pulsante(QWidget *genitore, const char *nome, const QString &testo)
{
    auto *p = Controllo<QPushButton>(genitore, nome);
    p->setText(testo);
    return p;
}

// A button that Enter never presses, for the windows where Enter moves between fields.
inline QPushButton *PulsanteSenzaInvio(QWidget *genitore, const char *nome, const QString &testo)
{
    auto *p = Pulsante(genitore, nome, testo);
    p->setAutoDefault(false);
    return p;
}

inline QLabel *Etichetta(QWidget *genitore, const char *nome, const QString &testo)
{
    auto *l = Controllo<QLabel>(genitore, nome);
    l->setText(testo);
    return l;
}
