// What the property groups share: the scans of numbers in menu text, the
// M/E lock's bank rule, the mirror copy and the echo to the menu.
#include <QByteArray>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "PropertyHandlers.h"
#include "ctrlmain/FrameComm.h"
#include "ctrlmain/ProcessGlobals.h"
#include "touchscreen/GuiControl.h"
#include "frameobj/Frame.h"
#include "root/FrameSettings.h"

bool ScanDecimal(const QString& text, int* piValue)
{
    const QByteArray bytes = text.toLatin1();
    int iValue = 0;
    // sscanf skips leading blanks and stops at the first non-digit, so "12 dB" yields 12; when
    // nothing matches, *piValue keeps its old value.
    if (std::sscanf(bytes.constData(), "%d", &iValue) != 1)
        return false;
    *piValue = iValue;
    return true;
}

bool ScanNumbers(const QString& value, char separator, int iCount, int* piValues)
{
    const QByteArray bytes = value.toLatin1();
    const char* p = bytes.constData();
    int values[4] = {};
    if (iCount < 1 || iCount > 4)
        return false;
    // Values are collected locally and copied out only after all iCount parse, so a failure leaves
    // piValues untouched. With separator ' ' nothing is consumed between numbers because strtol
    // skips blanks itself: "3 7" gives 3 and 7. Text after the last number is not checked.
    for (int i = 0; i < iCount; ++i)
    {
        if (i > 0 && separator != ' ' && *p++ != separator)
            return false;
        char* pEnd = nullptr;
        errno = 0;
        const long lValue = std::strtol(p, &pEnd, 10);
        // strtol returns long; the INT32 bounds catch overflow where long is wider than int, and
        // ERANGE catches it where it is not.
        if (pEnd == p || errno == ERANGE || lValue < INT32_MIN || lValue > INT32_MAX)
            return false;
        values[i] = static_cast<int>(lValue);
        p = pEnd;
    }
    for (int i = 0; i < iCount; ++i)
        piValues[i] = values[i];
    return true;
}

bool MELockOn()
{
    Frame* pFrame = GetFrame();
    if (!pFrame)
        return false;
    auto model = pFrame->ModelGuard();
    FrameSettings* pSettings = pFrame->GetFrameSettings();
    return pSettings && pSettings->GetMELockMode() == Mode_On;
}

void ApplyToBanks(PropertyWrite& write, int iBank, const BankOperation& operation)
{
    if (iBank == kHalfBank)
        return operation(HALF_MIXER_PANEL, 0);
    if (iBank != 0 && iBank != 1)
        return;
    // With the lock on, bank 0 or 1 changes both banks, and the two operations are wrapped in one
    // StartNewXML/StopNewXML pair on the main link; the half bank ignores the lock.
    if (!MELockOn())
        return operation(MIXER_PANEL, iBank);
    FrameComm* pMain = write.properties.MainLink();
    if (pMain)
        pMain->StartNewXML();
    operation(MIXER_PANEL, 0);
    operation(MIXER_PANEL, 1);
    if (pMain)
        pMain->StopNewXML();
}

std::unique_ptr<FrameSettings> CopyOfMirror(Frame& frame)
{
    // The copy is taken under the model guard, so the caller gets a snapshot it can read without
    // the guard; the result is null when the frame has no settings.
    auto model = frame.ModelGuard();
    FrameSettings* pSettings = frame.GetFrameSettings();
    return pSettings ? std::make_unique<FrameSettings>(*pSettings) : nullptr;
}

void EchoToMenu(const QString& device, const QString& name, const QVariant& value)
{
    if (IGuiControlInterface* pGui = GetGUIControl())
        pGui->FrameValueChanged(device, name, value);
}
