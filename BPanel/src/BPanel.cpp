/*
 * Gives the panel board base its defaults: every device operation defined here does nothing and
 * returns false, while the event callback and the count of unanswered transfers are kept here. The
 * callback is held as a shared pointer swapped under m_callbackLock. Deliver copies that pointer
 * under the lock and makes the call after releasing it, so a callback replaced meanwhile stays
 * alive until its call ends.
 */
#include "bpanel/BPanel.h"

#include <utility>

BPanel::BPanel() = default;

BPanel::~BPanel() = default;

// No thread is started here: the callback is only registered, and the result is always true.
bool BPanel::StartListenThread(PanelEventCallback cb)
{
    RegisterCallback(std::move(cb));
    return true;
}

bool BPanel::TextDisplayWrite(int, const char*)
{
    return false;
}

bool BPanel::TextDisplayControl(int, eTextDisplayCommand, void*)
{
    return false;
}

bool BPanel::GraphicDisplayWrite(int, const char*, bool)
{
    return false;
}

bool BPanel::GraphicDisplayWrite(eGraphicDisplayGroup, int, const char*, bool)
{
    return false;
}

bool BPanel::GraphicDisplayWrite(int, const BitmapGraphic*, bool)
{
    return false;
}

bool BPanel::GraphicDisplayWrite(eGraphicDisplayGroup, int, const BitmapGraphic*, bool)
{
    return false;
}

bool BPanel::GraphicDisplayControl(int, eGraphicDisplayCommand, void*)
{
    return false;
}

bool BPanel::LEDControl(int, eLEDState)
{
    return false;
}

bool BPanel::LEDControl(int, const colorRGBA&)
{
    return false;
}

bool BPanel::LEDControl(int, UINT8)
{
    return false;
}

bool BPanel::DeviceControl(ePanelCommand, void*)
{
    return false;
}

bool BPanel::GetFirmwareVersion(char*, int)
{
    return false;
}

bool BPanel::GetFirmwareChecksum(UINT16*)
{
    return false;
}

bool BPanel::GetFPGARevision(UINT32*)
{
    return false;
}

bool BPanel::GetFPGADateStamp(UINT32*)
{
    return false;
}

bool BPanel::DeviceUpgradeFPGA(const char*, bool)
{
    return false;
}

bool BPanel::TBarCtrl(int, eTBARCmd, void*)
{
    return false;
}

bool BPanel::JoystickControl(int, eJOYSTICKCommand, void*)
{
    return false;
}

bool BPanel::KEYControl(int, eKEYCommand, void*)
{
    return false;
}

bool BPanel::GetEnvironmentVar(eEnvNumber, char*, int)
{
    return false;
}

bool BPanel::SetBoardPosition(eBoardPosition)
{
    return false;
}

bool BPanel::SetEdidStatus(int)
{
    return false;
}

bool BPanel::TestComms(int, CommsProgress)
{
    return false;
}

bool BPanel::boardTest(eBoardTest)
{
    return false;
}

void BPanel::RegisterCallback(PanelEventCallback cb)
{
    // An empty callback is stored as null, so Deliver and GetCurrentCallback both treat it as
    // none. The shared pointer is built before the lock is taken.
    auto next = cb ? std::make_shared<const PanelEventCallback>(std::move(cb)) : nullptr;
    std::lock_guard<std::mutex> lock(m_callbackLock);
    callback = std::move(next);
}

PanelEventCallback BPanel::GetCurrentCallback() const
{
    std::lock_guard<std::mutex> lock(m_callbackLock);
    // Returns a copy of the function, or an empty function when none is registered.
    return callback ? *callback : PanelEventCallback();
}

void BPanel::Deliver(PanelEvent_t* event) const
{
    std::shared_ptr<const PanelEventCallback> current;
    {
        std::lock_guard<std::mutex> lock(m_callbackLock);
        current = callback;
    }
    // The call runs without m_callbackLock held, so a callback may call RegisterCallback without
    // blocking on the same non-recursive mutex.
    if (current)
        (*current)(event);
}

void BPanel::BoardResponding(bool responding)
{
    if (!responding)
    {
        notRespondingCounter.fetch_add(1);
        return;
    }
    // Decrements only while the count is above zero. A failed compare_exchange_weak reloads count
    // and tries again, so concurrent reports never push it below zero. For example, three failures
    // and then one answer leave 2.
    int count = notRespondingCounter.load();
    while (count > 0 && !notRespondingCounter.compare_exchange_weak(count, count - 1))
    {
    }
}

bool BPanel::DeviceIsDead() const
{
    // Dead once the net count of failures exceeds six, for example seven failures with no answer
    // between them.
    return notRespondingCounter.load() > 6;
}
