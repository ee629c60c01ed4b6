#pragma once
// Texts of the event database made fit to stand inside a page of the published site.

#include <QString>

// The event name as the site shows it: the characters HTML reserves and a fixed set of accented
// letters and signs become their named entities. Rewrites testo in place and returns it.
QString &CodificaHTML(QString &testo);

// Any other stored text (names of groups, teams, crews, vehicles, tests): the characters that
// could end a tag, an attribute or an entity are escaped, nothing else changes. A crew's name
// can then never become markup.
QString TestoHTML(const QString &testo);
// The entity TestoHTML writes for c, or nullptr when c stays as it is.
const char *EntitaTestoHTML(char16_t c);
