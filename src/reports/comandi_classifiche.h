#pragma once
// The menu commands of the classifications: those of the whole event (printed and in a
// spreadsheet, no check of their own: the builders refuse) and those of one day (event check
// and day prompt first), plus the penalty and coefficient sheet. Each is a handler keyed by the
// objectName of its menu entry, for the main window to register.

#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

using ComandoMenu = std::function<void(QWidget *genitore)>;

QList<QPair<QString, ComandoMenu>> ComandiClassifiche();

// The day of a daily classification: the current event is checked (refusal titled
// "Impossibile Generare la Classsifica"), then the day is asked with the event's first day
// offered, again after every answer that is not an Italian date ("Data NON Valida"). nullopt
// when refused, cancelled or left empty; else the day as typed (without surrounding blanks).
std::optional<QString> ChiediGiornoClassifica(const QString &titolo);

// A classification's build (genera) and its commit on a thread of their own, as a slow disk makes
// the commit alone take seconds: the windows answer meanwhile, and the preview or the workbook
// comes once it is over. A failure to reach the file for it is told as the build's own.
void GeneraAParte(const std::function<void()> &genera);
