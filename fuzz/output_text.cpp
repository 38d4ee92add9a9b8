// The output text of a test pattern's or raster box's output, as a round
// trip: whatever the panel, instance, output, selector and buffer size, the
// text is terminated inside the buffer; a text formed whole is read back by
// the test-pattern writes as the output it was formed for.
//
// Input: four little-endian 32-bit numbers (panel, instance, output index,
// selector), then one byte for the buffer size (0 to 255).
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ctrlprocess/PropertyTexts.h"

namespace
{
int32_t Take(const uint8_t* data)
{
    uint32_t v = 0;
    std::memcpy(&v, data, sizeof v);
    return static_cast<int32_t>(v);
}

void Check(bool bHolds)
{
    if (!bHolds)
        std::abort();
}

// The mixer output the text of a mixer panel's selector must name. Only a
// text that was formed is checked: a programme, preset or clean selector
// forms one on the half mixer or a full mixer's M/E 0 or 1 only, and an aux
// panel's instance, whatever it is, is not read.
int MixerOutput(ePanelType ePanel, int iInstance, eTestPatternSelParent eSel)
{
    const auto bank = [&] { return ePanel == HALF_MIXER_PANEL ? 0 : iInstance + 1; };
    switch (eSel)
    {
    case eTestPatternSelParent_PGM: return bank() * 3;
    case eTestPatternSelParent_PST: return bank() * 3 + 1;
    case eTestPatternSelParent_CLN: return bank() * 3 + 2;
    default: return eAUX0 + (eSel - eTestPatternSelParent_Aux0);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 17)
        return 0;
    const auto ePanel = static_cast<ePanelType>(Take(data));
    const int iInstance = Take(data + 4);
    const int iOutput = Take(data + 8);
    const auto eSel = static_cast<eTestPatternSelParent>(Take(data + 12));
    const int iSize = data[16];
    char buffer[256];
    std::memset(buffer, 'x', sizeof buffer);
    const int iResult = TranslateOutputDataToString(ePanel, iInstance, iOutput, eSel, buffer, iSize);
    if (iSize > 0)
        Check(std::memchr(buffer, '\0', size_t(iSize)) != nullptr || buffer[0] == 'x');
    if (iResult != 0)
        return 0;
    TestPatternOutput output;
    Check(ReadOutputText(QString::fromLatin1(buffer), &output) == 0 ||
          ePanel == NAC_PANEL || ePanel == UOC_PANEL || ePanel == MVR_PANEL);
    if (ePanel == HALF_MIXER_PANEL || ePanel == MIXER_PANEL || ePanel == AUX_PANEL)
        Check(output.iSlot == 8 && output.eMixerOutput == MixerOutput(ePanel, iInstance, eSel));
    else if (ReadOutputText(QString::fromLatin1(buffer), &output) == 0)
        Check(output.iOutput == iOutput);
    return 0;
}
