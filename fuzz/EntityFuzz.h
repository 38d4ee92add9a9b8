// What the fuzz targets of the model's entities share: arbitrary bytes as a
// received frame document, handed to an entity's handler as settings (both
// sides and each side alone), as a query (as the request asks, and for
// everything) and as commands, first at the top of the document and again
// inside its "Frame" settings; then the records written out again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Log.h"
#include "xml/FrameXMLData.h"

namespace entity_fuzz
{
// The log says what every bad input does: keep it quiet.
inline void QuietLog()
{
    static const bool bQuiet = (SetLogSink([](const LogLine&) {}), true);
    (void)bQuiet;
}

template <class Handler, class Settings, class Status, class Cmd>
void HandOn(FrameXMLData& doc, Handler& handler, Settings& settings, Status& status, Cmd& cmd)
{
    handler.ProcessXMLSettings(doc, &settings, &status);
    handler.ProcessXMLSettings(doc, &settings, nullptr);
    handler.ProcessXMLSettings(doc, nullptr, &status);
    eSysErrors e = eERR_OK;
    FrameXMLData answer(nullptr, &e);
    handler.ProcessXMLQuery(doc, answer, &settings, &status, XML_QUERY_NONE);
    handler.ProcessXMLQuery(doc, answer, nullptr, &status, XML_QUERY_ALL);
    handler.ProcessXMLCommand(doc, &cmd);
    std::string text;
    answer.GetXMLString(text, true, false);
}

// The bytes as a document, handed on at its top and inside "Frame".
template <class Handler, class Settings, class Status, class Cmd>
void ApplyDocument(const uint8_t* data, size_t size, Handler& handler, Settings& settings, Status& status,
                   Cmd& cmd)
{
    QuietLog();
    const std::string input(reinterpret_cast<const char*>(data), size);
    eSysErrors e = eERR_OK;
    FrameXMLData doc(input.c_str(), &e);
    HandOn(doc, handler, settings, status, cmd);
    if (doc.SelectSection(eFrameSettings, 0) == eERR_OK)
    {
        HandOn(doc, handler, settings, status, cmd);
        doc.UnSelectSection(eFrameSettings, 0);
    }
}

// Whatever was read is written out again, in full.
template <class Settings, class Status>
void WriteOut(Settings& settings, Status& status)
{
    eSysErrors e = eERR_OK;
    FrameXMLData out(nullptr, &e);
    settings.ToXML(out, XML_QUERY_ALL, true);
    status.ToXML(out, XML_QUERY_ALL, true);
    std::string text;
    out.GetXMLString(text, true, true);
}
} // namespace entity_fuzz
