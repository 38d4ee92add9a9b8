/*
 * A single diagnostic test that wires the process's frame object, a bus map, a loopback frame and
 * the controller core together by hand, then pushes aux button 1 and prints what each layer
 * reports rather than asserting it. The bus map is built and installed first. The loopback frame
 * is given a ready mixer card, both frame links are connected and fully queried, and only then are
 * the core, the translator spy and the menu's observers installed. The prints cover the aux
 * record, bus button 1's input, a direct source change, the documents the press adds, the observer
 * events and the selected button.
 */
#include <gtest/gtest.h>
#include "FakePanel.h"
#include "LoopbackFrame.h"
#include "LoopbackFrameModel.h"
#include "StoreFolder.h"
#include "ctrlmain/FrameComm.h"
#include "ctrlmain/FrameLinkWiring.h"
#include "ctrlmain/ProcessGlobals.h"
#include "ctrlmain/CtrlUtilities.h"
#include "ctrlpanel/CtrlMain.h"
#include "frameobj/Frame.h"
#include "root/FrameSettings.h"
#include "root/FrameStatus.h"
#include "frameobj/FrameSubject.h"
#include "memories/BusTranslator.h"
#include "Interface/CtrlMainOps.h"
#include "memories/BusTranslatorServices.h"
#include "menuctrl/MenuCtrlInterface.h"
#include "touchscreen/RecordingGuiControl.h"
#include "touchscreen/GuiControl.h"

namespace {
// Stands in for the translator: each observer update is kept as a string, and the two panel
// handlers do nothing.
class Spy : public RemotePanelTranslatorIF {
public:
  // One string per update: the event's numeric value, a space, then the text it came with.
  void ProcessObserverUpdate(eFrameListenerEvent e, const char* t) override { events.push_back(std::to_string(e) + " " + t); }
  void handleRemotePanelAssigment(const QString&, RemotePanelControlType, int) override {}
  void handleUserDefinedChange(const QString&, int) override {}
  std::vector<std::string> events;
};
class Probe : public StoreFolder {};
TEST_F(Probe, AuxPath) {
  Frame* pFrameObj = StartFrameMgr();
  auto* pBus = new BusTranslator; pBus->Initialize(0, false);
  // Bus buttons 1 to 6 become native crosspoint inputs 10 + b, so button 1 is input 11 and button
  // 6 is input 16.
  for (int b = 1; b <= 6; ++b) { CtrlBusElement e; e.InitToXPTInput("", static_cast<XPTInput>(10 + b), Native_Input_Module); pBus->SetInputInfo(b, e, false, true); }
  InstallBusTranslatorServices(pBus);
  // The result and the record's fields are only printed; nothing here fails the test.
  CtrlAuxOutElement aux; int r = pBus->GetAuxOutInfo(0, &aux);
  printf("aux0 r=%d assigned=%d mod=%d slot=%d idx=%d\n", r, aux.IsAssigned(), aux.eModuleType, aux.eSlotNum, aux.uiIndex);
  // Re-points aux output 0 at output 0 of the mixer module in slot 8, sourced from the frame.
  aux.InitUsingModuleSlotOutIndex(Crosspoint_Mixer_Module, static_cast<SlotNumber>(8), 0, AUX_SRC_TYPE_FRAME);
  printf("set %d\n", pBus->SetAuxOutInfo(0, aux, false));
  LoopbackFrameModel model; LoopbackFrame frame; frame.UseModel(&model);
  // The loopback model reports the mixer card ready before any link is opened, so the full state
  // query below already sees it.
  model.Read([](FrameSettings&, FrameStatus& st) { st.m_MECardStatus.m_CardStatus.SetCardState(Card_Ready); });
  FrameComm main{true, "FrameComm", eFrameLinkRole::Main};
  FrameComm async{false, "AsyncFrameComm", eFrameLinkRole::Async};
  // The frame links are connected before either socket is opened and before the entries are
  // installed.
  ASSERT_EQ(ConnectFrameLinks(pFrameObj), eERR_OK);
  ASSERT_EQ(main.OpenNewSocket(frame.Addr(), frame.Port(LoopbackFrame::kMain)), eERR_OK);
  ASSERT_EQ(async.OpenNewSocket(frame.Addr(), frame.Port(LoopbackFrame::kAsync)), eERR_OK);
  InstallFrameLinkEntries(&main, nullptr);
  // The full state query runs over the main link only after its entries are in place.
  ASSERT_EQ(RunFullStateQuery(main), eERR_OK);
  TouchScreenGUI gui(std::make_unique<RecordingGuiControl>());
  auto core = std::make_unique<CtrlMain>();
  SetCtrlMainMgr(core.get()); SetCtrlMainOps(core.get());
  // The spy is installed before the menu's observers register, so anything they forward lands in
  // spy.events.
  Spy spy; SetRemotePanelTranslator(&spy);
  GetMenuCtrlInterface()->RegisterObservers();
  { CtrlBusElement e; int g = pBus->GetInputInfo(1, &e, true); printf("in1 g=%d type=%d src=%d xpt=%d card=%d\n", g, e.eInputType, e.sFrameInputInfo.eSrcType, e.sFrameInputInfo.eInputNum, CardAvailable(aux));
    // Sets aux 0's source straight on the frame object, past the core, and prints the result.
    printf("direct %d\n", (int)pFrameObj->SetAUXSource(0, e.sFrameInputInfo, true, true, true, nullptr)); }
  // The count taken here lets the loop below print only the documents the press added.
  size_t before = frame.Received(LoopbackFrame::kMain).size();
  int rr = core->SendRemoteAuxInputButtonPush(0, 1);
  printf("push r=%d docs %zu -> %zu\n", rr, before, frame.Received(LoopbackFrame::kMain).size());
  for (auto& d : frame.Received(LoopbackFrame::kMain)) if (&d - &frame.Received(LoopbackFrame::kMain)[0] >= 0) {}
  auto docs = frame.Received(LoopbackFrame::kMain);
  for (size_t i = before; i < docs.size(); ++i) printf("DOC %s\n", docs[i].c_str());
  // The condition never holds, so this keeps reading the async link's pushed responses for the
  // whole 500 ms.
  httptest::Pump([&]{ async.GetResponse(1,false); return false; }, 500);
  for (auto& e : spy.events) printf("EV %s\n", e.c_str());
  // btn starts at -1, so a call that leaves it unset prints -1.
  int btn = -1; core->GetSelectedRemotePanelButtonFromAuxOut(0, &btn); printf("selected %d\n", btn);
  // The globals are cleared before the stack objects they point at go out of scope.
  SetRemotePanelTranslator(nullptr);
  SetCtrlMainMgr(nullptr); SetCtrlMainOps(nullptr); InstallBusTranslatorServices(nullptr);
  // Frame entries go before the links are disconnected and the sockets closed; the model is
  // detached last.
  RemoveFrameLinkEntries(); DisconnectFrameLinks(); main.CloseSocket(); async.CloseSocket(); frame.UseModel(nullptr);
}
}
