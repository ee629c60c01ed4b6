#pragma once
// The whole keyboard as the key sweeps press it: every key that types nothing, the function keys,
// every printable character of the keys that type one and those of an Italian keyboard.

#include <QList>
#include <QString>
#include <QChar>
#include <utility>

// A key as a keyboard sends it: its code and the text it types (none for the keys that type
// nothing).
struct Tasto {
    Qt::Key codice;
    QString testo;
    QString nome;
};

inline QList<Tasto> Tastiera()
{
    QList<Tasto> t;
    const std::pair<Qt::Key, const char *> speciali[] = {
        {Qt::Key_Escape, "Esc"},       {Qt::Key_Tab, "Tab"},           {Qt::Key_Backtab, "Backtab"},
        {Qt::Key_Backspace, "Backspace"}, {Qt::Key_Return, "Return"},  {Qt::Key_Enter, "Enter"},
        {Qt::Key_Insert, "Insert"},    {Qt::Key_Delete, "Delete"},     {Qt::Key_Pause, "Pause"},
        {Qt::Key_Print, "Print"},      {Qt::Key_SysReq, "SysReq"},     {Qt::Key_Clear, "Clear"},
        {Qt::Key_Home, "Home"},        {Qt::Key_End, "End"},           {Qt::Key_Left, "Left"},
        {Qt::Key_Up, "Up"},            {Qt::Key_Right, "Right"},       {Qt::Key_Down, "Down"},
        {Qt::Key_PageUp, "PageUp"},    {Qt::Key_PageDown, "PageDown"}, {Qt::Key_Shift, "Shift"},
        {Qt::Key_Control, "Control"},  {Qt::Key_Meta, "Meta"},         {Qt::Key_Alt, "Alt"},
        {Qt::Key_AltGr, "AltGr"},      {Qt::Key_CapsLock, "CapsLock"}, {Qt::Key_NumLock, "NumLock"},
        {Qt::Key_ScrollLock, "ScrollLock"}, {Qt::Key_Menu, "Menu"},    {Qt::Key_Super_L, "Super_L"},
        {Qt::Key_Super_R, "Super_R"},
    };
    for (const auto &[codice, nome] : speciali) {
        QString testo;
        if (codice == Qt::Key_Escape) testo = QStringLiteral("\x1b");
        else if (codice == Qt::Key_Tab) testo = QStringLiteral("\t");
        else if (codice == Qt::Key_Backspace) testo = QStringLiteral("\b");
        else if (codice == Qt::Key_Return || codice == Qt::Key_Enter) testo = QStringLiteral("\r");
        else if (codice == Qt::Key_Delete) testo = QStringLiteral("\x7f");
        t.append({codice, testo, QLatin1String(nome)});
    }
    for (int f = 0; f < 12; ++f)
        t.append({Qt::Key(Qt::Key_F1 + f), QString(), QStringLiteral("F%1").arg(f + 1)});
    // Every printable character of the keys that type one, and those of an Italian keyboard.
    for (int c = 0x20; c <= 0x7e; ++c) {
        if (c >= 'a' && c <= 'z') continue;
        t.append({Qt::Key(c), QString(QChar(c)), QStringLiteral("'%1'").arg(QChar(c))});
    }
    for (const QChar c : QStringLiteral("àèéìòù°§£ç€"))
        t.append({Qt::Key(c.toUpper().unicode()), QString(c), QStringLiteral("'%1'").arg(c)});
    return t;
}

// The text a key with modifiers types: letters in capitals with Shift, and nothing printable
// with Ctrl (a control character for the letters).
inline QString TestoCon(const Tasto &t, Qt::KeyboardModifiers m)
{
    if (t.testo.size() != 1 || !t.testo.at(0).isPrint()) return t.testo;
    const QChar c = t.testo.at(0);
    if (m & Qt::ControlModifier) return c.isLetter() && c.unicode() < 0x80 ? QString(QChar(c.toUpper().unicode() - 0x40)) : QString();
    if (c.isLetter()) return (m & Qt::ShiftModifier) ? QString(c.toUpper()) : QString(c.toLower());
    return QString(c);
}
