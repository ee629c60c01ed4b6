#pragma once
// Column widths of the lists. A list has its width only once its window is laid out, and its
// texts only once it is filled: the widths that follow either are set again whenever the list's
// viewport changes size or its rows change.

#include <utility>
#include <vector>

class QAbstractItemView;

// Every visible column as wide as its heading and the texts it holds, and the list asks its
// window for the width of all its columns, so nothing is cut nor needs sideways scrolling while
// the screen has room.
void ColonneAlContenuto(QAbstractItemView *lista);

// The visible columns share the viewport's width (less margine pixels) by percentages, each
// pair a column and its share.
void ColonneInProporzione(QAbstractItemView *lista, std::vector<std::pair<int, int>> quote,
                          int margine = 0);

// The width a column needs for its heading and its texts.
int LarghezzaColonna(const QAbstractItemView *lista, int colonna);
// What a list takes beside its columns: its border and a vertical scroll bar.
int BordiLista(const QAbstractItemView *lista);
