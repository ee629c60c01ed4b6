#include "publishing/codifica_html.h"

#include <algorithm>

QString &CodificaHTML(QString &testo)
{
    // The ampersand goes first, so the ampersands of the entities brought in later stay as they are.
    static const struct {
        char16_t carattere;
        const char *entita;
    } sostituzioni[] = {
        {u'&', "&amp;"},      {u'"', "&quot;"},     {u'\u00A3', "&pound;"}, {u'<', "&lt;"},
        {u'>', "&gt;"},       {u'\u00E8', "&egrave;"}, {u'\u00E9', "&eacute;"},
        {u'\u00E0', "&agrave;"}, {u'\u00EC', "&igrave;"}, {u'\u00F2', "&ograve;"},
        {u'\u00F9', "&ugrave;"}, {u'\u00E7', "&ccedil;"}, {u'\u00B0', "&deg;"},
    };
    for (const auto &s : sostituzioni)
        testo.replace(QChar(s.carattere), QLatin1String(s.entita), Qt::CaseSensitive);
    return testo;
}

const char *EntitaTestoHTML(char16_t c)
{
    switch (c) {
    case u'&': return "&amp;";
    case u'<': return "&lt;";
    case u'>': return "&gt;";
    case u'"': return "&quot;";
    case u'\'': return "&#39;";
    default: return nullptr;
    }
}

QString TestoHTML(const QString &testo)
{
    // Most values hold nothing to escape: they go out as they are, without a copy.
    const auto speciale = [](QChar c) { return EntitaTestoHTML(c.unicode()) != nullptr; };
    if (std::none_of(testo.cbegin(), testo.cend(), speciale)) return testo;
    QString r;
    r.reserve(testo.size());
    for (const QChar c : testo) {
        if (const char *entita = EntitaTestoHTML(c.unicode()))
            r += QLatin1String(entita);
        else
            r += c;
    }
    return r;
}
