// "BusTranslator.txt" and the translator's document: what is written, what
// a file makes of the translator row by row, the safe save, the faults of
// a missing or broken file, and the copy of a memory's snapshot.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "BusTestSupport.h"
#include "xml/FrameXMLData.h"

using bustest::AuxTarget;
using bustest::BusFixture;
using bustest::Crosspoint;

namespace
{
using Strings = std::vector<std::string>;

// The translator's element, all sections, as one text.
std::string DocumentOf(const BusTranslator& t, unsigned int uiSections = BusTranslator::BUS_ALL_ENABLE)
{
    // Serialises into an empty FrameXMLData built from a null text, so the result holds only the
    // sections chosen in uiSections; the status written to e is not checked.
    eSysErrors e = eERR_OK;
    FrameXMLData doc(static_cast<const char*>(nullptr), &e);
    t.SaveData(&doc, uiSections);
    std::string text;
    doc.GetXMLString(text, true, false);
    return text;
}

// A file holding these elements inside "BusTranslator" Num 0.
std::string FileWith(const std::string& inner)
{
    // Wraps the records in the same header and root element that a saved file begins with, so a
    // test can write a file the translator loads.
    return "<?xml version=\"1.0\"?>\n<BusTranslator Num=\"0\">\n" + inner + "</BusTranslator>\n";
}

// A bus-button record of a crosspoint, the "FrameSrc" values given whole
// unless one is named to leave out.
std::string ButtonRecord(const char* szElement, int iNum, int iXPT, const char* szLabel, const char* szLeaveOut = "")
{
    // The values are written in the same order as the defaults test expects them in a saved
    // record. szLeaveOut is compared by element name, and the empty default matches none; for
    // example ButtonRecord("BusButton", 2, 21, "", "Bkt") writes every value except Bkt.
    const std::pair<const char*, std::string> values[] = {
        {"SrcType", "0"},     {"XPTInput", std::to_string(iXPT)}, {"SlotModuleType", "1"}, {"TestPattern", "0"},
        {"MatteSrc", "-1"},   {"MatteY", "4096"},                 {"MatteCb", "32769"},    {"MatteCr", "32769"},
        {"Bkt", "0"},
    };
    std::string text = std::string("<") + szElement + " Num=\"" + std::to_string(iNum) + "\">\n";
    // A Label element is written only for a non-empty label, as in a saved file where default
    // labels are empty.
    if (*szLabel)
        text += std::string("<Label>") + szLabel + "</Label>\n";
    text += "<InType>1</InType>\n<FrameSrc Num=\"0\">\n";
    for (const auto& [name, value] : values)
        if (std::string(name) != szLeaveOut)
            text += std::string("<") + name + ">" + value + "</" + name + ">\n";
    return text + "</FrameSrc>\n</" + szElement + ">\n";
}

std::string AuxRecord(int iNum, const std::string& values)
{
    // The values are inserted unescaped, so a row can give any subset of Type, Slot,
    // SlotModuleType and Conn.
    return "<AUXMap Num=\"" + std::to_string(iNum) + "\">" + values + "</AUXMap>\n";
}

std::string ShapeOf(const BusTranslator& t, int iButton, bool bKeyFill = false)
{
    CtrlBusElement e;
    if (bKeyFill)
        t.GetLinearKeyFillInputInfo(iButton, &e);
    else
        t.GetInputInfo(iButton, &e);
    // Formats the entry as "input type xcrosspoint 'label'", for example "1 x19 ''"; bKeyFill
    // reads the linear key fill map instead of the bus map.
    return std::to_string(e.eInputType) + " x" + std::to_string(e.sFrameInputInfo.eInputNum) + " '" + e.szLabel + "'";
}

std::string Name(const BusTranslator& t, XPTInput eXPT)
{
    // Starts as "?" so that a name the getter leaves unwritten shows up in the comparison.
    std::string name = "?";
    t.GetXPTLabel(eXPT, name);
    return name;
}

CtrlAuxOutElement Aux(const BusTranslator& t, int iAux)
{
    CtrlAuxOutElement e;
    t.GetAuxOutInfo(iAux, &e);
    return e;
}

TEST_F(BusFixture, DefaultsAreWrittenAsTheRecordsSay)
{
    auto t = Make();
    EXPECT_EQ(t->GetFileName(), PathOf("BusTranslator.txt").string());
    // Save writes to the file named just above, which lies in the store folder.
    ASSERT_EQ(t->Save(), eERR_OK);
    const std::string file = Read(PathOf("BusTranslator.txt"));
    // rfind with position 0 matches only at offset 0, so this checks that the file begins with the
    // header followed directly by left button 0.
    EXPECT_EQ(file.rfind("<?xml version=\"1.0\"?>\n<BusTranslator Num=\"0\">\n<BusButton Num=\"0\">\n", 0), 0u)
        << file.substr(0, 200);
    // The whole record of left button 1 is given with its values in order; it is followed directly
    // by right button 1, whose input type is 0.
    EXPECT_NE(file.find("<BusButton Num=\"1\">\n"
                        "<InType>1</InType>\n"
                        "<FrameSrc Num=\"0\">\n"
                        "<SrcType>0</SrcType>\n"
                        "<XPTInput>19</XPTInput>\n"
                        "<SlotModuleType>1</SlotModuleType>\n"
                        "<TestPattern>0</TestPattern>\n"
                        "<MatteSrc>-1</MatteSrc>\n"
                        "<MatteY>4096</MatteY>\n"
                        "<MatteCb>32769</MatteCb>\n"
                        "<MatteCr>32769</MatteCr>\n"
                        "<Bkt>0</Bkt>\n"
                        "</FrameSrc>\n"
                        "</BusButton>\n"
                        "<BusButtonRight Num=\"1\">\n"
                        "<InType>0</InType>\n"),
              std::string::npos);
    // Buttons 0 to 20 of both sides, then 61 and 71 of the left map under
    // names of their own, then the same inside "KCutSrc".
    EXPECT_NE(file.find("<BusButtonRight Num=\"20\">"), std::string::npos);
    // The left map has no button 21.
    EXPECT_EQ(file.find("<BusButton Num=\"21\">"), std::string::npos);
    // The MEMap record comes straight after the last right-hand button.
    EXPECT_NE(file.find("</BusButtonRight>\n<MEMap Num=\"0\">\n<InType>1</InType>\n<FrameSrc Num=\"0\">\n"
                        "<SrcType>0</SrcType>\n<XPTInput>53</XPTInput>"),
              std::string::npos);
    EXPECT_NE(file.find("<MESHIFTMap Num=\"0\">"), std::string::npos);
    EXPECT_NE(file.find("<KCutSrc Num=\"0\">\n<BusButton Num=\"0\">"), std::string::npos);
    EXPECT_NE(file.find("<AUX Num=\"0\">\n<AUXMap Num=\"0\">\n<Type>"), std::string::npos);
    // Aux names are nested as Slot, then SlotModuleType, then Output, with a program and a preview
    // name in each output.
    EXPECT_NE(file.find("<Slot Num=\"8\">\n<SlotModuleType Num=\"0\">\n<Output Num=\"0\">\n<BusName>AUX 1</BusName>\n"
                        "<BusPvwName>AUX P1</BusPvwName>\n</Output>"),
              std::string::npos);
    // Slot 11 with module type 4 and the following module type 3 both give output 0 the name "AUX
    // 23".
    EXPECT_NE(file.find("<Slot Num=\"11\">\n<SlotModuleType Num=\"4\">\n<Output Num=\"0\">\n<BusName>AUX 23</BusName>"),
              std::string::npos);
    EXPECT_NE(file.find("</SlotModuleType>\n<SlotModuleType Num=\"3\">\n<Output Num=\"0\">\n<BusName>AUX 23</BusName>"),
              std::string::npos);
    EXPECT_NE(file.find("<BusNameType Num=\"19\">\n<BusName>N1-1</BusName>\n</BusNameType>"), std::string::npos);
    EXPECT_NE(file.find("<BusNameType Num=\"65\">\n<BusName>SB-4</BusName>"), std::string::npos);
    // No name record is written for any of these crosspoint numbers.
    for (int skipped : {5, 7, 17, 29, 35, 37, 41, 45, 51, 53, 55, 57, 61, 69, 71})
        EXPECT_EQ(file.find("<BusNameType Num=\"" + std::to_string(skipped) + "\">"), std::string::npos) << skipped;
    // The last known card records close the document; slot 13 is the last one written, and 14 is
    // never written.
    EXPECT_NE(file.find("<LastModule Num=\"13\">\n<SlotModuleType>4</SlotModuleType>\n</LastModule>\n"
                        "</BusTranslator>\n"),
              std::string::npos);
    EXPECT_EQ(file.find("<LastModule Num=\"14\">"), std::string::npos);
    // Every default label is empty, so no Label element appears anywhere in the file.
    EXPECT_EQ(file.find("<Label>"), std::string::npos);
}

TEST_F(BusFixture, OnlyTheChosenSectionsAreWritten)
{
    auto t = Make();
    // With no sections chosen, only the last known card records are written.
    const std::string none = DocumentOf(*t, 0);
    EXPECT_EQ(none.find("BusButton"), std::string::npos);
    EXPECT_EQ(none.find("<AUX "), std::string::npos);
    EXPECT_EQ(none.find("BusNameType"), std::string::npos);
    EXPECT_EQ(none.find("<Slot "), std::string::npos);
    EXPECT_NE(none.find("<LastModule Num=\"0\">"), std::string::npos);
    const std::string aux = DocumentOf(*t, BusTranslator::BUS_AUX_OUT_MAP_ENABLE | BusTranslator::BUS_INPUT_NAME_ENABLE);
    EXPECT_NE(aux.find("<AUXMap Num=\"29\">"), std::string::npos);
    EXPECT_NE(aux.find("<BusNameType Num=\"0\">"), std::string::npos);
    EXPECT_EQ(aux.find("BusButton"), std::string::npos);
    EXPECT_EQ(aux.find("<Slot "), std::string::npos);
    // Writing twice into one document reuses the elements.
    eSysErrors e = eERR_OK;
    FrameXMLData doc(static_cast<const char*>(nullptr), &e);
    // Writing twice into one document reuses the elements already there, so the text equals that
    // of a single write.
    t->SaveData(&doc, BusTranslator::BUS_ALL_ENABLE);
    t->SaveData(&doc, BusTranslator::BUS_ALL_ENABLE);
    std::string twice;
    doc.GetXMLString(twice, true, false);
    EXPECT_EQ(twice, DocumentOf(*t));
    // A null document makes SaveData, LoadData and VerifyData each return eERR_FAILED.
    EXPECT_EQ(t->SaveData(nullptr, 16), eERR_FAILED);
    EXPECT_EQ(t->LoadData(nullptr, false), eERR_FAILED);
    EXPECT_EQ(t->VerifyData(nullptr), eERR_FAILED);
    EXPECT_EQ(t->VerifyData(&doc), eERR_OK);
}

TEST_F(BusFixture, WhatIsSavedLoadsBackTheSame)
{
    {
        auto t = Make();
        t->SetInputInfo(3, Crosspoint(XPTInput_SLOT2_IN5, Native_Input_Module, "CAM 3"), false, true);
        t->SetInputInfo(20, Crosspoint(XPTInput_SLOT6_IN4, Universal_Input_Module, "  LEAD"), false, false);
        t->SetLinearKeyFillInputInfo(7, Crosspoint(XPTInput_SLOT9_IN4, Internal_DVE_Module), false, false);
        // A matte entry built from black, with its colour taken from bucket 74.
        CtrlBusElement matte;
        matte.InitToBlack();
        matte.sFrameInputInfo.eMatteSrc = Color_UseBucket2;
        matte.sFrameInputInfo.m_MatteY = 100;
        matte.sFrameInputInfo.uiSrcBucket = 74;
        t->SetInputInfo(61, matte, false, true);
        t->SetAuxOutInfo(11, AuxTarget(AUX_SRC_PVW_TYPE_FRAME, SlotNum_11, Universal_Output_Module, 1), false);
        t->SetXPTLabel(XPTInput_SLOT1_IN0, "Camera one with a long name", false);
        t->SetNACLabel(2, 7, "Studio B", false, false);
        t->SetMEAuxLabel(5, "Rec", false, true);
        // A name of blanks only is left out of the save, so a load gives that output the name a
        // fresh translator holds.
        t->SetUOCLabel(0, 1, "   ", false, true); // blanks only: not written
        // The slot's card is set in both the frame status and the translator, so the last known
        // card goes into the file.
        Status().SetSlotModuleType(SlotNum_4, Universal_Input_Module);
        t->SetSlotCardType(SlotNum_4, Universal_Input_Module, Slot_Occupied);
        // Everything is saved inside this block, so the first translator is destroyed before the
        // next one loads the file; saved.txt keeps the document for comparison.
        ASSERT_EQ(t->Save(), eERR_OK);
        Write(PathOf("saved.txt"), DocumentOf(*t));
    }
    // Make loads BusTranslator.txt, so every check below reads what the file gave.
    auto again = Make();
    EXPECT_EQ(again->GetLastKnownModule(SlotNum_4), Universal_Input_Module);
    EXPECT_EQ(ShapeOf(*again, 3), "1 x33 'CAM 3'");
    std::string uoc;
    again->GetUOCLabel(0, 1, uoc, true);
    // The blank name was not written, so the reloaded output holds "AUX 24".
    EXPECT_EQ(uoc, "AUX 24");
    // Labels lose their leading blanks.
    CtrlBusElement lead;
    again->GetInputInfo(20, &lead, false);
    EXPECT_STREQ(lead.szLabel, "LEAD");
    // Apart from the blank name, the same document.
    again->SetUOCLabel(0, 1, "   ", false, true);
    EXPECT_EQ(DocumentOf(*again), Read(PathOf("saved.txt")));
    // After the load, each of the four sections reports that something in it is set.
    for (auto e : {BusTranslator::BUS_INPUT_NAME_ENABLE, BusTranslator::BUS_INPUT_MAP_ENABLE,
                   BusTranslator::BUS_AUX_OUT_NAME_ENABLE, BusTranslator::BUS_AUX_OUT_MAP_ENABLE})
        EXPECT_TRUE(again->AnythingSet(e)) << e;
}

// What one file makes of a fresh translator, row by row.
struct FileRow
{
    // Shown through SCOPED_TRACE so a failure names its row.
    const char* szName;
    // The records that FileWith wraps into the file for this row.
    std::string inner;
    // Checks run against the translator that loaded the row's file.
    std::function<void(const BusTranslator&)> check;
};

std::vector<FileRow> FileRows()
{
    // Where a row's record is refused, the check expects the same shape as a button the file
    // leaves alone; both refused button 2 records expect "1 x47 ''", while the record missing only
    // Bkt is taken as x21.
    return {
        {"a record without MatteSrc is ignored, label and input type too",
         "<BusButton Num=\"2\">\n<Label>NEW</Label>\n<InType>2</InType>\n<FrameSrc Num=\"0\">\n<SrcType>0</SrcType>\n"
         "<XPTInput>21</XPTInput>\n<SlotModuleType>1</SlotModuleType>\n<TestPattern>0</TestPattern>\n"
         "<MatteY>0</MatteY>\n<MatteCb>0</MatteCb>\n<MatteCr>0</MatteCr>\n</FrameSrc>\n</BusButton>\n",
         [](const BusTranslator& t) { EXPECT_EQ(ShapeOf(t, 2), "1 x47 ''"); }},
        {"a record without FrameSrc is ignored", "<BusButton Num=\"2\">\n<Label>NEW</Label>\n<InType>0</InType>\n"
                                                 "</BusButton>\n",
         [](const BusTranslator& t) { EXPECT_EQ(ShapeOf(t, 2), "1 x47 ''"); }},
        {"Bkt may be left out", ButtonRecord("BusButton", 2, 21, "", "Bkt"),
         [](const BusTranslator& t) { EXPECT_EQ(ShapeOf(t, 2), "1 x21 ''"); }},
        {"a nine-character label is refused", ButtonRecord("BusButton", 3, 21, "NINECHARS"),
         [](const BusTranslator& t) { EXPECT_EQ(ShapeOf(t, 3), "1 x27 ''"); }},
        {"an eight-character label is taken", ButtonRecord("BusButtonRight", 3, 21, "EIGHTCHR"),
         [](const BusTranslator& t) {
             // Reads button 3 with false, which gives the right-hand map's entry; the
             // BusButtonRight record went there with all eight characters of its label.
             CtrlBusElement e;
             t.GetInputInfo(3, &e, false);
             EXPECT_STREQ(e.szLabel, "EIGHTCHR");
             EXPECT_EQ(e.sFrameInputInfo.eInputNum, XPTInput_SLOT2_IN0);
         }},
        {"a crosspoint outside the router is refused", ButtonRecord("BusButton", 4, 72, ""),
         [](const BusTranslator& t) { EXPECT_EQ(ShapeOf(t, 4), "1 x49 ''"); }},
        {"the main maps load without KCutSrc, which alone marks them",
         ButtonRecord("BusButton", 5, 21, "") + ButtonRecord("MEMap", 0, 25, "") + ButtonRecord("MESHIFTMap", 0, 31, ""),
         [](const BusTranslator& t) {
             // MEMap and MESHIFTMap records load as buttons 61 and 71. Without a KCutSrc element,
             // the input map is still not reported as set, and neither is anything else.
             EXPECT_EQ(ShapeOf(t, 5), "1 x21 ''");
             EXPECT_EQ(ShapeOf(t, 61), "1 x25 ''");
             EXPECT_EQ(ShapeOf(t, 71), "1 x31 ''");
             EXPECT_FALSE(t.AnythingSet(BusTranslator::BUS_INPUT_MAP_ENABLE));
             EXPECT_FALSE(t.AnythingSet(BusTranslator::BUS_ALL_ENABLE));
         }},
        {"KCutSrc holds the key fill maps", "<KCutSrc Num=\"0\">\n" + ButtonRecord("BusButton", 6, 21, "K") +
                                                "</KCutSrc>\n",
         [](const BusTranslator& t) {
             // The KCutSrc record lands in the key fill map only; the bus map's button 6 keeps
             // x63. This alone sets the input map flag.
             EXPECT_EQ(ShapeOf(t, 6, true), "1 x21 'K'");
             EXPECT_EQ(ShapeOf(t, 6), "1 x63 ''");
             EXPECT_TRUE(t.AnythingSet(BusTranslator::BUS_INPUT_MAP_ENABLE));
         }},
        {"names of returns are not read, those of the system card's fourth input are",
         "<BusNameType Num=\"53\">\n<BusName>ME1</BusName>\n</BusNameType>\n"
         "<BusNameType Num=\"65\">\n<BusName>Graphics</BusName>\n</BusNameType>\n"
         "<BusNameType Num=\"71\">\n<BusName>Test</BusName>\n</BusNameType>\n",
         [](const BusTranslator& t) {
             // The record for a return crosspoint is not read, so XPTInput_FME0_PGM_RTN keeps
             // "PGM1"; the record numbered 65 becomes the label read from XPTInput_SLOT14_IN7, and
             // this sets the name flag.
             EXPECT_EQ(Name(t, XPTInput_FME0_PGM_RTN), "PGM1");
             EXPECT_EQ(Name(t, XPTInput_SLOT14_IN7), "Graphics");
             EXPECT_TRUE(t.AnythingSet(BusTranslator::BUS_INPUT_NAME_ENABLE));
         }},
        {"aux records name real outputs or none",
         "<AUX Num=\"0\">\n" +
             AuxRecord(2, "<Type>1</Type><Slot>11</Slot><SlotModuleType>4</SlotModuleType><Conn>9</Conn>") +
             AuxRecord(3, "<Type>2</Type><Slot>12</Slot><SlotModuleType>3</SlotModuleType><Conn>1</Conn>") +
             AuxRecord(4, "<Type>7</Type><Slot>8</Slot><SlotModuleType>0</SlotModuleType><Conn>1</Conn>") +
             AuxRecord(5, "<Type>0</Type><Slot>99</Slot><SlotModuleType>77</SlotModuleType><Conn>9</Conn>") +
             AuxRecord(6, "<Type>1</Type><Slot>3</Slot><SlotModuleType>0</SlotModuleType><Conn>2</Conn>") +
             AuxRecord(7, "<Type>1</Type><Slot>13</Slot><SlotModuleType>5</SlotModuleType><Conn>0</Conn>") +
             AuxRecord(8, "<Conn>5</Conn>") + "</AUX>\n",
         [](const BusTranslator& t) {
             // A default-constructed translator is the reference. Records 2, 4, 6 and 7 are
             // refused and match it. Record 3 is taken. Record 5 is taken but counts as
             // unassigned. Record 8 gives only Conn, so only uiIndex changes, to 5.
             BusTranslator fresh;
             for (int aux : {2, 4, 6, 7})
                 EXPECT_TRUE(Aux(t, aux) == Aux(fresh, aux)) << aux;
             EXPECT_TRUE(Aux(t, 3) == AuxTarget(AUX_SRC_PVW_TYPE_FRAME, SlotNum_12, Universal_Output_Module, 1));
             EXPECT_FALSE(t.IsAuxOutputAssigned(5));
             CtrlAuxOutElement partial = Aux(fresh, 8);
             partial.uiIndex = 5;
             EXPECT_TRUE(Aux(t, 8) == partial);
             EXPECT_TRUE(t.AnythingSet(BusTranslator::BUS_AUX_OUT_MAP_ENABLE));
             // The taken record without a real output is no pointer into a tree.
             FrameSettings s;
             // Aux 5, taken with no real output behind it, yields no mixer setting pointer.
             EXPECT_EQ(t.GetAuxMixerSettingPointer(5, &s), nullptr);
         }},
        {"aux names are taken where present, of any length",
         "<Slot Num=\"8\">\n<SlotModuleType Num=\"0\">\n<Output Num=\"2\">\n<BusPvwName>A preview name longer than "
         "any label</BusPvwName>\n</Output>\n<Output Num=\"9\">\n<BusName>X</BusName>\n</Output>\n</SlotModuleType>\n"
         "</Slot>\n<Slot Num=\"13\">\n<SlotModuleType Num=\"3\">\n<Output Num=\"1\">\n<BusName>UO</BusName>\n</Output>\n"
         "</SlotModuleType>\n</Slot>\n",
         [](const BusTranslator& t) {
             // The preview name of slot 8's output 2 is kept whole, however long it is, while the
             // other name of that aux stays "AUX 3". Slot 13's module type 3 output 1 gives "UO",
             // which is read through GetUOCLabel(2, 1, true).
             std::string text;
             t.GetMEAuxLabel(2, text, false);
             EXPECT_EQ(text, "A preview name longer than any label");
             t.GetMEAuxLabel(2, text, true);
             EXPECT_EQ(text, "AUX 3");
             t.GetUOCLabel(2, 1, text, true);
             EXPECT_EQ(text, "UO");
             EXPECT_TRUE(t.AnythingSet(BusTranslator::BUS_AUX_OUT_NAME_ENABLE));
         }},
        {"last known cards of known types only, index 14 never",
         "<LastModule Num=\"3\">\n<SlotModuleType>2</SlotModuleType>\n</LastModule>\n"
         "<LastModule Num=\"4\">\n<SlotModuleType>77</SlotModuleType>\n</LastModule>\n"
         "<LastModule Num=\"14\">\n<SlotModuleType>1</SlotModuleType>\n</LastModule>\n",
         [](const BusTranslator& t) {
             // Type 2 is taken for slot 3, but 77 is refused, so slot 4 keeps its native card and
             // entry 14 is dropped. Slot 3's crosspoint names keep their old form, and last known
             // cards do not count as anything set.
             EXPECT_EQ(t.GetLastKnownModule(SlotNum_3), Universal_Input_Module);
             EXPECT_EQ(t.GetLastKnownModule(SlotNum_4), Native_Input_Module);
             // The names are not recomputed by a load.
             EXPECT_EQ(Name(t, XPTInput_SLOT3_IN4), "N3-5");
             EXPECT_EQ(DocumentOf(t, 0).find("<LastModule Num=\"14\">"), std::string::npos);
             EXPECT_FALSE(t.AnythingSet(BusTranslator::BUS_ALL_ENABLE));
         }},
    };
}

TEST_F(BusFixture, EachFileRowOnAFreshTranslator)
{
    // Each row rewrites the file and loads it into a new translator, so rows do not see each
    // other's records.
    for (const FileRow& row : FileRows())
    {
        SCOPED_TRACE(row.szName);
        Write(PathOf("BusTranslator.txt"), FileWith(row.inner));
        auto t = Make();
        row.check(*t);
    }
    // Loading from files sends no notices to the controller tree.
    EXPECT_TRUE(Notices().empty());
}

TEST_F(BusFixture, AMissingFileLeavesTheDefaultsAndTheMutexFree)
{
    LogCapture log;
    auto t = Make();
    // A missing file gives eERR_NOT_FOUND and a log line with that code; an empty file gives the
    // same result.
    EXPECT_EQ(t->Load(), eERR_NOT_FOUND);
    EXPECT_NE(log.All().find("Reading BusTranslatorVars from NV (-9999)\r\n"), std::string::npos);
    Write(PathOf("BusTranslator.txt"), "");
    EXPECT_EQ(t->Load(), eERR_NOT_FOUND);
    // Another thread stores at once: nothing was left locked. (Were the
    // mutex held, that thread would wait for ever: the test then fails and
    // leaves the translator to it.)
    auto pStored = std::make_shared<std::promise<int>>();
    std::future<int> stored = pStored->get_future();
    // The thread is detached and reports through a promise, so the test can stop waiting after 10
    // seconds instead of joining a thread that might block on the translator's mutex.
    std::thread([pT = t.get(), pStored] {
        pStored->set_value(pT->SetInputInfo(2, Crosspoint(XPTInput_SLOT2_IN0, Native_Input_Module), false));
    }).detach();
    if (stored.wait_for(std::chrono::seconds(10)) != std::future_status::ready)
    {
        (void)t.release();
        FAIL() << "the translator's mutex was left held";
    }
    EXPECT_EQ(stored.get(), eERR_OK);
    // The store went to button 2; button 1 still has its default shape.
    EXPECT_EQ(ShapeOf(*t, 1), "1 x19 ''");
}

TEST_F(BusFixture, ABrokenFileIsSetAsideNotOverwritten)
{
    LogCapture log;
    // Cutting the file at 120 characters leaves unclosed elements.
    const std::string broken = FileWith(ButtonRecord("BusButton", 1, 21, "")).substr(0, 120);
    Write(PathOf("BusTranslator.txt"), broken);
    // The load keeps the defaults, copies the broken text to ".bad" and logs that the XML is not
    // well-formed.
    auto t = Make();
    EXPECT_EQ(ShapeOf(*t, 1), "1 x19 ''");
    EXPECT_EQ(Read(PathOf("BusTranslator.txt.bad")), broken);
    EXPECT_NE(log.All().find("is not well-formed XML"), std::string::npos);
    Write(PathOf("BusTranslator.txt"), broken);
    // A later Load of a broken file returns eERR_CLASS_INSTANTIATE_FAILED.
    EXPECT_EQ(t->Load(), eERR_CLASS_INSTANTIATE_FAILED);
    // The next save writes a whole new file; what was set aside stays.
    EXPECT_EQ(t->Save(), eERR_OK);
    EXPECT_EQ(Read(PathOf("BusTranslator.txt.bad")), broken);
    // Translators made afterwards load the newly saved file and get the default shape for button
    // 1.
    EXPECT_EQ(Make()->GetFileName(), PathOf("BusTranslator.txt").string());
    EXPECT_EQ(ShapeOf(*Make(), 1), "1 x19 ''");
}

TEST_F(BusFixture, AFailedSaveKeepsTheOldFile)
{
    auto t = Make();
    t->SetInputInfo(1, Crosspoint(XPTInput_SLOT2_IN0, Native_Input_Module), false);
    ASSERT_EQ(t->Save(), eERR_OK);
    const std::string before = Read(PathOf("BusTranslator.txt"));
    t->SetInputInfo(1, Crosspoint(XPTInput_SLOT2_IN1, Native_Input_Module), false);
    {
        // The size limit lasts only for this block, and the save inside it returns a negative
        // error.
        FileSizeLimit limit(512);
        EXPECT_LT(t->Save(), 0);
    }
    // The old file is untouched, and no other entry is left in the folder.
    EXPECT_EQ(Read(PathOf("BusTranslator.txt")), before);
    EXPECT_EQ(Entries(), (Strings{"BusTranslator.txt"}));
    // DeleteNV removes the file; a second call on a missing file still returns eERR_OK.
    EXPECT_EQ(t->DeleteNV(), eERR_OK);
    EXPECT_TRUE(Entries().empty());
    EXPECT_EQ(t->DeleteNV(), eERR_OK);

    // A memory's snapshot has no file.
    BusTranslator snapshot;
    // Initialised without loading from a file, the translator has an empty file name: Save returns
    // eERR_FAILED, Load returns eERR_POINTER_INVALID and nothing is written.
    snapshot.Initialize(0, false);
    EXPECT_EQ(snapshot.Save(), eERR_FAILED);
    EXPECT_EQ(snapshot.Load(), eERR_POINTER_INVALID);
    EXPECT_EQ(snapshot.GetFileName(), "");
    EXPECT_TRUE(Entries().empty());
}

// A snapshot read from a memory's document.
std::unique_ptr<BusTranslator> Snapshot(const std::string& inner)
{
    // Built like a memory's snapshot: initialised without a file, then loaded from the document
    // the records make.
    auto p = std::make_unique<BusTranslator>();
    p->Initialize(0, false);
    eSysErrors e = eERR_OK;
    FrameXMLData doc(FileWith(inner).c_str(), &e);
    EXPECT_EQ(e, eERR_OK);
    p->LoadData(&doc, false);
    return p;
}

TEST_F(BusFixture, ASnapshotWithOnlyAuxNamesChangesOnlyNamesThatDiffer)
{
    auto live = Make();
    live->SetInputInfo(1, Crosspoint(XPTInput_SLOT2_IN0, Native_Input_Module), false);
    live->SetXPTLabel(XPTInput_SLOT1_IN1, "Live", false);
    const std::string before = DocumentOf(*live, BusTranslator::BUS_INPUT_MAP_ENABLE |
                                                      BusTranslator::BUS_AUX_OUT_MAP_ENABLE |
                                                      BusTranslator::BUS_INPUT_NAME_ENABLE);
    auto snap = Snapshot("<Slot Num=\"8\">\n<SlotModuleType Num=\"0\">\n<Output Num=\"1\">\n<BusName>AUX 2</BusName>\n"
                         "<BusPvwName>Monitor</BusPvwName>\n</Output>\n</SlotModuleType>\n</Slot>\n"
                         "<Slot Num=\"12\">\n<SlotModuleType Num=\"4\">\n<Output Num=\"0\">\n<BusName>Feed</BusName>\n"
                         "</Output>\n</SlotModuleType>\n</Slot>\n");
    ASSERT_TRUE(snap->AnythingSet(BusTranslator::BUS_AUX_OUT_NAME_ENABLE));
    ASSERT_FALSE(snap->AnythingSet(BusTranslator::BUS_INPUT_MAP_ENABLE));
    // Drains the notices sent so far, so that only the copy's notices are compared.
    Notices();
    // Only differing aux names are sent, one notice each, slot 12 before slot 8. The BusName "AUX
    // 2" sends nothing, and sections the snapshot does not mark as set stay as they were live.
    EXPECT_EQ(live->CopyData(snap.get(), true), eERR_OK);
    EXPECT_EQ(Notices(), (Strings{"Slot#12(SlotModuleType#4(Output#0(BusName=Feed)))",
                                  "Slot#8(SlotModuleType#0(Output#1(BusPvwName=Monitor)))"}));
    EXPECT_EQ(DocumentOf(*live, BusTranslator::BUS_INPUT_MAP_ENABLE | BusTranslator::BUS_AUX_OUT_MAP_ENABLE |
                                    BusTranslator::BUS_INPUT_NAME_ENABLE),
              before);
    // Copying from a null snapshot returns eERR_POINTER_INVALID.
    EXPECT_EQ(live->CopyData(nullptr, true), eERR_POINTER_INVALID);
}

TEST_F(BusFixture, ASnapshotsMapsCopyButtonsUpTo20)
{
    auto live = Make();
    auto snap = Snapshot(ButtonRecord("BusButton", 3, 21, "") + ButtonRecord("BusButton", 4, 49, "LBL") +
                         ButtonRecord("BusButton", 5, 43, "") + ButtonRecord("MEMap", 0, 25, "") +
                         "<KCutSrc Num=\"0\">\n" + ButtonRecord("BusButtonRight", 20, 31, "") + "</KCutSrc>\n" +
                         "<AUX Num=\"0\">\n" +
                         AuxRecord(0, "<Type>1</Type><Slot>11</Slot><SlotModuleType>4</SlotModuleType><Conn>2</Conn>") +
                         "</AUX>\n<BusNameType Num=\"19\">\n<BusName>Cam</BusName>\n</BusNameType>\n");
    Notices();
    // The snapshot carries KCutSrc, so its input maps count as set and buttons up to 20 are
    // copied, sending a notice only for each button that differs.
    EXPECT_EQ(live->CopyData(snap.get(), true), eERR_OK);
    const Strings notices = Notices();
    // Button 3 differs in source, 4 in its label alone, 5 not at all.
    ASSERT_GE(notices.size(), 4u);
    // Button 3 differs in its crosspoint and button 4 only in its label, so each gets a notice;
    // button 5 matches and gets none, and the key fill map's right button 20 follows.
    EXPECT_EQ(Strings(notices.begin(), notices.begin() + 3),
              (Strings{"BusXPTInIndex=3", "BusXPTInIndex=4", "BusLinearKeyXPTInRightIndex=20"}));
    EXPECT_EQ(ShapeOf(*live, 3), "1 x21 ''");
    EXPECT_EQ(ShapeOf(*live, 4), "1 x49 'LBL'");
    // MEMap button 61 is not copied and keeps x53.
    EXPECT_EQ(ShapeOf(*live, 61), "1 x53 ''");
    EXPECT_EQ(Name(*live, XPTInput_SLOT1_IN0), "Cam");
    EXPECT_TRUE(Aux(*live, 0) == AuxTarget(AUX_SRC_TYPE_FRAME, SlotNum_11, Aux_Output_Module, 2));
    EXPECT_NE(std::find(notices.begin(), notices.end(), "BusNameType=19 BusName=Cam"), notices.end());
    // The aux copy ends the notices with a clear of aux index 0.
    EXPECT_EQ(notices.back(), "BusAuxOutClearIndex#0(AUXOutput=1 Slot=8 SlotModuleType=0 Output=0)");
}

TEST_F(BusFixture, ASnapshotButtonThatDiffersOnlyInItsCardIsCopied)
{
    auto live = Make();
    // The same crosspoint and label, chosen on a universal input card live
    // and on a native input card in the memory.
    live->SetInputInfo(5, Crosspoint(static_cast<XPTInput>(43), Universal_Input_Module, "CAM"), false);
    // The snapshot's record gives the same crosspoint and label as the live button but a native
    // card type; the empty KCutSrc is enough to mark its maps as set.
    auto snap = Snapshot(ButtonRecord("BusButton", 5, 43, "CAM") + "<KCutSrc Num=\"0\">\n</KCutSrc>\n");
    CtrlBusElement before;
    live->GetInputInfo(5, &before);
    ASSERT_STREQ(before.szLabel, "CAM");
    Notices();
    // The card type alone is enough for the button to be copied, and it sends its own notice.
    EXPECT_EQ(live->CopyData(snap.get(), true), eERR_OK);
    CtrlBusElement e;
    live->GetInputInfo(5, &e);
    EXPECT_EQ(e.sFrameInputInfo.eModuleType, Native_Input_Module);
    const Strings notices = Notices();
    EXPECT_NE(std::find(notices.begin(), notices.end(), "BusXPTInIndex=5"), notices.end());
}
} // namespace
