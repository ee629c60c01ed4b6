#pragma once
// The done flags of an event's tests, set by hand: read in running order, written back all at
// once in one transaction.

#include <QList>
#include <QString>

struct ProvaSvolta {
    qint32 id = 0;
    QString nome;
    QString data;  // "" when the test has no day
    bool svolta = false;
};

QList<ProvaSvolta> ElencoProveSvolte(qint32 idMan);
// Writes every test's flag, changed or not.
void SalvaProveSvolte(const QList<ProvaSvolta> &prove);
