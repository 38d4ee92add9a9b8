// Texts of the touch-screen requests as the logging and recording GUIs write
// them.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <string>
#include <string_view>

namespace gui_text
{
// "text" with quotes; a null C string is empty.
std::string Quoted(const std::string& text);
std::string Quoted(const QString& text);
// ["a", "b"]
std::string QuotedList(const QStringList& list);
// The value as the menu would show it.
std::string ValueText(const QVariant& value);
// Append what "%s" of the text's UTF-8, or of Quoted(text), would print:
// the bytes up to the first NUL (a quoted text cut there loses its closing
// quote).
void AppendText(std::string& out, QStringView text);
void AppendQuoted(std::string& out, QStringView text);
// The same for a text that is its own UTF-8.
void AppendText(std::string& out, std::string_view text);
void AppendQuoted(std::string& out, std::string_view text);
// No byte of the text is above 0x7F.
bool IsAscii(std::string_view text);
inline std::string OrEmpty(const char* sz) { return sz ? sz : ""; }
} // namespace gui_text
