// The controller's image of the frame's 8 general-purpose outputs and 4
// inputs: it follows the frame's status through the system card's GPIO
// entity, shows the states on the diagnostics page of the touch-screen menu
// ("DG_SetGpo", "DG_SetGpi"; outputs and inputs numbered from 1 there), and
// switches an output for the diagnostics test. It never asks the frame.
//
// "GPIOMgr mutex" guards the two arrays only (a leaf, frameobj/LockOrder.h):
// the command to the frame and the menu's values go out after it is released.
#pragma once

#include <array>
#include <mutex>

#include "frameobj/FrameCommandTypes.h"
#include "frameobj/FrameSubject.h"

constexpr int kGPIOutputs = kGPOOutputs;
constexpr int kGPIInputs = 4;

class GPIOMgr : public FrameObserverInterface
{
public:
    GPIOMgr() = default;
    GPIOMgr(const GPIOMgr&) = delete;
    GPIOMgr& operator=(const GPIOMgr&) = delete;

    // Registers with the frame's GPIO entity; without the frame object it
    // logs "GPIOMgr can't find frame".
    void RegisterObservers();
    // GPIOSTATE_OUTPUT and GPIOSTATE_INPUT: the state word in the text is
    // taken over (a word out of range is dropped silently). 0.
    tag_eSysErrors ObserverUpdate(eFrameListenerEvent eEvent, const char* szValue) override;

    // Output 1 to 8 on or off; with bTellFrame all 8 states go to the frame.
    // -9994 for another output (nothing changes); the frame's refusal is
    // returned and the menu is then not told (the state stays changed).
    int SetGPO(int iOutput, bool bOffOn, bool bTellFrame);
    // The outputs' word (0 to 255), resp. the inputs' (0 to 15): -9994
    // outside; without a menu nothing is taken over.
    int UpdateGPO(int iOutputBits);
    int UpdateGPI(int iInputBits);
    // All 12 states to the menu. 0.
    int InitMenuGPIO();

    // 0 for an output index 0 to 7, an input word 0 to 15, an output word 0
    // to 255; else -9994.
    static int InRangeGPOIdx(int iIndex);
    static int InRangeGPI_bits(int iBits);
    static int InRangeGPO_bits(int iBits);

    std::array<bool, kGPIOutputs> GetOutputs() const;
    std::array<bool, kGPIInputs> GetInputs() const;

private:
    mutable std::mutex m_MutexPtr; // "GPIOMgr mutex"
    std::array<bool, kGPIOutputs> m_GPO_OutputArray{};
    std::array<bool, kGPIInputs> m_GPO_InputArray{};
};

// The process-wide manager.
GPIOMgr* GetGPIOMgr();
