// Arbitrary bytes as a received document: parse, walk a few sections and run
// every typed read, the header reads and the text output.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Log.h"
#include "xml/FrameXMLData.h"

namespace
{
// Each label in this list is read with every typed getter, whatever type the document really holds
// under it.
const eDataLabel kValues[] = {eHPos,       eVPos,       eFrameXMLType, eQueryType,  eQueryRecursive,
                              eNameTag,    eIPAddressTag, eTestUINT8,  eTestINT32,  eTestFloat,
                              eTestDouble, eTestString, eRectTag,      eRespSysErrorsData};

// Results are discarded: the reads only have to survive any text, and u32 is shared by the plain,
// hex and address reads.
void ReadAll(FrameXMLData& doc)
{
    for (eDataLabel label : kValues)
    {
        UINT8 u8 = 0;
        INT8 i8 = 0;
        UINT16 u16 = 0;
        INT16 i16 = 0;
        UINT32 u32 = 0;
        INT32 i32 = 0;
        float f = 0;
        double d = 0;
        doc.GetUINT8(label, &u8, true, 1, 100, 7);
        doc.GetINT8(label, &i8, true, -10, 10, 0);
        doc.GetUINT16(label, &u16, true, 1, 1000, 7);
        doc.GetINT16(label, &i16, true, -100, 100, 0);
        doc.GetUINT32(label, &u32, true, 1, 100000, 7);
        doc.GetUINT32HEX(label, &u32, true, 0, 0xFFFF, 1);
        doc.GetINT32(label, &i32, true, -5, 5, 0);
        doc.GetFloat(label, &f, true, -1.0f, 1.0f, 0.5f);
        doc.GetDouble(label, &d, true, -1.0, 1.0, 0.5);
        Mode mode = static_cast<Mode>(0);
        doc.GetMode(label, &mode, true, static_cast<Mode>(0), static_cast<Mode>(1), static_cast<Mode>(0));
        eSysErrors e = eERR_OK;
        doc.GetString(label, &e);
        doc.GetStringAllowSpaces(label, &e);
        doc.GetIPAddr(label, &u32);
        doc.Exist(label);
    }
    eXMLDataType type = XML_NOT_USED;
    doc.GetXMLType(&type);
    eXMLQueryType query = XML_QUERY_NONE;
    eXMLQueryType child = XML_QUERY_NONE;
    bool bRecursive = false;
    doc.GetQueryType(&query, &bRecursive);
    ReadQueryType(doc, XML_QUERY_NONE, &query, &child);
    std::string text;
    doc.GetXMLString(text, false, true);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A function static, so the empty log sink is installed once, through the comma expression, on
    // the first input.
    static const bool bQuiet = (SetLogSink([](const LogLine&) {}), true);
    (void)bQuiet;

    // Copied into a string for its terminator; the document is built from c_str, so the parse sees
    // only the bytes before any embedded NUL.
    const std::string input(reinterpret_cast<const char*>(data), size);
    eSysErrors e = eERR_OK;
    FrameXMLData doc(input.c_str(), &e);
    std::string text;
    // Written out once before any reads, with a different pair of flags from the final output.
    doc.GetXMLString(text, true, false);
    ReadAll(doc);
    // Without a frame-settings section there is nothing further to walk.
    if (doc.SelectSection(eFrameSettings, 0) != eERR_OK)
        return 0;
    ReadAll(doc);
    // The largest UINT32 probes an instance number far past anything a document holds.
    for (UINT32 instance : {0u, 1u, 2u, 4294967295u})
    {
        if (doc.SelectSection(eRectTag, instance) != eERR_OK)
            continue;
        ReadAll(doc);
        if (doc.SelectSection(eTestSection, instance) == eERR_OK)
        {
            ReadAll(doc);
            // Sections are unselected in the reverse order of their selection, inner before outer.
            doc.UnSelectSection(eTestSection, instance);
        }
        doc.UnSelectSection(eRectTag, instance);
    }
    // A change after the reads, then the same reads again.
    doc.AddINT32(eHPos, 1, true);
    // Run after the add, so the delete meets a document that has just been changed.
    doc.DeleteEmptySection(eRectTag, 0);
    ReadAll(doc);
    doc.GetXMLString(text, true, true);
    return 0;
}
