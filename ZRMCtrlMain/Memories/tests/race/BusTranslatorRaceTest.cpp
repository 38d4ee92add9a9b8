// The translator used from several threads at once, as the panels, the menu,
// the frame's chunk end and a memory recall use it: every lookup sees a whole
// element (never half of one store and half of another), and every operation
// takes the translator's mutex only around its own access, so nothing waits
// on another; what it reads of the frame's mirror it reads under the model
// lock the links write it under. Run under ThreadSanitizer in CI.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "ctrlmain/CtrlFrameModel.h"
#include "ctrlmain/MirrorFrameModel.h"
#include "frameobj/Frame.h"
#include "memories/BusTranslator.h"
#include "platform/Log.h"
#include "root/FrameSettings.h"
#include "root/FrameStatus.h"
#include "xml/FrameXMLData.h"

namespace
{
constexpr int kRounds = 400;

// Two elements whose every field says which one it is.
CtrlBusElement Element(bool bFirst)
{
    CtrlBusElement e;
    e.InitToXPTInput(bFirst ? "AAAA" : "BBBBBBBB", bFirst ? XPTInput_SLOT2_IN0 : XPTInput_SLOT2_IN1,
                     bFirst ? Native_Input_Module : Universal_Input_Module);
    e.sFrameInputInfo.m_MatteY = bFirst ? 111 : 222;
    e.sFrameInputInfo.uiSrcBucket = bFirst ? 1 : 2;
    return e;
}

bool IsWhole(const CtrlBusElement& e)
{
    const sFrameInputStruct& s = e.sFrameInputInfo;
    const bool bFirst = s.eInputNum == XPTInput_SLOT2_IN0 && s.eModuleType == Native_Input_Module &&
                        s.m_MatteY == 111 && s.uiSrcBucket == 1 && std::strcmp(e.szLabel, "AAAA") == 0;
    const bool bSecond = s.eInputNum == XPTInput_SLOT2_IN1 && s.eModuleType == Universal_Input_Module &&
                         s.m_MatteY == 222 && s.uiSrcBucket == 2 && std::strcmp(e.szLabel, "BBBBBBBB") == 0;
    return bFirst || bSecond;
}

TEST(BusTranslatorRace, LookupsStoresAndBatchesAgainstEachOther)
{
    SetLogSink([](const LogLine&) {});
    Frame* pModelFrame = StartFrameMgr(); // the notices and the crosspoint removal need the frame object
    // The translations read the frame's mirror through the controller's model.
    MirrorFrameModel mirror(pModelFrame->GetFrameSettings(), pModelFrame->GetFrameStatus());
    SetCtrlFrameModel(&mirror);
    BusTranslator t;
    t.Initialize(0, false);
    for (int b = 1; b <= 20; ++b)
    {
        t.SetInputInfo(b, Element(true), false);
        t.SetLinearKeyFillInputInfo(b, Element(true), false, false);
    }
    std::atomic<bool> bTorn{false};
    std::vector<std::thread> threads;

    threads.emplace_back([&] { // the menu and memory recalls store
        for (int r = 0; r < kRounds; ++r)
            for (int b = 1; b <= 20; ++b)
            {
                t.SetInputInfo(b, Element(r % 2 == 0), r % 7 == 0);
                t.SetLinearKeyFillInputInfo(b, Element(r % 2 != 0), false, false);
            }
    });
    threads.emplace_back([&] { // a panel reads its buttons
        for (int r = 0; r < kRounds; ++r)
            for (int b = 1; b <= 20; ++b)
            {
                CtrlBusElement e;
                t.GetInputInfo(b, &e);
                CtrlBusElement k;
                t.GetLinearKeyFillInputInfo(b, &k, false);
                if (!IsWhole(e) || !IsWhole(k))
                    bTorn = true;
                int iButton = 0;
                t.GetLogicalButtonNum(Element(true), &iButton, 0);
                bool bAssigned = false;
                t.IsButtonAssigned(b, &bAssigned);
            }
    });
    threads.emplace_back([&] { // a crosspoint leaves the map while others store
        for (int r = 0; r < kRounds / 4; ++r)
            t.ClearXPTMapping(r % 2 ? XPTInput_SLOT2_IN0 : XPTInput_SLOT2_IN1);
    });
    threads.emplace_back([&] { // names, labels and card changes
        for (int r = 0; r < kRounds / 4; ++r)
        {
            t.SetXPTLabel(XPTInput_SLOT2_IN0, "name " + std::to_string(r), r % 3 == 0);
            std::string name;
            t.GetXPTLabel(XPTInput_SLOT2_IN0, name);
            CtrlBusElement e = Element(true);
            t.UpdateLogicalButtonLabel(e);
            t.SetNACLabel(1, 2, "out " + std::to_string(r), true, r % 2 == 0);
            t.GetAuxCardLabel(SlotNum_12, Aux_Output_Module, 2, name, true);
            t.SetSlotCardType(SlotNum_3, r % 2 ? Universal_Input_Module : Native_Input_Module, Slot_Occupied);
        }
    });
    threads.emplace_back([&] { // aux buttons and the pointers of the frame's operations
        FrameSettings settings;
        for (int r = 0; r < kRounds; ++r)
        {
            CtrlAuxOutElement target;
            target.eOutType = AUX_SRC_TYPE_FRAME;
            target.eSlotNum = SlotNum_11;
            target.eModuleType = r % 2 ? Aux_Output_Module : Universal_Output_Module;
            target.uiIndex = static_cast<UINT16>(r % 2);
            t.SetAuxOutInfo(r % 30, target, r % 5 == 0);
            int iBucket = 0;
            t.GetSrcBucketSettingPointer(r % 30, &settings, &iBucket);
            t.GetAuxMixerSettingPointer((r + 1) % 30, &settings);
            t.IsAuxOutputAssigned(r % 30);
        }
    });
    threads.emplace_back([&] { // a link applies the frame's changes to its mirror under the model lock
        Frame* pFrame = GetFrame();
        for (int r = 0; r < kRounds / 4; ++r)
        {
            auto guard = pFrame->ModelGuard();
            pFrame->GetFrameSettings()->m_BucketsSettings.m_ColorBucketsSettings.m_vColorSettings[1].SetY(
                static_cast<UINT16>(r));
            pFrame->GetFrameSettings()->m_NACardSettings[0].m_AUXSettings[1].m_AuxMixerSettings.SetMixerType(
                r % 2 ? eAuxMixer_Standard : eAuxMixer_Mixer);
            pFrame->GetFrameStatus()->SetSlotModuleType(SlotNum_3,
                                                       r % 2 ? Universal_Input_Module : Native_Input_Module);
            pFrame->GetFrameSettings()->m_UICardSettings[1].m_UIChannelSettings[0].SetActiveConnector(
                r % 2 ? eCONN_HD15 : eCONN_SDI);
        }
    });
    threads.emplace_back([&] { // the panels' labels and the menu read what the mirror holds
        CtrlBusElement matte;
        matte.InitToMatte("", Color_UseLocal, 7, 8, 9);
        for (int r = 0; r < kRounds / 4; ++r)
        {
            std::string label;
            t.GetLogicalButtonLabel(matte, label);
            unsigned short y = 0;
            t.GetColorBGInfo(1, &y, nullptr, nullptr);
            t.GetNACAuxMixerType(SlotNum_11, 1);
            t.ValidateBusMap(SlotNum_3);
            char text[32];
            TranslateXPTToMVRStringWithModuleType(XPTInput_SLOT3_IN0, text, sizeof(text));
            TranslateXPTToMVRStringWithModuleType(XPTInput_SLOT3_IN4, text, sizeof(text));
            TranslateXPTToString(XPTInput_SLOT3_IN4, text, sizeof(text));
        }
    });
    threads.emplace_back([&] { // a memory snapshot taken and applied
        BusTranslator snapshot;
        snapshot.Initialize(0, false);
        for (int r = 0; r < kRounds / 20; ++r)
        {
            eSysErrors e = eERR_OK;
            FrameXMLData doc(static_cast<const char*>(nullptr), &e);
            t.SaveData(&doc, BusTranslator::BUS_ALL_ENABLE);
            snapshot.LoadData(&doc, false);
            t.CopyData(&snapshot, r % 2 == 0);
            t.LoadData(&doc, false);
        }
    });
    for (std::thread& thread : threads)
        thread.join();
    SetCtrlFrameModel(nullptr);
    SetLogSink({});
    EXPECT_FALSE(bTorn.load());
    for (int b = 1; b <= 20; ++b)
    {
        CtrlBusElement e;
        t.GetInputInfo(b, &e);
        EXPECT_TRUE(IsWhole(e)) << b;
    }
}
} // namespace
