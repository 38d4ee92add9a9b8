// Crosspoint and aux-output names with their defaults in both variants and
// their notices, the labels of bus elements, and the menu's crosspoint strings.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "BusTestSupport.h"
#include "video/VideoFormatDefs.h"

using bustest::BusFixture;
using bustest::Crosspoint;
using bustest::NoFrame;

namespace
{
using Strings = std::vector<std::string>;

// One expectation for GetDefaultXPTLabel: the module type a slot holds, the crosspoint number
// (cast to XPTInput) and the name that must come back. The same number can read differently by
// card type; for example, 3 on a native card gives "N2-5" and on a universal card gives "U2-1".
struct DefaultNameRow
{
    ModuleType eModule;
    int iXPT;
    const char* szName;
};

// Names are not unique: 36 and 18 both give "U5-1", and 61 and 69 both give "CLN1". Numbers the
// router has no name for, such as 71 and 99, read "----".
const DefaultNameRow kDefaultNames[] = {
    {Native_Input_Module, 19, "N1-1"},     {Native_Input_Module, 67, "N1-8"},    {Universal_Input_Module, 43, "N1-5"},
    {Native_Input_Module, 3, "N2-5"},      {Universal_Input_Module, 3, "U2-1"},  {Universal_Input_Module, 11, "U2-2"},
    {Universal_Input_Module, 33, "N2-6"},  {Universal_Input_Module, 21, "N2-1"}, {Unknown_Module, 9, "U3-1"},
    {Native_Input_Module, 9, "N3-5"},      {Universal_Input_Module, 1, "N3-6"},  {Universal_Input_Module, 62, "U4-2"},
    {Native_Input_Module, 52, "N4-8"},     {Native_Input_Module, 36, "U5-1"},    {Native_Input_Module, 18, "U5-1"},
    {Native_Input_Module, 38, "U6-2"},     {Native_Input_Module, 12, "U7-2"},    {Native_Input_Module, 4, "9-0"},
    {Native_Input_Module, 24, "10-3"},     {Native_Input_Module, 50, "TQ1"},     {Native_Input_Module, 70, "TQ4"},
    {System_Module, 35, "SB-1"},           {Native_Input_Module, 65, "SB-4"},    {Native_Input_Module, 5, "PGM"},
    {Native_Input_Module, 7, "PVW"},       {Native_Input_Module, 17, "CLN"},     {Native_Input_Module, 53, "PGM1"},
    {Native_Input_Module, 57, "PVW1"},     {Native_Input_Module, 61, "CLN1"},    {Native_Input_Module, 69, "CLN1"},
    {Native_Input_Module, 29, "PGM2"},     {Native_Input_Module, 37, "PVW2"},    {Native_Input_Module, 41, "CLN2"},
    {Native_Input_Module, 45, "CLN2"},     {Native_Input_Module, 71, "----"},    {Native_Input_Module, 99, "----"},
};

TEST(BusDefaultNames, ByCrosspointAndCard)
{
    for (const DefaultNameRow& row : kDefaultNames)
    {
        // Seeded with "?" so that a call which left the string untouched fails the match instead
        // of passing on an empty default.
        std::string name = "?";
        GetDefaultXPTLabel(row.eModule, static_cast<XPTInput>(row.iXPT), name);
        // The crosspoint and module numbers are streamed so that a failing row of the table can be
        // found.
        EXPECT_EQ(name, row.szName) << row.iXPT << " on " << row.eModule;
    }
}

struct AuxNameRow
{
    // Selects the product variant the row belongs to; rows of the other variant are skipped in the
    // loop below.
    bool bTessaro;
    ModuleType eType;
    // Zero-based index of the output card; together with eType it chooses the slot passed to
    // GetAuxCardLabel.
    int iCard;
    int iOut;
    const char* szPGM;
    const char* szPVW;
};

// In the first variant every output reads "AUX n" / "AUX Pn". In the bTessaro variant, mixer and
// universal card outputs read "PGM s-o" / "PVW s-o" with the slot and the one-based output. For
// example, card 1 output 1 sits in slot 12 and gives "PGM 12-2". Universal card 0 and the aux
// output card keep "AUX 23".
const AuxNameRow kAuxNames[] = {
    {false, Crosspoint_Mixer_Module, 0, 0, "AUX 1", "AUX P1"},
    {false, Crosspoint_Mixer_Module, 0, 5, "AUX 6", "AUX P6"},
    {false, Aux_Output_Module, 0, 0, "AUX 23", "AUX P23"},
    {false, Aux_Output_Module, 1, 7, "AUX 22", "AUX P22"},
    {false, Aux_Output_Module, 2, 0, "AUX 7", "AUX P7"},
    {false, Universal_Output_Module, 2, 0, "AUX 7", "AUX P7"},
    {false, Universal_Output_Module, 1, 1, "AUX 16", "AUX P16"},
    {false, Universal_Output_Module, 0, 1, "AUX 24", "AUX P24"},
    {true, Crosspoint_Mixer_Module, 0, 0, "PGM 8-1", "PVW 8-1"},
    {true, Crosspoint_Mixer_Module, 0, 5, "PGM 8-6", "PVW 8-6"},
    {true, Universal_Output_Module, 1, 1, "PGM 12-2", "PVW 12-2"},
    {true, Universal_Output_Module, 2, 0, "PGM 13-1", "PVW 13-1"},
    {true, Universal_Output_Module, 0, 0, "AUX 23", "AUX P23"},
    {true, Aux_Output_Module, 0, 0, "AUX 23", "AUX P23"},
};

TEST_F(BusFixture, DefaultNamesOfBothVariants)
{
    // Each pass builds a fresh translator inside its own ScopedProductSettings, so the defaults
    // are the ones that variant starts with.
    for (bool bTessaro : {false, true})
    {
        ScopedProductSettings variant(bTessaro, 0);
        auto t = Make();
        for (const AuxNameRow& row : kAuxNames)
        {
            if (row.bTessaro != bTessaro)
                continue;
            // Mixer rows always sit in slot 8; cards sit in slot 11 plus the card index, so card 2
            // gives slot 13.
            const auto slot = static_cast<SlotNumber>(row.eType == Crosspoint_Mixer_Module ? 8 : 11 + row.iCard);
            const auto out = static_cast<unsigned char>(row.iOut);
            std::string pgm, pvw;
            // The last argument picks the name: true asks for the program name, false for the
            // preview name.
            EXPECT_EQ(t->GetAuxCardLabel(slot, row.eType, out, pgm, true), eERR_OK);
            EXPECT_EQ(t->GetAuxCardLabel(slot, row.eType, out, pvw, false), eERR_OK);
            EXPECT_EQ(pgm, row.szPGM) << bTessaro << " " << row.eType << " " << row.iCard << " " << row.iOut;
            EXPECT_EQ(pvw, row.szPVW) << bTessaro << " " << row.eType << " " << row.iCard << " " << row.iOut;
        }
        // Slots 3 and 4 of the variant start with universal cards.
        std::string name;
        t->GetXPTLabel(XPTInput_SLOT3_IN4, name);
        // The same crosspoint reads as a universal-card name only when the variant starts slot 3
        // with a universal card.
        EXPECT_EQ(name, bTessaro ? "U3-1" : "N3-5");
        EXPECT_EQ(t->GetLastKnownModule(SlotNum_4), bTessaro ? Universal_Input_Module : Native_Input_Module);
    }
    // Building the defaults in either variant announces nothing.
    EXPECT_TRUE(Notices().empty());
}

TEST_F(BusFixture, EachAuxButtonStartsOnTheOutputNamedAfterIt)
{
    auto t = Make();
    // Walks every aux button, 0 to kAuxButtons - 1.
    for (int aux = 0; aux < BusTranslator::kAuxButtons; ++aux)
    {
        CtrlAuxOutElement target;
        ASSERT_EQ(t->GetAuxOutInfo(aux, &target), eERR_OK);
        // Every default target is a frame program output, never a preview one.
        EXPECT_EQ(target.eOutType, AUX_SRC_TYPE_FRAME) << aux;
        EXPECT_TRUE(IsRealAuxTarget(target)) << aux;
        std::string name;
        EXPECT_EQ(t->GetAuxCardLabel(target.eSlotNum, target.eModuleType, static_cast<unsigned char>(target.uiIndex),
                                     name, true),
                  eERR_OK);
        // The target's program name carries the button's one-based number, so button 0 lands on
        // "AUX 1".
        EXPECT_EQ(name, "AUX " + std::to_string(aux + 1));
    }
}

TEST_F(BusFixture, RenamingACrosspointRedrawsItsButtonsThenAnnouncesTheName)
{
    auto t = Make();
    // Storing the name the crosspoint already has is not announced at all.
    EXPECT_EQ(t->SetXPTLabel(XPTInput_SLOT1_IN0, "N1-1", true), eERR_OK);
    EXPECT_TRUE(Notices().empty());
    EXPECT_EQ(t->SetXPTLabel(XPTInput_SLOT1_IN0, "Camera 1", true), eERR_OK);
    // The new name first redraws buttons 1 to 8, each with its own notice, and only then announces
    // the name under type 19, the crosspoint number of SLOT1_IN0.
    EXPECT_EQ(Notices(), (Strings{"BusXPTInIndex=1", "BusXPTInIndex=2", "BusXPTInIndex=3", "BusXPTInIndex=4",
                                  "BusXPTInIndex=5", "BusXPTInIndex=6", "BusXPTInIndex=7", "BusXPTInIndex=8",
                                  "BusNameType=19 BusName=Camera 1"}));
    // With the announce flag false the name is stored but nothing is sent.
    EXPECT_EQ(t->SetXPTLabel(XPTInput_SLOT1_IN1, "quiet", false), eERR_OK);
    EXPECT_TRUE(Notices().empty());
    std::string name;
    t->GetXPTLabel(XPTInput_SLOT1_IN1, name);
    EXPECT_EQ(name, "quiet");

    // The test input and a negative crosspoint are accepted with eERR_OK but store and announce
    // nothing. A null label clears the stored name to empty.
    EXPECT_EQ(t->SetXPTLabel(XPTInput_TEST_IN, "test", true), eERR_OK);
    EXPECT_EQ(t->SetXPTLabel(static_cast<XPTInput>(-1), "neg", true), eERR_OK);
    EXPECT_EQ(t->SetXPTLabel(XPTInput_SLOT1_IN2, static_cast<const char*>(nullptr), false), eERR_OK);
    EXPECT_TRUE(Notices().empty());
    name = "kept";
    // For the test input GetXPTLabel leaves the caller's string as it was.
    t->GetXPTLabel(XPTInput_TEST_IN, name);
    EXPECT_EQ(name, "kept");
    t->GetXPTLabel(XPTInput_SLOT1_IN2, name);
    EXPECT_EQ(name, "");
}

TEST_F(BusFixture, TriggerUpdateAnnouncesButtonsThenEveryName)
{
    auto t = Make();
    // One call announces buttons 0 to 20 and then the names of crosspoints 0 to 70, in that order.
    EXPECT_EQ(t->TriggerUpdate(), eERR_OK);
    const Strings notices = Notices();
    // 21 button notices plus 71 name notices; the name notices begin at index 21.
    ASSERT_EQ(notices.size(), 21u + 71u);
    EXPECT_EQ(notices.front(), "BusXPTInIndex=0");
    EXPECT_EQ(notices[20], "BusXPTInIndex=20");
    EXPECT_EQ(notices[21], "BusNameType=0 BusName=9-2");
    EXPECT_EQ(notices.back(), "BusNameType=70 BusName=TQ4");
    NoFrame none;
    // While NoFrame is in scope the call still answers eERR_OK.
    EXPECT_EQ(t->TriggerUpdate(), eERR_OK);
}

TEST_F(BusFixture, AuxNamesOutsideTheirTablesAndTheirNotices)
{
    auto t = Make();
    std::string text = "x";
    // Each index here lies outside its table: universal card output 2, aux card output 8, aux card
    // 3 and mixer aux 6. Each read answers an empty string.
    t->GetUOCLabel(0, 2, text, true);
    EXPECT_EQ(text, "");
    text = "x";
    t->GetNACLabel(0, 8, text, true);
    EXPECT_EQ(text, "");
    text = "x";
    t->GetNACLabel(3, 0, text, false);
    EXPECT_EQ(text, "");
    text = "x";
    t->GetMEAuxLabel(6, text, true);
    EXPECT_EQ(text, "");
    // Stores and the table init on those indexes do nothing, so no notice follows.
    t->SetUOCLabel(0, 2, "no", true, true);
    t->SetNACLabel(3, 0, "no", true, true);
    t->SetMEAuxLabel(6, "no", true, true);
    t->InitNACNameTable(0, 8, true);
    EXPECT_TRUE(Notices().empty());

    t->SetMEAuxLabel(5, "Rec", true, true);
    // The fifth argument false writes the preview name, which is announced as BusPvwName instead
    // of BusName.
    t->SetNACLabel(2, 3, "Mon", true, false);
    t->SetUOCLabel(0, 1, "Stream", true, true);
    // The second identical store is not announced again, so Stream appears only once below.
    t->SetUOCLabel(0, 1, "Stream", true, true);
    // Notices follow the format "Slot#s(SlotModuleType#m(Output#o(...)))". The aux card index maps
    // to slot 11 plus the index, and mixer outputs map to slot 8.
    EXPECT_EQ(Notices(), (Strings{"Slot#8(SlotModuleType#0(Output#5(BusName=Rec)))",
                                  "Slot#13(SlotModuleType#4(Output#3(BusPvwName=Mon)))",
                                  "Slot#11(SlotModuleType#3(Output#1(BusName=Stream)))"}));
    // Back to the defaults: only what changed is announced.
    t->InitAllAuxNameTable(true);
    // The reset announces the aux output card first, then the universal card, then the mixer. This
    // is not the order in which the names were set.
    EXPECT_EQ(Notices(), (Strings{"Slot#13(SlotModuleType#4(Output#3(BusPvwName=AUX P10)))",
                                  "Slot#11(SlotModuleType#3(Output#1(BusName=AUX 24)))",
                                  "Slot#8(SlotModuleType#0(Output#5(BusName=AUX 6)))"}));

    text = "kept";
    // An input card type is not an aux card, so the call answers eERR_NOT_FOUND and leaves the
    // string untouched.
    EXPECT_EQ(t->GetAuxCardLabel(SlotNum_5, Native_Input_Module, 0, text, true), eERR_NOT_FOUND);
    EXPECT_EQ(text, "kept");
    // By contrast, an aux output card in slot 10 answers eERR_OK with an empty name.
    EXPECT_EQ(t->GetAuxCardLabel(SlotNum_10, Aux_Output_Module, 0, text, true), eERR_OK);
    EXPECT_EQ(text, "");
}

TEST(BusLabelTables, TestPatternsBucketsAndColourBackgrounds)
{
    // Index 0 reads empty; indexes 1 to 16 are the four-letter pattern names.
    const char* const patterns[] = {"",     "HRMP", "VRMP", "BARS", "GRD1", "GRD2", "BRST", "75CB", "GRAY",
                                    "GRY1", "GRY2", "SMPT", "WHT",  "BLK",  "WSH",  "WSV",  "WSHV"};
    for (int i = 0; i < 17; ++i)
    {
        std::string label = "?";
        BusTranslator::GetTPLabel(static_cast<eTestPattern>(i), label);
        EXPECT_EQ(label, patterns[i]) << i;
    }
    // Any index past the table, or negative, reads empty.
    for (int i : {17, -1, 1000})
    {
        std::string label = "?";
        BusTranslator::GetTPLabel(static_cast<eTestPattern>(i), label);
        EXPECT_EQ(label, "") << i;
    }
    // Only buckets 36 to 38 carry names; every other bucket reads empty.
    const std::pair<unsigned short, const char*> buckets[] = {{36, "CLN"}, {37, "CLN1"}, {38, "CLN2"},
                                                              {0, ""},     {39, ""},     {74, ""}};
    for (const auto& [bucket, name] : buckets)
    {
        std::string label = "?";
        BusTranslator::GetSrcBucketLabel(bucket, label);
        EXPECT_EQ(label, name) << bucket;
    }
    // Backgrounds 0 to 3 read CB-1 to CB-4; any other index, up to 255, reads "CB-X".
    const std::pair<unsigned char, const char*> backgrounds[] = {{0, "CB-1"}, {3, "CB-4"}, {4, "CB-X"}, {255, "CB-X"}};
    for (const auto& [index, name] : backgrounds)
    {
        std::string label;
        BusTranslator::GetColorBGLabel(index, label);
        EXPECT_EQ(label, name) << static_cast<int>(index);
    }
}

// The colour backgrounds of the live settings, set for a test and restored.
class ColourBackgrounds
{
public:
    // Holds a reference to the live colour bucket settings and copies the first five entries, so
    // that the destructor can put them back for the next test.
    explicit ColourBackgrounds(FrameSettings& settings) : m_colors(settings.m_BucketsSettings.m_ColorBucketsSettings)
    {
        for (size_t i = 0; i < 5; ++i)
            m_saved[i] = m_colors.m_vColorSettings[i];
    }
    ~ColourBackgrounds()
    {
        for (size_t i = 0; i < 5; ++i)
            m_colors.m_vColorSettings[i] = m_saved[i];
    }
    // Overwrites all three components of background i; i must stay below 5, the size of the saved
    // copy.
    void Set(size_t i, UINT16 y, UINT16 cb, UINT16 cr)
    {
        m_colors.m_vColorSettings[i].SetY(y);
        m_colors.m_vColorSettings[i].SetCb(cb);
        m_colors.m_vColorSettings[i].SetCr(cr);
    }

private:
    ColorBucketsSettings& m_colors;
    // The five entries as they were on construction, written back by the destructor.
    ColorSettings m_saved[5];
};

TEST_F(BusFixture, MatteLabelsPreferTheColourBackgrounds)
{
    auto t = Make();
    ColourBackgrounds backgrounds(Settings());
    // Gives background i the values Y = 1000 + i, Cb = 1 and Cr = 2, so background 1 is (1001, 1,
    // 2).
    for (size_t i = 0; i < 5; ++i)
        backgrounds.Set(i, static_cast<UINT16>(1000 + i), 1, 2);
    struct MatteRow
    {
        int iSrc;
        UINT16 y, cb, cr;
        const char* szLabel;
    };
    // A bucket source names its background (bucket 2 gives "CB-3"), and an unknown source 7 gives
    // "CB-X". A local source (-1) is matched by value: exact black gives "BLK ", some values give
    // test pattern names, and unmatched values give "TP-X". Background 1's values give "CB-2", but
    // background 4's values (1004, 1, 2) give "TP-X".
    const MatteRow rows[] = {
        {Color_UseBucket2, 0, 0, 0, "CB-3"}, {7, 0, 0, 0, "CB-X"},        {-1, 4096, 32769, 32769, "BLK "},
        {-1, 4096, 32770, 32770, "TP13"},    {-1, 60158, 32768, 32768, "TP12"}, {-1, 32127, 32768, 32768, "TP8"},
        {-1, 32127, 32768, 32769, "TP-X"},   {-1, 1001, 1, 2, "CB-2"},    {-1, 1004, 1, 2, "TP-X"},
    };
    for (const MatteRow& row : rows)
    {
        std::string label = "?";
        t->GetColorBGLabel(static_cast<MatteColorSrc>(row.iSrc), row.y, row.cb, row.cr, label);
        EXPECT_EQ(label, row.szLabel) << row.iSrc << " " << row.y;
    }
    // A local matte equal to background 2 reads as it, though it is black too.
    backgrounds.Set(2, 4096, 32769, 32769);
    CtrlBusElement black;
    black.InitToBlack();
    std::string label;
    EXPECT_EQ(t->GetLogicalButtonLabel(black, label), eERR_OK);
    EXPECT_EQ(label, "CB-3");
    {
        // While NoFrame is in scope the backgrounds cannot be read, and the same element falls
        // back to "BLK ".
        NoFrame none;
        t->GetLogicalButtonLabel(black, label);
        EXPECT_EQ(label, "BLK ");
    }

    unsigned short y = 0, cb = 0, cr = 0;
    // Index 4 is still readable here, although matte matching above did not name it; index 5 is
    // out of range.
    EXPECT_EQ(t->GetColorBGInfo(4, &y, &cb, &cr), eERR_OK);
    EXPECT_EQ(y, 1004);
    EXPECT_EQ(cr, 2);
    EXPECT_EQ(t->GetColorBGInfo(5, &y, &cb, &cr), eERR_OUT_OF_RANGE);
    NoFrame none;
    // While NoFrame is in scope even index 0 answers eERR_POINTER_INVALID.
    EXPECT_EQ(t->GetColorBGInfo(0, &y, &cb, &cr), eERR_POINTER_INVALID);
}

TEST_F(BusFixture, ButtonLabelsBySourceType)
{
    auto t = Make();
    // The name is stored without a notice; every copy below still carries "OLD" in its own label
    // field.
    t->SetXPTLabel(XPTInput_SLOT1_IN3, "Long camera name", false);
    CtrlBusElement xpt = Crosspoint(XPTInput_SLOT1_IN3, Native_Input_Module, "OLD");
    CtrlBusElement unassigned = xpt;
    unassigned.eInputType = BT_ROUTE_NOT_ASSIGNED;
    CtrlBusElement router = xpt;
    router.eInputType = BT_ROUTER_INPUT;
    CtrlBusElement tp = xpt;
    tp.sFrameInputInfo.eSrcType = SrcType_TestPattern;
    tp.sFrameInputInfo.eTestPatt = TestPattern_100PColorBars;
    CtrlBusElement bucket = xpt;
    bucket.sFrameInputInfo.eSrcType = SrcType_Bucket;
    bucket.sFrameInputInfo.uiSrcBucket = 37;
    CtrlBusElement odd = xpt;
    odd.sFrameInputInfo.eSrcType = static_cast<SrcType>(9);

    std::string label = "kept";
    EXPECT_EQ(t->GetLogicalButtonLabel(xpt, label), eERR_OK);
    // A crosspoint button reads the stored crosspoint name, not the element's own label.
    EXPECT_EQ(label, "Long camera name");
    EXPECT_EQ(t->GetLogicalButtonLabel(unassigned, label), eERR_NOT_FOUND);
    // Unassigned answers eERR_NOT_FOUND but still writes four spaces; a router input answers
    // eERR_NOT_FOUND as well.
    EXPECT_EQ(label, "    ");
    EXPECT_EQ(t->GetLogicalButtonLabel(router, label), eERR_NOT_FOUND);
    EXPECT_EQ(t->GetLogicalButtonLabel(tp, label), eERR_OK);
    EXPECT_EQ(label, "BARS");
    EXPECT_EQ(t->GetLogicalButtonLabel(bucket, label), eERR_OK);
    EXPECT_EQ(label, "CLN1");
    label = "kept";
    // An unknown source type answers eERR_NOT_FOUND and leaves the caller's string untouched.
    EXPECT_EQ(t->GetLogicalButtonLabel(odd, label), eERR_NOT_FOUND);
    EXPECT_EQ(label, "kept");

    // The label field: 8 characters at most, the rest zero.
    EXPECT_EQ(t->UpdateLogicalButtonLabel(xpt), eERR_OK);
    // "Long camera name" is cut to its first eight characters and the ninth byte is zero.
    EXPECT_EQ(std::string(xpt.szLabel, 9), std::string("Long cam\0", 9));
    t->UpdateLogicalButtonLabel(tp);
    // Shorter labels are zero-filled through the ninth byte.
    EXPECT_EQ(std::string(tp.szLabel, 9), std::string("BARS\0\0\0\0\0", 9));
    t->UpdateLogicalButtonLabel(unassigned);
    EXPECT_STREQ(unassigned.szLabel, "    ");
    t->UpdateLogicalButtonLabel(bucket);
    // The bucket button keeps "OLD" here, although GetLogicalButtonLabel read it as "CLN1"; the
    // unknown source also keeps "OLD".
    EXPECT_STREQ(bucket.szLabel, "OLD");
    t->UpdateLogicalButtonLabel(odd);
    EXPECT_STREQ(odd.szLabel, "OLD");
}

TEST_F(BusFixture, CrosspointStringsOfTheMenu)
{
    // The slot types written here are what TranslateXPTToString reads.
    Status().SetSlotModuleType(SlotNum_1, Native_Input_Module);
    Status().SetSlotModuleType(SlotNum_8, Crosspoint_Mixer_Module);
    char text[32] = "untouched";
    EXPECT_EQ(TranslateXPTToString(XPTInput_SLOT1_IN0, text, sizeof(text)), eERR_OK);
    // The string is the slot, the one-based input and the connector number, separated by spaces.
    EXPECT_STREQ(text, (std::string("1 1 ") + std::to_string(eCONN_SDI)).c_str());
    char small[4] = "abc";
    // A four-byte buffer takes three characters and the terminator, so "1 8" is written and the
    // call still answers eERR_OK.
    EXPECT_EQ(TranslateXPTToString(XPTInput_SLOT1_IN7, small, sizeof(small)), eERR_OK);
    EXPECT_STREQ(small, "1 8");
    std::strcpy(text, "untouched");
    // A program return has no slot string: the call answers negative and leaves the buffer
    // untouched.
    EXPECT_LT(TranslateXPTToString(XPTInput_FME0_PGM_RTN, text, sizeof(text)), 0);
    EXPECT_STREQ(text, "untouched");

    struct MVRRow
    {
        XPTInput eXPT;
        const char* szText;
    };
    // Each row is the whole string expected for one crosspoint. The three slot 14 inputs differ
    // only in the fourth number (0, 1, 2), and the two program returns differ only in that number
    // as well.
    const MVRRow rows[] = {
        {XPTInput_SLOT14_IN4, "1 32 14 0 1"},
        {XPTInput_SLOT14_IN5, "1 32 14 1 1"},
        {XPTInput_SLOT14_IN6, "1 32 14 2 1"},
        {XPTInput_FME0_PGM_RTN, "1 0 8 3 1"},
        {XPTInput_HME_PGM_RTN, "1 0 8 0 1"},
        {XPTInput_SLOT1_IN2, "0 1 1 3 1"},
    };
    for (const MVRRow& row : rows)
    {
        std::strcpy(text, "untouched");
        EXPECT_EQ(TranslateXPTToMVRStringWithModuleType(row.eXPT, text, sizeof(text)), eERR_OK) << row.eXPT;
        EXPECT_STREQ(text, row.szText) << row.eXPT;
    }
    // Slot 14 input 7, the test input and slot 9 input 4 all answer negative and write nothing.
    for (XPTInput eXPT : {XPTInput_SLOT14_IN7, XPTInput_TEST_IN, XPTInput_SLOT9_IN4})
    {
        std::strcpy(text, "untouched");
        EXPECT_LT(TranslateXPTToMVRStringWithModuleType(eXPT, text, sizeof(text)), 0) << eXPT;
        EXPECT_STREQ(text, "untouched");
    }
    NoFrame none;
    // While NoFrame is in scope, a slot 14 input still translates to the same string.
    EXPECT_EQ(TranslateXPTToMVRStringWithModuleType(XPTInput_SLOT14_IN6, text, sizeof(text)), eERR_OK);
    EXPECT_STREQ(text, "1 32 14 2 1");
    std::strcpy(text, "untouched");
    // The slot 1 input needs the frame status, so it answers eERR_POINTER_INVALID and leaves the
    // buffer.
    EXPECT_EQ(TranslateXPTToMVRStringWithModuleType(XPTInput_SLOT1_IN0, text, sizeof(text)), eERR_POINTER_INVALID);
    EXPECT_STREQ(text, "untouched");
}
} // namespace
