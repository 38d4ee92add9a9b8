// What the multiviewer set-up's tests and benchmark share: a link that
// writes the set-up's colours and titles into the caller's document with the
// real frame-link builders and records every call and every document sent,
// a controller core whose lamp values the test sets, and a fixture that
// puts every window and bus on a known source and restores the mirror.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "ControlRecording.h"
#include "FrameTestSupport.h"
#include "MVRBuses.h"
#include "MenuTestSupport.h"
#include "ctrlmain/FrameComm.h"
#include "menuctrl/MVRSetup.h"
#include "root/FrameSettings.h"

namespace mvrtest
{

// "colour w type doc|own", "title w name doc|own" and "send <document>".
class DocumentLink : public frameobj::testing::RecordingLink
{
public:
    explicit DocumentLink(frameobj::testing::CallLog& log) : RecordingLink(log), m_calls(log) {}
    eSysErrors SetMVR_UMD_ActualBGColorSetting(eXMLDataType eType, int iWindow, INT32 iColorType,
                                               FrameXMLData* pDoc) override
    {
        m_calls.Add("colour " + std::to_string(iWindow) + " " + std::to_string(iColorType) + (pDoc ? " doc" : " own"));
        return pDoc ? m_builder.SetMVR_UMD_ActualBGColorSetting(eType, iWindow, iColorType, pDoc) : eERR_OK;
    }
    eSysErrors SetMVR_UMDTextSetting(eXMLDataType eType, int iWindow, const char* szText, Mode eCustom,
                                     FrameXMLData* pDoc) override
    {
        m_calls.Add("title " + std::to_string(iWindow) + " " + szText + (pDoc ? " doc" : " own"));
        return pDoc ? m_builder.SetMVR_UMDTextSetting(eType, iWindow, szText, eCustom, pDoc) : eERR_OK;
    }
    eSysErrors SendXMLData(FrameXMLData* pDoc, bool bProcessInt, int iTimeout) override
    {
        m_calls.Add("send " + std::to_string(bProcessInt) + " " + std::to_string(iTimeout) + " " +
                    frameobj::testing::DocumentText(pDoc));
        return eERR_OK;
    }

private:
    frameobj::testing::CallLog& m_calls;
    // Builds into the caller's document only; never connected.
    FrameComm m_builder{false, "MVRSetupTest", eFrameLinkRole::Main};
};

// The lamp of a bus's selected button, by bus: "HME PGM", "HME PVW", "HME
// KEY", "ME PGM" and "ME PVW" of a bank, "KEY" of a bank and key.
class LampCore : public menutest::BusViewCore
{
public:
    eLEDValue GetHME_ProgramBusActiveBtnValue() override { return Lamp("HME PGM", 0, 0); }
    eLEDValue GetHME_PreviewBusActiveBtnValue() override { return Lamp("HME PVW", 0, 0); }
    eLEDValue GetHME_KeyBusActiveBtnValue() override { return Lamp("HME KEY", 0, 0); }
    eLEDValue GetME_ProgramBusActiveBtnValue(int b) override { return Lamp("ME PGM", b, 0); }
    eLEDValue GetME_PreviewBusActiveBtnValue(int b) override { return Lamp("ME PVW", b, 0); }
    eLEDValue GetME_KeyBusActiveBtnValue(int b, int k) override { return Lamp("KEY", b, k); }

    void Set(const std::string& bus, int iBank, int iKey, eLEDValue eValue) { m_lamps[{bus, iBank, iKey}] = eValue; }
    void Clear() { m_lamps.clear(); }

private:
    eLEDValue Lamp(const std::string& bus, int iBank, int iKey)
    {
        auto it = m_lamps.find({bus, iBank, iKey});
        return it == m_lamps.end() ? BUTTON_OFF : it->second;
    }
    std::map<std::tuple<std::string, int, int>, eLEDValue> m_lamps;
};

// Every window shows output bucket 0 with the user's colour 2 shown (nothing
// to change); every bus selects crosspoint input 66; the mirror is restored
// afterwards.
class MVRFixture : public menutest::MenuFixture
{
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        m_saved = std::make_unique<FrameSettings>(*m_pFrame->GetFrameSettings());
        GetFrameServices().SetFrameComm(&link);
        Edit([](FrameSettings& s) {
            for (auto& window : s.m_MVCardSettings.m_MVPIPSettings)
            {
                window.m_PIPSrcSettings.SetSrcType(SrcType_Bucket);
                window.m_PIPSrcSettings.SetSrcBucket(0);
                window.m_UserUMDColorSettings.SetType(eColorType_Bucket2);
                window.m_UMDColorSettings.SetType(eColorType_Bucket2);
                window.SetUMDTextCustom(Mode_Off);
            }
            for (SrcSettings* p : Buses(s))
            {
                p->SetSrcType(SrcType_XPTInput);
                p->SetXPTInput(static_cast<XPTInput>(66));
            }
        });
        links.Clear();
    }
    void TearDown() override
    {
        GetFrameServices().SetFrameComm(nullptr);
        *m_pFrame->GetFrameSettings() = *m_saved;
        MenuFixture::TearDown();
    }

    static std::vector<SrcSettings*> Buses(FrameSettings& s) { return TallyBuses(s); }

    void Edit(const std::function<void(FrameSettings&)>& edit)
    {
        auto guard = m_pFrame->ModelGuard();
        edit(*m_pFrame->GetFrameSettings());
    }
    FrameSettings* Settings() { return m_pFrame->GetFrameSettings(); }
    static void ToXPT(SrcSettings& src, int iXPT)
    {
        src.SetSrcType(SrcType_XPTInput);
        src.SetXPTInput(static_cast<XPTInput>(iXPT));
    }
    static void ToBucket(SrcSettings& src, int iBucket)
    {
        src.SetSrcType(SrcType_Bucket);
        src.SetSrcBucket(static_cast<UINT8>(iBucket));
    }
    MVPIPSettings& Window(FrameSettings& s, int w) { return s.m_MVCardSettings.m_MVPIPSettings[size_t(w)]; }

    menutest::EventLog links;
    DocumentLink link{links};
    LampCore lamps;
    MVRSetup setup{&lamps};

private:
    std::unique_ptr<FrameSettings> m_saved;
};

} // namespace mvrtest
