/*
 * Holds one frame-properties object behind an atomic pointer and routes FrameController's property
 * reads and writes to it, logging instead while none is set; DebugOnly prints a framed test
 * banner.
 */
#include "ctrlprocess/FrameController.h"

#include <atomic>

#include "base/SysErrors.h"
#include "platform/Log.h"

namespace
{
// Null until SetFrameProperties is called; the atomic lets one thread set the pointer while
// another reads it.
std::atomic<FramePropertiesIF*> g_pProperties{nullptr};
} // namespace

FramePropertiesIF* GetFrameProperties() { return g_pProperties.load(); }
void SetFrameProperties(FramePropertiesIF* pProperties) { g_pProperties.store(pProperties); }

void FrameController::SetValue(const QString& device, const QString& property, const QVariant& value)
{
    // Without a properties object the write is dropped, and only a debug line with
    // eERR_POINTER_INVALID records it.
    if (FramePropertiesIF* pProperties = GetFrameProperties())
        pProperties->SetValue(device, property, value);
    else
        DebugPrintf("FrameController::SetValue %s %s: the frame's property access is not built yet (%d)",
                    device.toUtf8().constData(), property.toUtf8().constData(), eERR_POINTER_INVALID);
}

void FrameController::GetValue(const QString& device, const QString& property, QVariant* pValue)
{
    // When no properties object is set, *pValue is left as it was.
    if (FramePropertiesIF* pProperties = GetFrameProperties())
        pProperties->GetValue(device, property, pValue);
    else
        DebugPrintf("FrameController::GetValue %s %s: the frame's property access is not built yet (%d)",
                    device.toUtf8().constData(), property.toUtf8().constData(), eERR_POINTER_INVALID);
}

DebugOnly::DebugOnly()
{
    // Construction prints one banner with test 0 and zero parameters.
    TestButtonBusses(0, 0, 0);
}

void DebugOnly::TestButtonBusses(int iTest, unsigned uiP1, unsigned uiP2)
{
    DebugPrintf("- - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - ################# Debug Only Start");
    DebugPrintf("DebugOnly::Test %d, p1 0x%X, p2 0x%X", iTest, uiP1, uiP2);
    DebugPrintf("- - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - Debug Only End");
}
