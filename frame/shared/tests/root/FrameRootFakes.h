// Recording stand-ins for the frame root's tests: settings that log their
// chunk brackets, a command interface that logs its actions and which card's
// child it was asked for (it hands out none), and document helpers.
#pragma once

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <string>
#include <vector>

#include "root/FrameHandler.h"
#include "source/SourceFakes.h" // CmdLine, Doc
#include "xml/FrameXMLData.h"

struct ChunkLoggingSettings : FrameSettings
{
    eSysErrors StartChunk() override
    {
        calls.push_back("StartChunk");
        return eERR_OK;
    }
    eSysErrors FinishChunk() override
    {
        calls.push_back("FinishChunk");
        return eERR_OK;
    }
    std::vector<std::string> calls;
};

#define ROOT_FAKE_PARAM_One
#define ROOT_FAKE_PARAM_Table unsigned char index
#define ROOT_FAKE_SUFFIX_One
#define ROOT_FAKE_SUFFIX_Table +std::to_string(index)

struct RecordingFrameCmd : FrameCmdIF
{
    eSysErrors SetNativeFormat(const std::string& name) override { return Log("SetNativeFormat " + name); }
    eSysErrors SaveSettings(const char* fileName) override
    {
        return Log(std::string("SaveSettings ") + (fileName ? fileName : "(null)"));
    }
    eSysErrors SaveLastUISettings(UserInterface*, FrameDataStorage&) override { return Log("SaveLastUISettings"); }
    eSysErrors Install(std::string what) override { return Log("Install " + what); }
    eSysErrors Reset(eResetType type) override { return Log("Reset " + std::to_string(type)); }
    eSysErrors ShutDown() override { return Log("ShutDown"); }
    eSysErrors SetFrameDelay(unsigned char delay, bool enable) override
    {
        return Log("SetFrameDelay " + std::to_string(delay) + " " + std::to_string(enable));
    }
#define ROOT_FAKE_CMD_CHILD(K, shape, n)                                                                          \
    K##CmdIF* Get##K##CmdIF(ROOT_FAKE_PARAM_##shape) override                                                     \
    {                                                                                                             \
        children.push_back(std::string(#K) ROOT_FAKE_SUFFIX_##shape);                                             \
        return nullptr;                                                                                           \
    }
    FRAME_CHILDREN(ROOT_FAKE_CMD_CHILD)
#undef ROOT_FAKE_CMD_CHILD

    eSysErrors Log(const std::string& call)
    {
        calls.push_back(call);
        return eERR_OK;
    }
    std::vector<std::string> calls;    // the actions
    std::vector<std::string> children; // the card children asked for
};

// The document as text on one line.
inline std::string Flat(FrameDataStorage& doc)
{
    std::string s;
    doc.GetXMLString(s, true, false);
    std::erase(s, '\n');
    return s;
}

// What an XML writer writes into a fresh document.
inline std::string Written(XMLIF& writer, eXMLQueryType type, bool bRecurse)
{
    eSysErrors e = eERR_OK;
    FrameXMLData doc(nullptr, &e);
    writer.ToXML(doc, type, bRecurse);
    return Flat(doc);
}

// The parsed answer: exactly one root, "Frame" with "Num" 0, "CmdType" 4
// first and "Resp" last; gives the "Resp" value.
inline int CheckAnswer(FrameDataStorage& resp)
{
    // The cursor is back at the top: a value added now lands outside "Frame".
    EXPECT_EQ(resp.SelectSection(eFrameSettings, 0), eERR_OK);
    resp.UnSelectSection(eFrameSettings, 0);
    pugi::xml_document doc;
    const std::string text = Flat(resp);
    EXPECT_TRUE(doc.load_string(text.c_str())) << text;
    int roots = 0;
    for (pugi::xml_node n = doc.first_child(); n; n = n.next_sibling())
        roots += n.type() == pugi::node_element ? 1 : 0;
    EXPECT_EQ(roots, 1) << text;
    pugi::xml_node root = doc.document_element();
    EXPECT_STREQ(root.name(), "Frame") << text;
    EXPECT_STREQ(root.attribute("Num").value(), "0") << text;
    EXPECT_STREQ(root.first_child().name(), "CmdType") << text;
    EXPECT_STREQ(root.first_child().child_value(), "4") << text;
    EXPECT_STREQ(root.last_child().name(), "Resp") << text;
    return root.last_child().text().as_int(12345);
}
