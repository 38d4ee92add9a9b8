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
    for (const QChar c : text)
    {
        const char16_t u = c.unicode();
        if (u == 0)
            return false;
        if (u >= 0x80)
        {
            out.resize(start);
            const QByteArray utf8 = text.toUtf8();
            const std::size_t n = std::strlen(utf8.constData());
            out.append(utf8.constData(), n);
            return n == static_cast<std::size_t>(utf8.size());
        }
        out += static_cast<char>(u);
    }
    return true;
}
} // namespace

void AppendText(std::string& out, QStringView text)
{
    AppendUpToNul(out, text);
}

void AppendQuoted(std::string& out, QStringView text)
{
    out += '"';
    if (AppendUpToNul(out, text))
        out += '"';
}
} // namespace gui_text
