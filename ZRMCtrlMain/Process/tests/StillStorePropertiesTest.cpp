// The still store's "STL_" properties and the label of a capture source.
#include <QVariant>

#include <string>
#include <vector>

#include "MirrorPropertyTest.h"
#include "NonVolatileStorage/SystemVars.h"
#include "ctrlprocess/PropertyTexts.h"
#include "touchscreen/RecordingGuiControl.h"

namespace
{
using Values = std::vector<std::string>;

// Adds nothing to its base; it gives the still store tests their own fixture name.
class StillPropertyTest : public MirrorModelPropertyTest
{
};

TEST_F(StillPropertyTest, EachPropertyBecomesItsStillStoreCommandOrSetting)
{
    // Each row is device, property, value and the leaves expected to be sent. A capture with a
    // non-empty name is followed by a rename, while an empty name sends the capture alone. The
    // kind 1 delete ignores its value, and an unknown STL_ property sends nothing.
    ExpectSends({
        {"12", "STL_Capture", QVariant(QString()), {"CmdType=1", "StillMgr0/Still12/CaptureCmd="}},
        {"12", "STL_Capture", QVariant(QString("Desk")),
         {"CmdType=1", "StillMgr0/Still12/CaptureCmd=", "CmdType=1", "StillMgr0/Still12/RenameCmd=Desk"}},
        {"7", "STL_StoreName", QVariant(QString("Logo")), {"CmdType=1", "StillMgr0/Still7/RenameCmd=Logo"}},
        // Kind 1 deletes every still, whatever still the value names.
        {"1", "STL_StoreDelete", QVariant(55), {"CmdType=1", "StillMgr0/DeleteAllCmd="}},
        {"2", "STL_RecallMode", QVariant(1), {"CmdType=2", "StillMgr0/StillBuf2/RecMode=1"}},
        {"2", "STL_RecallSrcs", QVariant(7), {"CmdType=2", "StillMgr0/StillBuf2/SrcSel=7"}},
        {"2", "STL_Other", QVariant(7), {}},
    });
}

TEST_F(StillPropertyTest, TheCaptureSourceTextNamesOneOfFiveKinds)
{
    // Builds the three leaves of one capture-source command: command type 2, the source type, and
    // the field that names the source.
    auto source = [](const char* type, const std::string& field) {
        return Values{"CmdType=2", std::string("StillMgr0/CapSrc0/SrcType=") + type, "StillMgr0/CapSrc0/" + field};
    };
    // Each value is a space-separated text whose first number picks the kind. Too few numbers
    // (including five for the aux case), numbers out of range, the first numbers 5 and -1, and
    // non-numeric text all send nothing.
    const struct
    {
        const char* value;
        Values sent; // empty: nothing sent
    } rows[] = {
        {"3 5", source("2", "TestPattern=5")},
        {"3 17", {}},
        {"3 0", {}},
        {"3", {}}, // fewer than two numbers
        {"4 2", source("1", "MatteSrc=2")},
        {"4 4", {}},
        {"0 1 1 1", source("0", "XPTInput=19")}, // native card, slot 1, input 1
        {"0 1 1", {}},
        // Output 5 of any card and slot: M/E 1's mix return, its bucket.
        {"1 0 8 5", source("3", "Bkt=37")},
        {"1 3 12 5", source("3", "Bkt=37")},
        {"1 0 8 2", source("3", "Bkt=36")},
        {"1 0 8 8", source("3", "Bkt=38")},
        {"1 0 8 0", source("0", "XPTInput=5")},
        // An aux card's output 3 in slot 12: programme 16, preview 16 + 39.
        {"2 4 12 3 0", {}},
        {"2 4 12 3 0 1", source("3", "Bkt=16")},
        {"2 4 12 3 0 0", source("3", "Bkt=55")},
        {"5 1", {}},
        {"-1 1", {}},
        {"text", {}},
    };
    // Every row writes the same property on device 0, and a failing row prints its value.
    for (const auto& row : rows)
    {
        Write("0", "STL_CaptureSrc", QVariant(QString(row.value)));
        EXPECT_EQ(SentValues(), row.sent) << row.value;
    }
}

TEST_F(StillPropertyTest, AutoAdvanceIsKeptAndEchoedToTheMenu)
{
    // The process-wide auto-advance mode is kept here and set back at the end of the test.
    SystemVars* pVars = GetSystemVars();
    const bool bWas = pVars->GetStillsAutoAdvanceMode();
    // The GUI takes ownership of the recording control, so the test reaches it again through
    // GetControl, cast back to the type that was moved in.
    TouchScreenGUI gui(std::make_unique<RecordingGuiControl>());
    auto* pGui = static_cast<RecordingGuiControl*>(gui.GetControl());
    for (bool bOn : {true, false})
    {
        Write("", "STL_AutoAdvance", QVariant(bOn));
        EXPECT_EQ(pVars->GetStillsAutoAdvanceMode(), bOn);
        EXPECT_EQ(pGui->Value("", "STL_AutoAdvance"), bOn ? "true" : "false");
    }
    // Auto-advance is kept locally and echoed to the menu; no row sends anything to the frame.
    EXPECT_TRUE(SentValues().empty());
    pVars->SetStillsAutoAdvanceMode(bWas);
}

TEST_F(StillPropertyTest, SourceNamesAreLookedUpOnlyInsideTheirTables)
{
    // One crosspoint label and two NAC labels differing only in the last flag; the rows expect
    // them at crosspoint SLOT1_IN0, bucket 16 and bucket 55.
    bus.SetXPTLabel(XPTInput_SLOT1_IN0, std::string("CAM 1"), false);
    bus.SetNACLabel(1, 2, "ISO PGM", false, true);
    bus.SetNACLabel(1, 2, "ISO PVW", false, false);
    // Each lookup reads only the field of its type. Indexes outside a table, negative ones and the
    // unknown type 9 give an empty name.
    const struct
    {
        int type, xpt, pattern, matte, bucket;
        const char* name;
    } rows[] = {
        {SrcType_XPTInput, XPTInput_SLOT1_IN0, 0, 0, 0, "CAM 1"},
        {SrcType_XPTInput, 71, 0, 0, 0, ""},
        {SrcType_XPTInput, -3, 0, 0, 0, ""},
        {SrcType_Matte, 0, 0, 2, 0, "CB-3"},
        {SrcType_Matte, 0, 0, 256, 0, ""}, // not colour background 1 through an 8-bit cut
        {SrcType_Matte, 0, 0, -1, 0, ""},
        {SrcType_TestPattern, 0, 17, 0, 0, ""},
        {SrcType_TestPattern, 0, -1, 0, 0, ""},
        {SrcType_Bucket, 0, 0, 0, 36, "CLN"},
        {SrcType_Bucket, 0, 0, 0, 37, "CLN1"},
        {SrcType_Bucket, 0, 0, 0, 38, "CLN2"},
        {SrcType_Bucket, 0, 0, 0, 16, "ISO PGM"}, // aux card in slot 12, output 3
        {SrcType_Bucket, 0, 0, 0, 55, "ISO PVW"},
        {SrcType_Bucket, 0, 0, 0, 75, ""},
        {SrcType_Bucket, 0, 0, 0, 300, ""},
        {SrcType_Bucket, 0, 0, 0, -1, ""},
        {9, 0, 0, 0, 0, ""},
    };
    for (const auto& row : rows)
    {
        // The name starts as "stale", so the empty-name rows pass only if each lookup clears or
        // overwrites it, and every lookup must answer 0.
        std::string name = "stale";
        EXPECT_EQ(GetStillSourceName(row.type, row.xpt, row.pattern, row.matte, row.bucket, name), 0);
        EXPECT_EQ(name, row.name) << row.type << " " << row.xpt << " " << row.matte << " " << row.bucket;
    }
    std::string patternName;
    // Test pattern 5's name is checked only for being non-empty.
    GetStillSourceName(SrcType_TestPattern, 0, 5, 0, 0, patternName);
    EXPECT_FALSE(patternName.empty());
}
} // namespace
