// A card made only from lists: one child, a table of children and a child
// handler held by pointer, all of the test entity's child family.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "cmd/CmdMgr.h"
#include "cmd/MemoryConsole.h"
#include "entity/EntityFields.h"
#include "entity/TestEntity.h"
#include "xml/FrameXMLData.h"

namespace
{

using TestChildFamily = entity::Family<TestChildXMLIF, TestChildSetIF, TestChildGetIF, TestChildSetStatusIF,
                                       TestChildGetStatusIF, TestChildCmdIF, TestChildSettings, TestChildStatus,
                                       TestChildHandler>;

// One unchecked UINT8 field at label eTestUINT8, held in m_Small and reached through SetSmall and
// GetSmall.
#define CARD_FIELDS(X) X(Plain, eTestUINT8, UINT8, m_Small, SetSmall, GetSmall, 4, Unchecked)

// One row of each child kind: a single child numbered 7, a table of three children numbered from
// 0, and a held child numbered 9 whose handler is reached through m_SpareHandler. Each row also
// names the accessors that every interface below gets.
#define CARD_CHILDREN(C)                                                                                        \
    C(One, TestChildFamily, m_Main, 7, eTestSection2, GetMainXMLIF, GetMainSetIF, GetMainGetIF,                \
      GetMainSetStatusIF, GetMainGetStatusIF, GetMainCmdIF, "MAIN")                                             \
    C(Table, TestChildFamily, m_vRow, 3, eTestSection2, GetRowXMLIF, GetRowSetIF, GetRowGetIF,                 \
      GetRowSetStatusIF, GetRowGetStatusIF, GetRowCmdIF, "ROW")                                                 \
    C(Held, TestChildFamily, m_Spare, 9, eTestSection2, GetSpareXMLIF, GetSpareSetIF, GetSpareGetIF,           \
      GetSpareSetStatusIF, GetSpareGetStatusIF, GetSpareCmdIF, "SPARE")

// Each interface expands the same child list through its own macro, so a row added to
// CARD_CHILDREN gives every interface its matching accessor.
class CardXMLIF : public XMLIF
{
public:
    CARD_CHILDREN(ENTITY_CHILD_XML_IF)
};
class CardSetIF
{
public:
    virtual ~CardSetIF() = default;
    CARD_CHILDREN(ENTITY_CHILD_SET_IF)
    CARD_FIELDS(ENTITY_SET_IF)
};
class CardGetIF
{
public:
    virtual ~CardGetIF() = default;
    CARD_CHILDREN(ENTITY_CHILD_GET_IF)
    CARD_FIELDS(ENTITY_GET_IF)
};
class CardSetStatusIF
{
public:
    virtual ~CardSetStatusIF() = default;
    CARD_CHILDREN(ENTITY_CHILD_SET_STATUS_IF)
};
class CardGetStatusIF
{
public:
    virtual ~CardGetStatusIF() = default;
    CARD_CHILDREN(ENTITY_CHILD_GET_STATUS_IF)
};
class CardCmdIF
{
public:
    virtual ~CardCmdIF() = default;
    CARD_CHILDREN(ENTITY_CHILD_CMD_IF)
};

class CardSettings : public entity::EntitySettings<CardSettings, CardXMLIF, CardSetIF, CardGetIF>
{
public:
    static constexpr eDataLabel kLabel = eTestSection;
    // The defaults are applied when the card is made; tests that need only the values they set
    // call UnSetAll first.
    CardSettings() { ApplyDefaults(); }
    ENTITY_FIELDS(CardSettings, CARD_FIELDS)
    ENTITY_SETTINGS_CHILDREN(CardSettings, CARD_CHILDREN)
};
class CardStatus : public entity::EntityStatus<CardStatus, CardXMLIF, CardSetStatusIF, CardGetStatusIF>
{
public:
    static constexpr eDataLabel kLabel = eTestSection;
    ENTITY_STATUS_CHILDREN(CardStatus, CARD_CHILDREN)
};
class CardHandler : public entity::EntityHandler<CardHandler, CardSettings, CardStatus, CardCmdIF>
{
public:
    static constexpr eDataLabel kLabel = eTestSection;
    ENTITY_HANDLER_CHILDREN(CardHandler, CARD_CHILDREN)
    using EntityHandler::RouteCmd;
};

std::unique_ptr<FrameXMLData> Doc(const std::string& text)
{
    // Starting at eERR_FAILED means the check below passes only if the constructor writes eERR_OK.
    eSysErrors e = eERR_FAILED;
    auto doc = std::make_unique<FrameXMLData>(text.c_str(), &e);
    EXPECT_EQ(e, eERR_OK);
    return doc;
}

// The commands a child receives, for routing.
struct Pulses : CardCmdIF, TestChildCmdIF
{
    TestChildCmdIF* GetMainCmdIF() override { return this; }
    // The table has three rows, so indices from 3 upward get no interface.
    TestChildCmdIF* GetRowCmdIF(unsigned char n) override { return n < 3 ? this : nullptr; }
    TestChildCmdIF* GetSpareCmdIF() override { return this; }
    // The comma operator counts the pulse and then returns eERR_OK.
    eSysErrors Pulse() override { return ++count, eERR_OK; }
    int count = 0;
};

TEST(ListedCard, ChildrenAreMadeNumberedAndReachedByIndex)
{
    CardSettings card;
    EXPECT_EQ(card.m_MainSettings.m_num, 7);
    for (UINT8 i = 0; i < 3; ++i)
        EXPECT_EQ(card.m_vRowSettings[i].m_num, i);
    EXPECT_EQ(card.GetRowSetIF(2), &card.m_vRowSettings[2]);
    // Index 3 is one past the table's three rows, and 255 is far past them; both get null instead
    // of an element.
    EXPECT_EQ(card.GetRowSetIF(3), nullptr);
    EXPECT_EQ(card.GetRowXMLIF(255), nullptr);
    EXPECT_EQ(card.GetSpareGetIF(), &card.m_SpareSettings);

    FrameXMLData out(nullptr, nullptr);
    card.UnSetAll();
    card.m_vRowSettings[1].SetUINT16(11);
    card.m_SpareSettings.SetText("s");
    card.SetSmall(2);
    EXPECT_EQ(card.ToXML(out, XML_QUERY_SETTINGS, true), eERR_OK);
    std::string text;
    // With the third flag false the text has no indentation, though every line still ends with a
    // newline.
    out.GetXMLString(text, true, false);
    // The card's own field comes first, then children in list order. The main child (7) and rows 0
    // and 2 have nothing set and write nothing, and the card section itself is numbered 0.
    EXPECT_EQ(text, "<TestSection Num=\"0\">\n<TestUINT8>2</TestUINT8>\n"
                    "<TestSection2 Num=\"1\">\n<TestUINT16>11</TestUINT16>\n</TestSection2>\n"
                    "<TestSection2 Num=\"9\">\n<TestString>s</TestString>\n</TestSection2>\n"
                    "</TestSection>\n");
}

TEST(ListedCard, HandlerPassesByAHeldChildUntilItIsMade)
{
    auto doc = Doc("<Frame Num=\"0\"><TestSection Num=\"0\"><TestUINT8>3</TestUINT8>"
                   "<TestSection2 Num=\"2\"><TestUINT16>22</TestUINT16></TestSection2>"
                   "<TestSection2 Num=\"9\"><TestUINT16>99</TestUINT16></TestSection2></TestSection></Frame>");
    ASSERT_EQ(doc->SelectSection(eFrameSettings, 0), eERR_OK);
    CardSettings target;
    CardHandler handler;
    // A new handler has no handler for the held child, so that child is skipped while its table
    // siblings are read.
    EXPECT_EQ(handler.m_SpareHandler, nullptr);
    EXPECT_EQ(handler.ProcessXMLSettings(*doc, &target, nullptr), eERR_OK);
    EXPECT_EQ(target.GetSmall(), 3);
    EXPECT_EQ(target.m_vRowSettings[2].GetUINT16(), 22);
    EXPECT_EQ(target.m_SpareSettings.GetUINT16(), 7); // its default: no handler read it

    handler.m_SpareHandler = std::make_unique<TestChildHandler>(9);
    // Once a handler numbered 9 is held, the same message reaches the held child and applies 99.
    EXPECT_EQ(handler.ProcessXMLSettings(*doc, &target, nullptr), eERR_OK);
    EXPECT_EQ(target.m_SpareSettings.GetUINT16(), 99);
}

TEST(ListedCard, RoutingToATableAndAHeldChild)
{
    CardSettings settings;
    CardStatus status;
    Pulses cmds;
    CardHandler handler;
    MemoryConsole console;
    char line[] = "TP --pulse";
    char* argv[kMaxCmdArgs + 1] = {};
    int argc = 0;
    // Splits the line into argc and argv for the Command.
    getArgs(line, &argc, argv);
    eSysErrors made = eERR_FAILED;
    Command cmd(eCMD_FRAME_DEBUG_TP, argc, argv, console.ui.get(), &made);
    // Children lists the rows in CARD_CHILDREN order, so element 1 is the table and element 2 the
    // held child.
    const auto rows = CardHandler::Children();
    auto route = [&](const auto& row, size_t index) {
        return handler.RouteCmd(row, &cmd, &cmds, &settings, &settings, &settings, &status, &status, &status,
                                index);
    };
    EXPECT_EQ(route(std::get<1>(rows), 2), eERR_OK);
    // Index 3 lies past the three table rows and is refused before any pulse is sent.
    EXPECT_EQ(route(std::get<1>(rows), 3), eERR_OUT_OF_RANGE);
    // The held child has no handler yet, so routing to it is refused.
    EXPECT_EQ(route(std::get<2>(rows), 0), eERR_NO_IMPLEMENTOR);
    handler.m_SpareHandler = std::make_unique<TestChildHandler>(9);
    EXPECT_EQ(route(std::get<2>(rows), 0), eERR_OK);
    // Only the table row 2 route and the route after the held handler was set reached Pulse.
    EXPECT_EQ(cmds.count, 2);
}
} // namespace
