// What the panel sections' loopback tests share: the process's frame object
// tied to a main and an asynchronous link on 127.0.0.1 and mirrored by the
// full state query from the loopback frame's model, and a bus map whose
// buttons 1 to 6 select crosspoints 11 to 16 (one for the process).
#pragma once

#include <gtest/gtest.h>

#include "LoopbackFrame.h"
#include "LoopbackFrameModel.h"
#include "ctrlmain/FrameComm.h"
#include "ctrlmain/FrameLinkWiring.h"
#include "frameobj/Frame.h"
#include "memories/BusTranslator.h"
#include "root/FrameSettings.h"

namespace paneltest
{
constexpr XPTInput X(int i) { return static_cast<XPTInput>(i); }

// The bus map of the test program, made once: buttons 1 to 6 select
// crosspoints 11 to 16.
inline BusTranslator* LoopbackBusMap()
{
    static BusTranslator* pMap = [] {
        auto* p = new BusTranslator;
        p->Initialize(0, false);
        for (int b = 1; b <= 6; ++b)
        {
            CtrlBusElement e;
            e.InitToXPTInput("", X(10 + b), Native_Input_Module);
            p->SetInputInfo(b, e, false, true);
        }
        return p;
    }();
    return pMap;
}

// The frame object's main and asynchronous links opened to the loopback
// frame serving model, and the mirror filled by the full state query (call
// with ASSERT_NO_FATAL_FAILURE); then undone.
inline void ConnectLoopbackLinks(Frame* pFrameObj, LoopbackFrame& frame, LoopbackFrameModel& model, FrameComm& main,
                                 FrameComm& async)
{
    frame.UseModel(&model);
    ASSERT_EQ(ConnectFrameLinks(pFrameObj), eERR_OK);
    ASSERT_EQ(main.OpenNewSocket(frame.Addr(), frame.Port(LoopbackFrame::kMain)), eERR_OK);
    ASSERT_EQ(async.OpenNewSocket(frame.Addr(), frame.Port(LoopbackFrame::kAsync)), eERR_OK);
    InstallFrameLinkEntries(&main, nullptr);
    ASSERT_EQ(RunFullStateQuery(main), eERR_OK);
}
inline void DisconnectLoopbackLinks(LoopbackFrame& frame, FrameComm& main, FrameComm& async)
{
    RemoveFrameLinkEntries();
    DisconnectFrameLinks();
    main.CloseSocket();
    async.CloseSocket();
    frame.UseModel(nullptr);
}

class PanelOverLoopback : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        pFrameObj = StartFrameMgr();
        translator = LoopbackBusMap();
        SetBusTranslator(translator);
    }
    // The links opened and the mirror filled (call with ASSERT_NO_FATAL_FAILURE).
    void ConnectLinks()
    {
        ASSERT_NO_FATAL_FAILURE(ConnectLoopbackLinks(pFrameObj, frame, model, main, async));
        ASSERT_NE(pFrameObj->GetMECard(), nullptr) << "the model's mixer card is mirrored";
    }
    void DisconnectLinks() { DisconnectLoopbackLinks(frame, main, async); }
    // The programme of an M/E bank in the loopback frame's model.
    XPTInput ModelProgramme(int iBank = 0)
    {
        XPTInput e = XPTInput_TEST_IN;
        model.Read([&](FrameSettings& s, FrameStatus&)
                   { e = s.m_MECardSettings.m_FMESettings[iBank].m_BGSettings.m_PGMSrcSettings.GetXPTInput(); });
        return e;
    }

    static inline Frame* pFrameObj = nullptr;
    static inline BusTranslator* translator = nullptr;
    LoopbackFrameModel model;
    LoopbackFrame frame;
    FrameComm main{true, "FrameComm", eFrameLinkRole::Main};
    FrameComm async{false, "AsyncFrameComm", eFrameLinkRole::Async};
};
} // namespace paneltest
