// What the panel logic's tests share: a recording panel (every IPanelMgr
// call as one line), installed with a bus map of the test's own over a
// temporary store folder and the process's frame object, whose mirror is
// restored afterwards.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "BusTestSupport.h"
#include "Interface/IPanelMgr.h"
#include "memories/BusTranslator.h"
#include "root/FrameSettings.h"
#include "root/FrameStatus.h"

namespace paneltest
{
// Prints each channel as a decimal number, in the order alpha, red, green, blue: alpha 255, red
// 10, green 0 and blue 7 give "255/10/0/7".
inline std::string Colour(const tagRGBA& c)
{
    return std::to_string(c.ucAlpha) + "/" + std::to_string(c.ucRed) + "/" + std::to_string(c.ucGreen) + "/" +
           std::to_string(c.ucBlue);
}

class RecordingPanelMgr : public IPanelMgr
{
public:
    // Keeps whatever SetPanelMgrInterface returns when this recorder installs itself, and hands it
    // back in the destructor. Copying is deleted because a copy would install itself and restore
    // the same pointer a second time.
    RecordingPanelMgr() : m_pPrevious(SetPanelMgrInterface(this)) {}
    ~RecordingPanelMgr() override { SetPanelMgrInterface(m_pPrevious); }
    RecordingPanelMgr(const RecordingPanelMgr&) = delete;
    RecordingPanelMgr& operator=(const RecordingPanelMgr&) = delete;

    // Records only the method name and ignores the update type, so tests can count these calls but
    // not tell them apart.
    tag_eSysErrors SendInitData(eHWUpdateType) override { return Add("SendInitData"); }
    // The five overloads differ only in the kind word they pass to Colours. That word keeps calls
    // on equal numbers from different object enums apart in the record.
    tag_eSysErrors SetButtonColors(int iBank, eAUXObj e, int i, tagRGBA c, unsigned int b) override
    {
        return Colours("aux", iBank, e, i, c, b);
    }
    tag_eSysErrors SetButtonColors(int iBank, eCustomObj e, int i, tagRGBA c, unsigned int b) override
    {
        return Colours("custom", iBank, e, i, c, b);
    }
    tag_eSysErrors SetButtonColors(int iBank, eEMEMObj e, int i, tagRGBA c, unsigned int b) override
    {
        return Colours("emem", iBank, e, i, c, b);
    }
    tag_eSysErrors SetButtonColors(int iBank, eHalfMixerObj e, int i, tagRGBA c, unsigned int b) override
    {
        return Colours("hme", iBank, e, i, c, b);
    }
    tag_eSysErrors SetButtonColors(int iBank, eMixerObj e, int i, tagRGBA c, unsigned int b) override
    {
        return Colours("me", iBank, e, i, c, b);
    }
    // Both LED overloads record the same bare name, so a test sees that an LED was set but not
    // which one or to what.
    tag_eSysErrors SetLEDState(int, eHalfMixerObj, int, bool) override { return Add("SetLEDState"); }
    tag_eSysErrors SetLEDState(int, eMixerObj, int, bool) override { return Add("SetLEDState"); }
    tag_eSysErrors SetLCDText(int iBank, ePanelType ePanel, int iButton, eButtonLCDRow eRow, const char* sz,
                              bool bUpdate) override
    {
        return Add("Text " + Head(iBank, ePanel, iButton) + " row" + std::to_string(eRow) + " '" + sz + "' " +
                   std::to_string(bUpdate));
    }
    // Forwards with column 0, so this call and the one that names column 0 leave the same "Label
    // ... col0 ..." line.
    tag_eSysErrors SetLCDText(int iBank, ePanelType ePanel, int iDisplay, eLabelLCDRow eRow, const char* sz) override
    {
        return SetLCDText(iBank, ePanel, iDisplay, eRow, 0, sz);
    }
    tag_eSysErrors SetLCDText(int iBank, ePanelType ePanel, int iDisplay, eLabelLCDRow eRow, unsigned char uiColumn,
                              const char* sz) override
    {
        return Add("Label " + std::to_string(iBank) + " " + std::to_string(ePanel) + " " + std::to_string(iDisplay) +
                   " row" + std::to_string(eRow) + " col" + std::to_string(uiColumn) + " '" + sz + "'");
    }
    tag_eSysErrors SetLCDTextBackgroundColor(int iBank, ePanelType ePanel, int iButton, tagRGBA c) override
    {
        return Add("Back " + Head(iBank, ePanel, iButton) + " " + Colour(c));
    }
    tag_eSysErrors SetLCDTextFontAndDivider(int iBank, ePanelType ePanel, int iButton, bool bDivider,
                                            int iFont) override
    {
        return Add("Font " + Head(iBank, ePanel, iButton) + " " + std::to_string(bDivider) + " " +
                   std::to_string(iFont));
    }
    tag_eSysErrors UpdateAllButtonLCDs(int iBank, ePanelType ePanel) override
    {
        return Add("Update " + std::to_string(iBank) + " " + std::to_string(ePanel));
    }

