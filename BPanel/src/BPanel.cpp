#include "bpanel/BPanel.h"

#include <utility>

BPanel::BPanel() = default;

BPanel::~BPanel() = default;

bool BPanel::StartListenThread(PanelEventCallback cb)
{
    RegisterCallback(std::move(cb));
    return true;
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

void BPanel::RegisterCallback(PanelEventCallback cb)
{
    auto next = cb ? std::make_shared<const PanelEventCallback>(std::move(cb)) : nullptr;
    std::lock_guard<std::mutex> lock(m_callbackLock);
    callback = std::move(next);
}

PanelEventCallback BPanel::GetCurrentCallback() const
{
    std::lock_guard<std::mutex> lock(m_callbackLock);
    return callback ? *callback : PanelEventCallback();
}

void BPanel::Deliver(PanelEvent_t* event) const
{
    std::shared_ptr<const PanelEventCallback> current;
    {
        std::lock_guard<std::mutex> lock(m_callbackLock);
        current = callback;
    }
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
    int count = notRespondingCounter.load();
    while (count > 0 && !notRespondingCounter.compare_exchange_weak(count, count - 1))
    {
    }
}

bool BPanel::DeviceIsDead() const
{
    return notRespondingCounter.load() > 6;
}
