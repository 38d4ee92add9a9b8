// Texts of the touch-screen requests as the logging and recording GUIs write
// them.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <string>

namespace gui_text
{
// "text" with quotes; a null C string is empty.
std::string Quoted(const std::string& text);
std::string Quoted(const QString& text);
// ["a", "b"]
std::string QuotedList(const QStringList& list);
// The value as the menu would show it.
std::string ValueText(const QVariant& value);
inline std::string OrEmpty(const char* sz) { return sz ? sz : ""; }
} // namespace gui_text
