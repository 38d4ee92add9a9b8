// The tally manager against the frame object and its recording link: a
// cleared source switches its pin off at once.
#include <gtest/gtest.h>

#include "MemoryTestSupport.h"
#include "TallyTestSupport.h"
#include "ctrlmain/CtrlHandler.h"
#include "ctrlmain/ProcessGlobals.h"
#include "frameobj/Frame.h"
#include "frameobj/MECard.h"
#include "frameobj/Src.h"
#include "memories/TallyMgr.h"
#include "xml/FrameXMLData.h"

namespace memtest
{
namespace
{
TEST_F(MemoryFixture, ClearingATallySourceSwitchesItsPinOffAtOnce)
{
    TallyMgr mgr;
    mgr.Initialize(false);
    mgr.SetSendGate([] { return false; });
    ASSERT_EQ(mgr.SetTallyXptInput(0, 12, Native_Input_Module, 3, 1, 0), 0);
    ASSERT_EQ(mgr.AddTallyOutput(0, 0, 8, 0), 0);

    log.Clear();
    ASSERT_EQ(mgr.ClearTallyXptInput(0), 0);
    EXPECT_EQ(Calls({"SetTally"}).size(), 1u);
    EXPECT_EQ(mgr.GetTallyInfo(0)->GetBusInType(), BT_ROUTE_NOT_ASSIGNED);
    EXPECT_EQ(mgr.GetSingleMatchResult()[0], TALLY_DONT_CARE) << "no source: the pin is left to the clear";

    // While the frame's whole state is queried nothing goes out.
    SetQueryStateInProgress(true);
    log.Clear();
    mgr.ClearTallyXptInput(1);
    SetQueryStateInProgress(false);
    EXPECT_TRUE(Calls({"SetTally"}).empty());
    EXPECT_EQ(mgr.ClearTallyXptInput(24), eERR_OUT_OF_RANGE);
}
// Registered with the frame's and the controller-side handler's subjects, the
// manager evaluates at a chunk end or after a controller document only what
// a change of the banks, keys, buckets or handlers marked.
TEST_F(MemoryFixture, ChunkEndsAndControllerDocumentsEvaluateWhatAChangeMarked)
{
    // The process's subjects keep their observers for good: so must the test.
    static TallyMgr* const pMgr = []
    {
        auto* p = new TallyMgr;
        p->Initialize(false);
        p->SetSendGate([] { return false; });
        return p;
    }();
    ScriptedBusView view;
    CtrlMainOpsIF* pPreviousCore = SetCtrlMainOps(&view);
    TallyMgrIF* pPreviousTally = GetFrameServices().GetTallyMgr();
    GetFrameServices().SetTallyMgr(pMgr);
    ASSERT_EQ(pMgr->SetTallyXptInput(0, 12, Native_Input_Module, 3, 1, 0), 0);
    ASSERT_EQ(pMgr->AddTallyOutput(0, 0, 8, 0), 0);
    pMgr->UpdateAllTallyPins(true);

    Frame* pFrame = GetFrame();
    ASSERT_NE(pFrame, nullptr);
    MECard* pCard = pFrame->GetMECard();
    Src* pProgramme = pCard->GetFME(0)->GetBG()->GetPGMSrc();
    pMgr->RegisterObservers();
    const int iObservers = pProgramme->ObserverCount();
    pMgr->RegisterObservers();
    EXPECT_EQ(pProgramme->ObserverCount(), iObservers) << "a second call adds nothing";
    CtrlHandler* pCtrl = GetCtrlHandler();
    for (FrameSubjectInterface* pSubject :
         {static_cast<FrameSubjectInterface*>(pProgramme),
          static_cast<FrameSubjectInterface*>(pCard->GetFME(1)->GetBG()->GetPSTSrc()),
          static_cast<FrameSubjectInterface*>(pCard->GetFME(1)->GetKey(1)),
          static_cast<FrameSubjectInterface*>(pCard->GetHME()->GetDSK()),
          static_cast<FrameSubjectInterface*>(&pFrame->GetBuckets()->GetSrcBuckets().Bucket(74)),
          static_cast<FrameSubjectInterface*>(pCtrl->GetBusHandler()),
          static_cast<FrameSubjectInterface*>(pCtrl->GetHME()),
          static_cast<FrameSubjectInterface*>(pCtrl->GetME(1))})
        EXPECT_TRUE(pSubject->IsObserver(pMgr));

    // A chunk that changes M/E 1's programme: evaluated at its end.
    view.calls = 0;
    pFrame->StartChunk();
    pProgramme->UpdateObserversF(SOURCE_ALL, "1 0 0 300 0 0 0 0 0 0 0");
    pFrame->FinishChunk();
    EXPECT_GT(view.calls.load(), 0);
    EXPECT_FALSE(pMgr->IsUpdatePending());
    // A chunk that changes nothing tally reads: nothing evaluated.
    view.calls = 0;
    pFrame->StartChunk();
    pFrame->FinishChunk();
    EXPECT_EQ(view.calls.load(), 0);

    // Controller documents: M/E 2's preview lamp is evaluated, a memory
    // keypad notice is not.
    const struct
    {
        const char* szDoc;
        bool bEvaluated;
    } docs[] = {
        {"<ZRMCtrl Num=\"0\"><ME Num=\"1\"><PVWLED>2</PVWLED></ME></ZRMCtrl>", true},
        {"<ZRMCtrl Num=\"0\"><HME Num=\"0\"><BGARM>1</BGARM></HME></ZRMCtrl>", true},
        {"<ZRMCtrl Num=\"0\"><Memory Num=\"0\"><MemNum>3</MemNum></Memory></ZRMCtrl>", false},
    };
    for (const auto& d : docs)
    {
        eSysErrors eParse = eERR_OK;
        FrameXMLData doc(d.szDoc, &eParse);
        ASSERT_EQ(eParse, eERR_OK);
        view.calls = 0;
        pCtrl->ProcessXML(&doc);
        EXPECT_EQ(view.calls.load() > 0, d.bEvaluated) << d.szDoc;
    }

    GetFrameServices().SetTallyMgr(pPreviousTally);
    SetCtrlMainOps(pPreviousCore);
    pMgr->ClearTallyXptInput(0);
}
} // namespace
} // namespace memtest
