// A video output: it builds the output's video colour, test pattern and
// raster box with its owner's identity and hands out their interfaces. It
// reports nothing itself; an output kind it does not know has no children.
#pragma once

#include <memory>

#include "frameobj/FrameTypes.h"
#include "frameobj/RasterBox.h"
#include "frameobj/TestPattern.h"
#include "frameobj/VideoColor.h"
#include "output/Output.h"

class Output : public OutputSetIF, public OutputCmdIF, public OutputSetStatusIF
{
public:
    Output(OutputSettings* pSettings, OutputStatus* pStatus, eOutputSelParent eSel, ePanelType eType,
           UINT8 uiCardIndex, UINT8 uiOutIndex);

    VideoColorSetIF* GetVideoColorSetIF() override { return m_pVideoColor.get(); }
    TestPatternSetIF* GetTestPatternSetIF() override { return m_pTestPattern.get(); }
    RasterBoxSetIF* GetRasterBoxSetIF() override { return m_pRasterBox.get(); }
    VideoColorCmdIF* GetVideoColorCmdIF() override { return m_pVideoColor.get(); }
    TestPatternCmdIF* GetTestPatternCmdIF() override { return m_pTestPattern.get(); }
    RasterBoxCmdIF* GetRasterBoxCmdIF() override { return m_pRasterBox.get(); }
    VideoColorSetStatusIF* GetVideoColorSetStatusIF() override { return m_pVideoColor.get(); }
    TestPatternSetStatusIF* GetTestPatternSetStatusIF() override { return m_pTestPattern.get(); }
    RasterBoxSetStatusIF* GetRasterBoxSetStatusIF() override { return m_pRasterBox.get(); }

    VideoColor* GetVideoColorSet() { return m_pVideoColor.get(); }
    TestPattern* GetTestPattern() { return m_pTestPattern.get(); }
    RasterBox* GetRasterBox() { return m_pRasterBox.get(); }

private:
    UINT8 m_uiCardIndex;
    UINT8 m_uiOutIndex;
    OutputSettings* m_pSettings;
    OutputStatus* m_pStatus;
    std::unique_ptr<VideoColor> m_pVideoColor;
    std::unique_ptr<TestPattern> m_pTestPattern;
    std::unique_ptr<RasterBox> m_pRasterBox;
};
