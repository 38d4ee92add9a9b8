/*
 * Builds the texts that the logging and recording GUIs write: quoted strings, bracketed lists and
 * values shown as text. The Append functions copy a text only up to its first NUL, as printf's
 * "%s" would print it. They take the quick byte-by-byte copy when the text is ASCII.
 */
#include "GuiText.h"

#include <cstring>

namespace gui_text
{
std::string Quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

std::string Quoted(const QString& text)
{
    return Quoted(text.toStdString());
}

std::string QuotedList(const QStringList& list)
{
    std::string out = "[";
    // The separator goes before every element but the first, so {"a", "b"} gives ["a", "b"] and an
    // empty list gives [].
    for (qsizetype i = 0; i < list.size(); ++i)
    {
        if (i)
            out += ", ";
        out += Quoted(list[i]);
    }
    return out + "]";
}

std::string ValueText(const QVariant& value)
{
    return value.toString().toStdString();
}

namespace
{
// Appends the text up to its first NUL; false when it was cut there. Plain
// ASCII, nearly every text, is copied as it is, without a conversion.
bool AppendUpToNul(std::string& out, QStringView text)
{
    const std::size_t start = out.size();
    const auto n = static_cast<std::size_t>(text.size());
    // The string is grown once and written in place. Each exit below shrinks it back to the bytes
    // that were really copied.
    out.resize(start + n);
    char* to = out.data() + start;
    const char16_t* from = text.utf16();
    for (std::size_t i = 0; i < n; ++i)
    {
        const char16_t u = from[i];
        // For "ab\0c" only "ab" stays and the result is false.
        if (u == 0)
        {
            out.resize(start + i);
            return false;
        }
        // At the first non-ASCII unit the partial copy is dropped and the whole text is converted
        // once. strlen then stops at the first NUL of the UTF-8.
        if (u >= 0x80)
        {
            out.resize(start);
            const QByteArray utf8 = text.toUtf8();
            const std::size_t bytes = std::strlen(utf8.constData());
            out.append(utf8.constData(), bytes);
            // True only when the UTF-8 had no NUL, that is when strlen reached its full size.
            return bytes == static_cast<std::size_t>(utf8.size());
        }
        to[i] = static_cast<char>(u);
    }
    return true;
}

bool AppendUpToNul(std::string& out, std::string_view text)
{
    // With no NUL, find gives npos and substr(0, npos) keeps the whole text.
    const std::size_t nul = text.find('\0');
    out.append(text.substr(0, nul));
    return nul == std::string_view::npos;
}
} // namespace

void AppendText(std::string& out, QStringView text)
{
    AppendUpToNul(out, text);
}

void AppendQuoted(std::string& out, QStringView text)
{
    out += '"';
    // A text cut at a NUL gets no closing quote, matching what "%s" of the quoted text would
    // print.
    if (AppendUpToNul(out, text))
        out += '"';
}

void AppendText(std::string& out, std::string_view text)
{
    AppendUpToNul(out, text);
}

void AppendQuoted(std::string& out, std::string_view text)
{
    out += '"';
    if (AppendUpToNul(out, text))
        out += '"';
}

bool IsAscii(std::string_view text)
{
    // Each byte is cast to unsigned char so that a byte above 0x7F is seen as such even where char
    // is signed.
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}
} // namespace gui_text