    // Hands back every call recorded so far and leaves the list empty, both under the lock. Each
    // check therefore sees only the calls made since the previous Take.
    std::vector<std::string> Take()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return std::exchange(m_calls, {});
    }
    // Every recorded call returns this value. A test can set it to make the panel calls report an
    // error.
    tag_eSysErrors answer = eERR_OK;

private:
    static std::string Head(int iBank, ePanelType ePanel, int iButton)
    {
        return std::to_string(iBank) + " " + std::to_string(ePanel) + " lcd" + std::to_string(iButton);
    }
    // The object enum arrives as an int, so the line shows its number. A red aux button 2 on
    // object 3 of bank 1 with no blink records "Colours aux 1 3 2 255/255/0/0 0".
    tag_eSysErrors Colours(const char* szKind, int iBank, int eObj, int i, tagRGBA c, unsigned int uiBlink)
    {
        return Add(std::string("Colours ") + szKind + " " + std::to_string(iBank) + " " + std::to_string(eObj) +
                   " " + std::to_string(i) + " " + Colour(c) + " " + std::to_string(uiBlink));
    }
    // Any thread may paint, as through the process's panel manager.
    tag_eSysErrors Add(std::string call)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_calls.push_back(std::move(call));
        return answer;
    }
    std::mutex m_lock;
    std::vector<std::string> m_calls;
    IPanelMgr* m_pPrevious;
};

// A bus map of the test's own with every button 1 to 72 unassigned, the
// recording panel and the mirror as the test leaves it restored.
class PanelFixture : public bustest::BusFixture
{
protected:
    // Copies the frame settings and status before anything changes them, so TearDown can put back
    // the state the test started from.
    void SetUp() override
    {
        BusFixture::SetUp();
        m_savedSettings = std::make_unique<FrameSettings>(Settings());
        m_savedStatus = std::make_unique<FrameStatus>(Status());
        translator = Make(false);
        // Covers buttons 1 up to BUTTON_ASSIGN - 1. Each button is emptied in both the left and
        // right maps, for the main input and the linear key fill, so a test starts with only what
        // it maps itself.
        for (int b = 1; b < BUTTON_ASSIGN; ++b)
            for (bool bLeft : {true, false})
            {
                translator->SetInputInfo(b, CtrlBusElement(), false, bLeft);
                translator->SetLinearKeyFillInputInfo(b, CtrlBusElement(), false, bLeft);
            }
        // Installed only after clearing, so the code under test never sees a half-emptied map.
        SetBusTranslator(translator.get());
    }
    void TearDown() override
    {
        // Uninstalled before the restore and before the translator member is destroyed, so nothing
        // reaches a translator that is going away.
        SetBusTranslator(nullptr);
        Settings() = *m_savedSettings;
        Status() = *m_savedStatus;
        BusFixture::TearDown();
    }

    // Maps a button (left main map unless told) to a crosspoint.
    void Map(int iButton, XPTInput eXPT, ModuleType eModule = Native_Input_Module, bool bLeft = true,
             const char* szLabel = "")
    {
        // ASSERT_EQ inside a void helper returns only from Map, so the calling test keeps running
        // after a failed mapping.
        ASSERT_EQ(translator->SetInputInfo(iButton, bustest::Crosspoint(eXPT, eModule, szLabel), false, bLeft),
                  eERR_OK);
    }
    void MapFill(int iButton, XPTInput eXPT, ModuleType eModule = Native_Input_Module, bool bLeft = true)
    {
        ASSERT_EQ(translator->SetLinearKeyFillInputInfo(iButton, bustest::Crosspoint(eXPT, eModule), false, bLeft),
                  eERR_OK);
    }

    std::unique_ptr<BusTranslator> translator;
    // Built together with the fixture, before SetUp runs. It stays installed until the fixture is
    // destroyed, which is after TearDown.
    RecordingPanelMgr panel;

private:
    std::unique_ptr<FrameSettings> m_savedSettings;
    std::unique_ptr<FrameStatus> m_savedStatus;
};
} // namespace paneltest
