// The remote aux panels' model over a registry of test panels, the bus
// translator, the user-defined lists, a recording controller core and a
// mirrored card status; what the model asks of the panels is recorded by a
// server of our own, one line per request.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "RecordingAuxCore.h"
#include "RecordingServer.h"
#include "RegistryRecords.h"
#include "StoreFolder.h"
#include "ctrlmain/CtrlFrameModel.h"
#include "ctrlmain/MirrorFrameModel.h"
#include "elements/PanelQueries.h"
#include "memories/BusTranslator.h"
#include "remotepanels/AuxRemotePanel.h"
#include "root/FrameStatus.h"
#include "source/SrcBucketNumbering.h"

namespace auxpaneltest
{
using Lines = std::vector<std::string>;

inline const QString kStd = QStringLiteral("127.0.0.2");   // standard map
inline const QString kList = QStringLiteral("127.0.0.3");  // user-defined list 1
inline const QString kStd2 = QStringLiteral("127.0.0.4");  // standard map, another output
inline const QString kCustom = QStringLiteral("127.0.0.5"); // a custom panel
inline const QString kNone = QStringLiteral("127.0.0.9");  // not assigned
// The padded SHIFT text has to match the panel's label character for character, because tests
// splice it into whole expected lines.
inline const std::string kShift = "    SHIFT    ";
inline const std::string kAutoTrans = "  AUTO TRANS         ";

// Builds a bus element for crosspoint input iXPT on the native input module, with an optional
// label; the number is cast to XPTInput unchecked.
inline CtrlBusElement XPT(int iXPT, const char* szLabel = "")
{
    CtrlBusElement e;
    e.InitToXPTInput(szLabel, static_cast<XPTInput>(iXPT), Native_Input_Module);
    return e;
}

// Builds a registry record named "panel"; with the defaults it has no control type and index -1,
// and the index is narrowed to INT16.
inline sRemotePanelData Record(const QString& ip, RemotePanelControlType eType = rpct_NoType, int index = -1)
{
    sRemotePanelData d;
    d.qIPAddress = ip;
    d.qName = QStringLiteral("panel");
    d.ePanelControlType = eType;
    d.index = static_cast<INT16>(index);
    return d;
}

inline std::string S(const QString& text) { return text.toStdString(); }

class AuxRemotePanelTest : public StoreFolder
{
protected:
    // Bus inputs 1 to 20 map onto crosspoints 11 to 30, so bus input 3 is crosspoint 13. The card
    // is made ready and every global is hooked up before the panel is built, and the panel becomes
    // the list listener only after it is connected to the server.
    void SetUp() override
    {
        StoreFolder::SetUp();
        bus.Initialize(0, false);
        for (int k = 1; k <= 20; ++k)
            bus.SetInputInfo(k, XPT(k + 10), false, true);
        SetBusTranslator(&bus);
        SetAuxUserDefined(&lists);
        registry = std::make_unique<RemotePanelVars>();
        LoadRecords(*registry, {Record(kStd), Record(kList), Record(kStd2), Record(kCustom, rpct_Custom, 2),
                                Record(kNone)});
        SetRemotePanelVars(registry.get());
        SetCtrlMainOps(&core);
        SetCtrlFrameModel(&mirror);
        status.m_MECardStatus.m_CardStatus.SetCardState(Card_Ready);
        panel = std::make_unique<AuxRemotePanel>();
        panel->connectToHttpServer(&server);
        panel->initializeStandardButtons();
        SetUserDefinedMappingListener(panel.get());
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the listener goes first, then the panel, then the globals it
        // reads.
        SetUserDefinedMappingListener(nullptr);
        panel.reset();
        SetCtrlFrameModel(nullptr);
        SetCtrlMainOps(nullptr);
        SetRemotePanelVars(nullptr);
        SetAuxUserDefined(nullptr);
        SetBusTranslator(nullptr);
        StoreFolder::TearDown();
    }

    // Assigns the panel (and its list) and forgets what that sent.
    void Assign(const QString& ip, int iAux, int iList = -1)
    {
        panel->handleAuxAssigment(ip, iAux);
        if (iList != -1)
            panel->handleUserDefinedChange(ip, iList);
        // Clearing here means the next Take returns only what the test itself caused.
        server.calls.clear();
    }
    sRemotePanelData Data(const QString& ip) const { return registry->getRemotePanelData(ip).value(); }
    Lines Take()
    {
        Lines out;
        // Swapping leaves the server empty, so two Takes never return the same line.
        out.swap(server.calls);
        return out;
    }
    std::string StdLabel(int b) const { return S(panel->standardButtons().first.value(b)); }
    std::string StdColor(int b) const { return S(panel->standardButtons().second.value(b)); }
    // Gives the label and colour of one list entry, joined by a space, as the tail of a "label"
    // line shows them.
    std::string Pair(int iList, int iButton)
    {
        QString label, color;
        lists.getLabelAndColor(iList, iButton, label, color);
        return S(label) + " " + S(color);
    }
    tag_eSysErrors Event(eFrameListenerEvent e, const char* szText) { return panel->ProcessObserverUpdate(e, szText); }
    static int Bucket(int iMixerAux, bool bPreview)
    {
        // Gives the source bucket of mixer aux output iMixerAux on slot 8, program or preview
        // side; tests start their SOURCE_BUCKET_ALL texts with it.
        return TranslateModuleSlotOutIndexToSrcBucket(Crosspoint_Mixer_Module, SlotNum_8, UINT32(iMixerAux), bPreview);
    }

    BusTranslator bus;
    AuxUserDefined lists;
    std::unique_ptr<RemotePanelVars> registry;
    AuxCore core;
    FrameStatus status;
    // Built with a pointer to status, which is declared just above so it exists first; card states
    // set on status reach the panel through this frame model.
    MirrorFrameModel mirror{nullptr, &status};
    RecordingServer server;
    std::unique_ptr<AuxRemotePanel> panel;
};

} // namespace auxpaneltest
