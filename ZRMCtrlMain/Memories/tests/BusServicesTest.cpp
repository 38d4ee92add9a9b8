// The translator where the frame object and the frame link reach it: the
// registry's card changes and aux targets, the link's aux seam and the save
// of everything.
#include <gtest/gtest.h>

#include "BusTestSupport.h"
#include "ctrlmain/CtrlFrameModel.h"
#include "memories/BusTranslatorServices.h"

using bustest::AuxTarget;
using bustest::BusFixture;

namespace
{
// Uninstalls the translator before the base teardown, so the translator a test owns through a
// unique_ptr is no longer reachable from the frame services or the link once the test body has
// destroyed it.
class ServicesFixture : public BusFixture
{
protected:
    void TearDown() override
    {
        // Must run before BusFixture::TearDown, which detaches the controller tree and the frame
        // model and then removes the store folder.
        InstallBusTranslatorServices(nullptr);
        BusFixture::TearDown();
    }
};

TEST_F(ServicesFixture, InstalledTheTranslatorServesTheFrameAndTheLink)
{
    // Before anything is installed, the frame services report no translator.
    EXPECT_EQ(GetFrameServices().GetBusTranslator(), nullptr);
    auto t = Make();
    InstallBusTranslatorServices(t.get());
    EXPECT_EQ(GetBusTranslator(), t.get());
    // The aux is stored with a preview type; the frame-side getter below reports that choice as
    // bPreview true.
    t->SetAuxOutInfo(2, AuxTarget(AUX_SRC_PVW_TYPE_FRAME, SlotNum_12, Universal_Output_Module, 1), false);

    BusTranslatorIF* pFrameSide = GetFrameServices().GetBusTranslator();
    ASSERT_NE(pFrameSide, nullptr);
    ModuleType eModule = Unknown_Module;
    SlotNumber eSlot = SlotNum_Invalid;
    int iOutput = -1;
    bool bPreview = false;
    EXPECT_EQ(pFrameSide->GetAuxOutInfo(2, &eModule, &eSlot, &iOutput, &bPreview), eERR_OK);
    EXPECT_EQ(eModule, Universal_Output_Module);
    EXPECT_EQ(eSlot, SlotNum_12);
    EXPECT_EQ(iOutput, 1);
    EXPECT_TRUE(bPreview);
    // An out-of-range aux returns eERR_OUT_OF_RANGE and overwrites the module and slot left by the
    // call before it with Unknown_Module and SlotNum_Invalid.
    EXPECT_EQ(pFrameSide->GetAuxOutInfo(30, &eModule, &eSlot, &iOutput, &bPreview), eERR_OUT_OF_RANGE);
    EXPECT_EQ(eModule, Unknown_Module);
    EXPECT_EQ(eSlot, SlotNum_Invalid);
    int iBucket = 0;
    // The frame side's pointer matches the translator's own call, which is passed a null bucket
    // out-parameter; the frame side also writes the bucket index into iBucket.
    EXPECT_EQ(pFrameSide->GetSrcBucketSettingPointer(2, &Settings(), &iBucket),
              t->GetSrcBucketSettingPointer(2, &Settings(), nullptr));
    EXPECT_EQ(iBucket, 1 + 2 * 12 + 47);

    CtrlBusTranslator* pLinkSide = GetCtrlBusTranslator();
    ASSERT_NE(pLinkSide, nullptr);
    // The link side returns elements by value; index 31 comes back with Unknown_Module.
    EXPECT_TRUE(pLinkSide->GetAuxOutInfo(2) == AuxTarget(AUX_SRC_PVW_TYPE_FRAME, SlotNum_12, Universal_Output_Module, 1));
    EXPECT_EQ(pLinkSide->GetAuxOutInfo(31).eModuleType, Unknown_Module);
    EXPECT_EQ(pLinkSide->GetSrcBucketSettingPointer(2), iBucket);

    // Uninstalling clears the translator and its saved store from the frame services, and clears
    // the link's translator.
    InstallBusTranslatorServices(nullptr);
    EXPECT_EQ(GetFrameServices().GetBusTranslator(), nullptr);
    EXPECT_EQ(GetFrameServices().GetSavedStore(eSavedStore::BusTranslator), nullptr);
    EXPECT_EQ(GetCtrlBusTranslator(), nullptr);
    EXPECT_NE(GetBusTranslator(), t.get());
}

TEST_F(ServicesFixture, AChunksCardChangeReachesTheTranslator)
{
    auto t = Make();
    InstallBusTranslatorServices(t.get());
    t->SetInputInfo(9, bustest::Crosspoint(XPTInput_SLOT4_IN0, Native_Input_Module), false);
    // Changes made between StartChunk and FinishChunk reach the translator only through the chunk.
    // Afterwards slot 4's last known card is the universal input. Button 9, which was set to a
    // native-card crosspoint on slot 4, reads as unassigned, and the slot's crosspoint labels
    // follow the new card.
    m_pFrame->StartChunk();
    m_pFrame->SetSlotModuleType(SlotNum_4, Universal_Input_Module);
    m_pFrame->SetSlotState(SlotNum_4, Slot_Occupied);
    m_pFrame->FinishChunk();
    EXPECT_EQ(t->GetLastKnownModule(SlotNum_4), Universal_Input_Module);
    bool bAssigned = true;
    t->IsButtonAssigned(9, &bAssigned);
    EXPECT_FALSE(bAssigned);
    std::string name;
    t->GetXPTLabel(XPTInput_SLOT4_IN4, name);
    EXPECT_EQ(name, "U4-1");
    // Returns slot 4 to a native card in the empty state; nothing is checked after this chunk.
    m_pFrame->StartChunk();
    m_pFrame->SetSlotModuleType(SlotNum_4, Native_Input_Module);
    m_pFrame->SetSlotState(SlotNum_4, Slot_Empty);
    m_pFrame->FinishChunk();
}

TEST_F(ServicesFixture, TheSaveOfEverythingWritesTheFile)
{
    auto t = Make();
    InstallBusTranslatorServices(t.get());
    t->SetXPTLabel(XPTInput_SLOT1_IN0, "Saved", false);
    // The frame's save of everything writes the installed translator's file into the store folder.
    m_pFrame->DoSysSaveAll();
    EXPECT_NE(Read(PathOf("BusTranslator.txt")).find("<BusName>Saved</BusName>"), std::string::npos);
}

TEST_F(ServicesFixture, StartUpLoadsTheProcessTranslatorAndInstallsIt)
{
    Write(PathOf("BusTranslator.txt"), "<?xml version=\"1.0\"?>\n<BusTranslator Num=\"0\">\n<BusNameType Num=\"19\">"
                                       "<BusName>From file</BusName></BusNameType>\n</BusTranslator>\n");
    // Start-up returns 1, loads the file written above and installs the process translator. The
    // BusNameType 19 record is read back as the label of XPTInput_SLOT1_IN0.
    EXPECT_EQ(StartBusTranslator(), 1);
    ASSERT_NE(GetFrameServices().GetBusTranslator(), nullptr);
    std::string name;
    GetBusTranslator()->GetXPTLabel(XPTInput_SLOT1_IN0, name);
    EXPECT_EQ(name, "From file");
    EXPECT_EQ(GetBusTranslator()->GetFileName(), PathOf("BusTranslator.txt").string());
}
} // namespace
