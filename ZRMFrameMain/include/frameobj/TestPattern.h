// The test pattern of an output and its colour. The pattern is reported once
// per test-pattern section (between the handler's StartChunk and EndChunk),
// with the event of the output's kind of card; the grey-or-matte pattern in
// exact black or white is reported as the black or white pattern.
#pragma once

#include <memory>

#include "base/Debug.h"
#include "frameobj/Color.h"
#include "frameobj/FrameEntity.h"
#include "frameobj/FrameTypes.h"
#include "output/TestPattern.h"

class TestPattern : public TestPatternSetIF,
                    public TestPatternCmdIF,
                    public TestPatternSetStatusIF,
                    public Debug,
                    public FrameSubjectInterface
{
public:
    TestPattern(TestPatternSettings* pSettings, TestPatternStatus* pStatus, ePanelType eType, UINT8 num,
                UINT8 uiOutIndex, eTestPatternSelParent eSel);

    void StartChunk() override {}
    // The pattern's event when it (or its colour) changed in this section.
    void EndChunk() override;
    FRAME_SETTER(Deferred, SetTestPattern, eTestPattern)
    void SignalChange() { frameobj::Signal(m_bChange, CHUNK_UNSPECIFIED); }

    ColorSetIF* GetColorSetIF() override { return m_pColor.get(); }
    ColorCmdIF* GetColorCmdIF() override { return m_pColor.get(); }
    ColorSetStatusIF* GetColorSetStatusIF() override { return m_pColor.get(); }
    Color* GetColor() { return m_pColor.get(); }

    // The pattern as reported: 8 in exact black is 13, in exact white 12.
    static eTestPattern Reported(eTestPattern stored, UINT16 y, UINT16 cb, UINT16 cr);
    static eFrameListenerEvent EventOf(eTestPatternSelParent eSel);

private:
    TestPatternSettings& Record() { return *m_pSettings; }
    eSysErrors StoreAndSignal(eSysErrors result) { return frameobj::Defer(*this, result); }

    UINT8 m_num;
    UINT8 m_uiOutIndex;
    bool m_bChange = false;
    eTestPatternSelParent m_TestPatternSel;
    TestPatternSettings* m_pSettings;
    TestPatternStatus* m_pStatus;
    std::unique_ptr<Color> m_pColor;
    ePanelType m_eType;
};
