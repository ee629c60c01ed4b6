#pragma once
// Column widths of the lists. A list has its width only once its window is laid out, and its
// texts only once it is filled: the widths that follow either are set again whenever the list's
// viewport changes size or its rows change.

#include <QString>
#include <map>
#include <utility>
#include <vector>

class QAbstractItemView;

// The widest time a time column may come to hold: it is sized to this before any name gets room.
inline const QString CampioneOrario = QStringLiteral("23:59:59:99");

// Every visible column as wide as its heading and the texts it holds while the list has the
// room. Where it is narrower, the values (a time, a number, an amount, a date: a column whose
// texts all are such, or one named in campioni with the widest text it may come to hold) keep
// their whole width and the names share what is left, their ends elided, the whole text shown
// on pointing. The list asks its window for the values and a few letters of each name; room to
// spare goes to the last name.
void ColonneAlContenuto(QAbstractItemView *lista, std::map<int, QString> campioni = {});

// The visible columns share the viewport's width (less margine pixels) by percentages, each
// pair a column and its share.
void ColonneInProporzione(QAbstractItemView *lista, std::vector<std::pair<int, int>> quote,
                          int margine = 0);

// The width a column needs for its heading and its texts.
int LarghezzaColonna(const QAbstractItemView *lista, int colonna);
// The width a column of values (times, numbers, amounts, dates) needs for its texts; 0 for a
// column of names.
int LarghezzaValori(const QAbstractItemView *lista, int colonna);
// What a list takes beside its columns: its border and a vertical scroll bar (unless it never
// shows one).
int BordiLista(const QAbstractItemView *lista);
// The width a cell needs to show the text whole in the list's font, editing included.
int LarghezzaTesto(const QAbstractItemView *lista, const QString &testo);
