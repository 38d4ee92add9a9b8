/*
 * Mirrors the GPIO output and input states in two arrays guarded by one mutex, and shows them in
 * the menu through the frame value sink. RegisterObservers subscribes this manager to the system
 * card's GPIO. ObserverUpdate then gets output and input events as decimal bit masks and spreads
 * each bit over the outputs (through SetGPO) or the input array. A direct SetGPO call can also
 * send the whole output set to the frame. The menu numbers outputs and inputs from 1, while the
 * arrays index them from 0.
 */
#include "memories/GPIOMgr.h"

#include <cerrno>
#include <cstdlib>
#include <string>

#include "Interface/FrameValueSink.h"
#include "frameobj/Frame.h"
#include "platform/Log.h"

namespace
{
// The one decimal number of an event's text; false when there is none.
bool ReadNumber(const char* szText, long* pValue)
{
    // Null text, no leading digits or a value out of long range fail; text after the number is
    // ignored, so "5x" reads as 5.
    if (!szText)
        return false;
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(szText, &end, 10);
    if (end == szText || errno == ERANGE)
        return false;
    *pValue = value;
    return true;
}

// The number is the menu instance and the state is sent as "1" or "0"; with no sink nothing is
// shown.
void Show(const char* szProperty, int iNumber, bool bOn)
{
    if (IFrameValueSink* pMenu = GetFrameValueSink())
        pMenu->FrameValueChanged(std::to_string(iNumber), szProperty, bOn ? "1" : "0");
}
} // namespace

void GPIOMgr::RegisterObservers()
{
    Frame* pFrame = Frame::pInstance.load();
    if (!pFrame)
    {
        DebugPrintf("GPIOMgr can't find frame");
        return;
    }
    std::lock_guard<std::mutex> guard(m_MutexPtr);
    pFrame->GetSystemCard()->GetGPIO().RegisterObserver(this);
}

tag_eSysErrors GPIOMgr::ObserverUpdate(eFrameListenerEvent eEvent, const char* szValue)
{
    long value = 0;
    // Other events, unreadable text and values outside int are dropped, still returning eERR_OK.
    if (eEvent != GPIOSTATE_OUTPUT && eEvent != GPIOSTATE_INPUT)
        return eERR_OK;
    if (!ReadNumber(szValue, &value) || value < INT32_MIN || value > INT32_MAX)
        return eERR_OK;
    if (eEvent == GPIOSTATE_OUTPUT)
        UpdateGPO(static_cast<int>(value));
    else
        UpdateGPI(static_cast<int>(value));
    return eERR_OK;
}

int GPIOMgr::SetGPO(int iOutput, bool bOffOn, bool bTellFrame)
{
    // Outputs are 1-based: output 1 is index 0.
    const int iIndex = iOutput - 1;
    if (InRangeGPOIdx(iIndex) < 0)
        return eERR_OUT_OF_RANGE;
    bool states[kGPIOutputs];
    {
        std::lock_guard<std::mutex> guard(m_MutexPtr);
        m_GPO_OutputArray[static_cast<size_t>(iIndex)] = bOffOn;
        // A copy taken under the lock lets the frame call run without holding the mutex.
        std::copy(m_GPO_OutputArray.begin(), m_GPO_OutputArray.end(), states);
    }
    int iResult = eERR_OK;
    // UpdateGPO passes false because the change came from the frame. With no frame the result
    // stays eERR_OK and the menu is still updated.
    if (bTellFrame)
        if (Frame* pFrame = Frame::pInstance.load())
            iResult = pFrame->SetGPO(states);
    if (iResult >= 0)
        Show("DG_SetGpo", iOutput, bOffOn);
    return iResult;
}

int GPIOMgr::UpdateGPO(int iOutputBits)
{
    if (InRangeGPO_bits(iOutputBits) < 0)
        return eERR_OUT_OF_RANGE;
    // Without a menu sink the stored output states are not updated either.
    if (!GetFrameValueSink())
        return eERR_OK;
    for (int o = 1; o <= kGPIOutputs; ++o)
        SetGPO(o, (iOutputBits >> (o - 1)) & 1, false);
    return eERR_OK;
}

int GPIOMgr::UpdateGPI(int iInputBits)
{
    if (InRangeGPI_bits(iInputBits) < 0)
        return eERR_OUT_OF_RANGE;
    if (!GetFrameValueSink())
        return eERR_OK;
    std::array<bool, kGPIInputs> inputs;
    {
        std::lock_guard<std::mutex> guard(m_MutexPtr);
        // Bit i becomes input i+1.
        for (int i = 0; i < kGPIInputs; ++i)
            m_GPO_InputArray[static_cast<size_t>(i)] = (iInputBits >> i) & 1;
        inputs = m_GPO_InputArray;
    }
    for (int i = 0; i < kGPIInputs; ++i)
        Show("DG_SetGpi", i + 1, inputs[static_cast<size_t>(i)]);
    return eERR_OK;
}

int GPIOMgr::InitMenuGPIO()
{
    if (!GetFrameValueSink())
        return eERR_OK;
    const std::array<bool, kGPIOutputs> outputs = GetOutputs();
    const std::array<bool, kGPIInputs> inputs = GetInputs();
    for (int o = 0; o < kGPIOutputs; ++o)
        Show("DG_SetGpo", o + 1, outputs[static_cast<size_t>(o)]);
    for (int i = 0; i < kGPIInputs; ++i)
        Show("DG_SetGpi", i + 1, inputs[static_cast<size_t>(i)]);
    return eERR_OK;
}

int GPIOMgr::InRangeGPOIdx(int iIndex)
{
    return iIndex >= 0 && iIndex < kGPIOutputs ? eERR_OK : eERR_OUT_OF_RANGE;
}

int GPIOMgr::InRangeGPI_bits(int iBits)
{
    // Accepts 0 to 15, four bits at most.
    return iBits >= 0 && iBits <= 15 ? eERR_OK : eERR_OUT_OF_RANGE;
}

int GPIOMgr::InRangeGPO_bits(int iBits)
{
    // Accepts 0 to 255, eight bits at most.
    return iBits >= 0 && iBits <= 255 ? eERR_OK : eERR_OUT_OF_RANGE;
}

std::array<bool, kGPIOutputs> GPIOMgr::GetOutputs() const
{
    std::lock_guard<std::mutex> guard(m_MutexPtr);
    return m_GPO_OutputArray;
}

std::array<bool, kGPIInputs> GPIOMgr::GetInputs() const
{
    std::lock_guard<std::mutex> guard(m_MutexPtr);
    return m_GPO_InputArray;
}

GPIOMgr* GetGPIOMgr()
{
    static GPIOMgr s_manager;
    return &s_manager;
}
