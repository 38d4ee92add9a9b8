#include "GuiText.h"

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
} // namespace gui_text
