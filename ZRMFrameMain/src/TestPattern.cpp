/*
 * Reports a test-pattern selection together with its colour. The owner's parent decides both the
 * colour's parent and the event. EndChunk sends one report when either the pattern flag or the
 * colour changed, and it renames the gray-or-matte pattern to Black or White when the colour
 * matches exactly.
 */
#include "frameobj/TestPattern.h"

namespace
{
constexpr const char* kWhere = "ZRMFrameMain/TestPattern";

eColorParent ColorParentOf(eTestPatternSelParent eSel)
{
    switch (eSel)
    {
    case eTestPatternSelParent_PST: return eColorParent_PST;
    case eTestPatternSelParent_CLN: return eColorParent_CLN;
    case eTestPatternSelParent_Aux0:
    case eTestPatternSelParent_Aux1:
    case eTestPatternSelParent_Aux2:
    case eTestPatternSelParent_Aux3:
    case eTestPatternSelParent_Aux4:
    case eTestPatternSelParent_Aux5:
        // Aux parents map by offset, so Aux3 gives eColorParent_Aux0 + 3; any parent not listed
        // falls to PGM.
        return static_cast<eColorParent>(eColorParent_Aux0 + (eSel - eTestPatternSelParent_Aux0));
    case eTestPatternSelParent_NAC: return eColorParent_NAC;
    case eTestPatternSelParent_MVR: return eColorParent_MV;
    case eTestPatternSelParent_UOC: return eColorParent_UOC;
    default: return eColorParent_PGM;
    }
}
} // namespace

TestPattern::TestPattern(TestPatternSettings* pSettings, TestPatternStatus* pStatus, ePanelType eType, UINT8 num,
                         UINT8 uiOutIndex, eTestPatternSelParent eSel)
    : m_num(num), m_uiOutIndex(uiOutIndex), m_TestPatternSel(eSel), m_pSettings(pSettings), m_pStatus(pStatus),
      m_eType(eType)
{
    frameobj::RequirePointer(m_pSettings, "m_pSettings", kWhere);
    frameobj::RequirePointer(m_pStatus, "m_pStatus", kWhere);
    m_pColor = std::make_unique<Color>(ColorParentOf(eSel), &m_pSettings->m_ColorSettings, &m_pStatus->m_ColorStatus,
                                       CALLER_UNKNOWN, 0, 0, 0, true);
}

eTestPattern TestPattern::Reported(eTestPattern stored, UINT16 y, UINT16 cb, UINT16 cr)
{
    if (stored != TestPattern_50PGrayOrMatte)
        return stored;
    // Only these exact triples are renamed; a gray-or-matte pattern with any other Y, Cb and Cr is
    // reported as stored.
    if (y == 0x1000 && cb == 0x8002 && cr == 0x8002)
        return TestPattern_Black;
    if (y == 0xEAFE && cb == 0x8000 && cr == 0x8000)
        return TestPattern_White;
    return stored;
}

eFrameListenerEvent TestPattern::EventOf(eTestPatternSelParent eSel)
{
    switch (eSel)
    {
    case eTestPatternSelParent_NAC: return NAC_CARD_OUTPUT_TEST_PATTERN;
    case eTestPatternSelParent_MVR: return MVR_CARD_OUTPUT_TEST_PATTERN;
    case eTestPatternSelParent_UOC: return UOC_CARD_OUTPUT_TEST_PATTERN;
    default: return ME_CARD_OUTPUT_TEST_PATTERN;
    }
}

void TestPattern::EndChunk()
{
    // The colour's flags are read first and cleared after. A colour change alone still reports
    // once, and the next chunk reports only new changes.
    const bool colorChanged = m_pColor->AnythingSet();
    if (!frameobj::TakeChange(m_bChange) && !colorChanged)
        return;
    m_pColor->UnSetAll();
    const eTestPattern pattern = Reported(m_pSettings->GetTestPattern(), m_pColor->GetY(), m_pColor->GetCb(),
                                          m_pColor->GetCr());
    // The fields are panel type, number, parent, pattern and output index; in the AUX tests, aux 3
    // set to Burst ends "6 3".
    UpdateObserversF(EventOf(m_TestPatternSel), "%d %d %d %d %d", m_eType, m_num, m_TestPatternSel, pattern,
                     m_uiOutIndex);
}
