// The memories in the menu: each memory's section enables, its availability,
// lock, key and description, a finished recall, and the memory panel's mode
// and the mode of each part of the memory being stored or recalled.
#include <cstdio>
#include <string>

#include "MenuDispatch.h"
#include "ctrlmain/ProcessGlobals.h"
#include "memories/PresetMgr.h"
#include "platform/Log.h"
#include "touchscreen/GuiControl.h"

namespace
{
constexpr int kAuxOutputs = 30;

// "number,state,state,...": the memory number and the enable state of each
// section, as the memory manager answers it (0 for a memory that does not
// exist or a number above 1000).
template <class State>
int SendEnables(const char* szItem, unsigned int uiMemoryNum, int iSections, State state)
{
    IGuiControlInterface* pGui = GetGUIControl();
    PresetMgr* pPresets = GetPresetMgr();
    if (!pGui || !pPresets)
        return eERR_POINTER_INVALID;
    std::string text = std::to_string(uiMemoryNum);
    for (int i = 0; i < iSections; ++i)
    {
        text += ',';
        text += std::to_string(state(*pPresets, i));
    }
    pGui->FrameValueChanged(QString::fromLatin1(szItem), QStringLiteral("MEM_Module"),
                            QVariant(QString::fromLatin1(text.c_str())));
    return eERR_OK;
}

int SendInfo(const char* szItem, const QString& value)
{
    IGuiControlInterface* pGui = GetGUIControl();
    if (!pGui)
        return eERR_POINTER_INVALID;
    pGui->FrameValueChanged(QString::fromLatin1(szItem), QStringLiteral("MEM_Info"), QVariant(value));
    return eERR_OK;
}

QString Flags(unsigned int uiMemoryNum, bool bFlag)
{
    return QString::number(uiMemoryNum) + QLatin1Char(',') + QLatin1Char(bFlag ? '1' : '0');
}
} // namespace

int MenuCtrlInterface::SendMemoryFMEEnables(unsigned int uiMemoryNum, int iObjInstance)
{
    const unsigned int uiBank = static_cast<UINT8>(iObjInstance);
    return SendEnables(uiBank == 0 ? "0" : "1", uiMemoryNum, FME_ENABLE_ALL, [&](PresetMgr& p, int s) {
        return p.GetFMEEnables(uiMemoryNum, s, uiBank);
    });
}

int MenuCtrlInterface::SendMemoryHMEEnables(unsigned int uiMemoryNum, int iObjInstance)
{
    const unsigned int uiInstance = static_cast<UINT8>(iObjInstance);
    return SendEnables("2", uiMemoryNum, HME_ENABLE_ALL,
                       [&](PresetMgr& p, int s) { return p.GetHMEEnables(uiMemoryNum, s, uiInstance); });
}

int MenuCtrlInterface::SendMemorySYSEnables(unsigned int uiMemoryNum)
{
    return SendEnables("3", uiMemoryNum, SYS_ENABLE_ALL,
                       [&](PresetMgr& p, int s) { return p.GetSYSEnables(uiMemoryNum, s); });
}

int MenuCtrlInterface::SendMemoryCustEnables(unsigned int uiMemoryNum)
{
    return SendEnables("4", uiMemoryNum, CUST_ENABLE_ALL,
                       [&](PresetMgr& p, int s) { return p.GetCustEnables(uiMemoryNum, s); });
}

int MenuCtrlInterface::SendMemoryStillEnables(unsigned int uiMemoryNum)
{
    return SendEnables("5", uiMemoryNum, STILL_ENABLE_ALL,
                       [&](PresetMgr& p, int s) { return p.GetStillEnables(uiMemoryNum, s); });
}

int MenuCtrlInterface::SendMemoryAUXEnables(unsigned int uiMemoryNum)
{
    return SendEnables("6", uiMemoryNum, 2 * kAuxOutputs, [&](PresetMgr& p, int s) {
        const unsigned int uiAux = static_cast<unsigned int>(s % kAuxOutputs);
        return s < kAuxOutputs ? p.GetAUXSrcEnables(uiMemoryNum, uiAux) : p.GetAUXRateEnables(uiMemoryNum, uiAux);
    });
}

int MenuCtrlInterface::SendMemoryDVEEnables(unsigned int uiMemoryNum)
{
    return SendEnables("7", uiMemoryNum, DVE_ENABLE_ALL,
                       [&](PresetMgr& p, int s) { return p.GetDVEEnables(uiMemoryNum, s); });
}

int MenuCtrlInterface::SendMemoryAvailLockName(unsigned int uiMemoryNum, bool bAvail, bool bLock, int iKeyAssign,
                                               const std::string& name)
{
    // The number is written signed, as the menu has always read it.
    return SendInfo("All", QString::number(static_cast<int>(uiMemoryNum)) + QLatin1Char(',') +
                               QLatin1Char(bAvail ? '1' : '0') + QLatin1Char(',') + QLatin1Char(bLock ? '1' : '0') +
                               QLatin1Char(',') + QString::number(iKeyAssign) + QLatin1Char(',') +
                               QString::fromStdString(name));
}

int MenuCtrlInterface::SendMemoryNameFlag(unsigned int uiMemoryNum, const char* szName)
{
    if (!szName)
        return eERR_POINTER_INVALID;
    return SendInfo("Description",
                    QString::number(static_cast<int>(uiMemoryNum)) + QLatin1Char(',') + QString::fromUtf8(szName));
}

int MenuCtrlInterface::SendMemoryRecallPerformed(unsigned int uiMemoryNum)
{
    return SendInfo("Recall", QString::number(static_cast<int>(uiMemoryNum)));
}

tag_eSysErrors MenuCtrlInterface::SendMemoryLockFlag(UINT32 uiMemoryNum, bool bMode)
{
    return static_cast<tag_eSysErrors>(SendInfo("Lock", Flags(uiMemoryNum, bMode)));
}

tag_eSysErrors MenuCtrlInterface::SendMemoryAvailFlag(UINT32 uiMemoryNum, bool bMode)
{
    return static_cast<tag_eSysErrors>(SendInfo("Avail", Flags(uiMemoryNum, bMode)));
}

namespace menuctrl
{
namespace
{

// 401: the memory panel's mode, written back as a number. The manager's
// present mode is shown, not the notice's: two threads' mode notices may
// arrive in the other order than their changes, and the last one handed
// over must not leave the menu on the earlier mode. Without a manager, the
// notice's mode.
tag_eSysErrors SendMemoryMode(const MenuEvent& e)
{
    int iMode = 0;
    if (std::sscanf(e.szText, "%d", &iMode) != 1)
        return eERR_OK;
    if (const PresetMgr* pPresets = FindPresetMgr())
        iMode = static_cast<int>(pPresets->GetActiveMode());
    e.Send(QStringLiteral("Mode"), "MEM_Action", QVariant(QString::number(iMode)));
    return eERR_OK;
}

// One field of an event text (no blank in it) read as an integer.
bool IntField(std::string_view field, int* piValue)
{
    const std::string text(field);
    return FieldReader(text.c_str()).Int(piValue);
}

// Whether the manager's active register has a section on: the module as the
// menu's items number them (the senders above), the entry (the table's last
// one for ALL; for aux the output, 255 for all of them, and next "0" for the
// sources, "1" for the rates). False, and *pbOn untouched, without a manager
// or an active register, or for an entry none of whose sections can be
// chosen.
bool ActiveSectionOn(int iModule, int iEntry, std::string_view next, bool* pbOn)
{
    const PresetMgr* p = FindPresetMgr();
    if (!p || iEntry < 0)
        return false;
    auto answer = [pbOn](bool bAvail, bool bOn) {
        if (bAvail)
            *pbOn = bOn;
        return bAvail;
    };
    const int e = iEntry;
    const auto uiEntry = static_cast<unsigned int>(iEntry);
    int iAux = -1;
    switch (iModule)
    {
    case 0:
    case 1:
    {
        const auto uiBank = static_cast<unsigned int>(iModule);
        return answer(p->GetActiveFMEEnablesAvailFlag(e, uiBank), p->GetActiveFMEEnablesEnabledFlag(e, uiBank));
    }
    case 2: return answer(p->GetActiveHMEEnablesAvailFlag(e, 0), p->GetActiveHMEEnablesEnabledFlag(e, 0));
    case 3: return answer(p->GetActiveSYSEnablesAvailFlag(e), p->GetActiveSYSEnablesEnabledFlag(e));
    case 4: return answer(p->GetActiveCustEnablesAvailFlag(e), p->GetActiveCustEnablesEnabledFlag(e));
    case 5: return answer(p->GetActiveStillEnablesAvailFlag(e), p->GetActiveStillEnablesEnabledFlag(e));
    case 6:
        if (!IntField(next, &iAux))
            return false;
        if (iAux == 0)
            return answer(p->GetActiveAUXSrcEnablesAvailFlag(uiEntry), p->GetActiveAUXSrcEnablesEnabledFlag(uiEntry));
        if (iAux == 1)
            return answer(p->GetActiveAUXRateEnablesAvailFlag(uiEntry),
                          p->GetActiveAUXRateEnablesEnabledFlag(uiEntry));
        return false;
    case 7: return answer(p->GetActiveDVEEnablesAvailFlag(e), p->GetActiveDVEEnablesEnabledFlag(e));
    default: return false;
    }
}

// 404: "module sub mode [more...]" split at every single blank (empty fields
// kept); item the module, value the other fields joined by ",". Nothing for
// fewer than three fields. The notice may arrive behind the notice of a
// later change of the same section (two threads switching it, one held
// back): the mode shown is the one the manager's active register has now,
// the notice's only where the manager has no such section to choose.
tag_eSysErrors SendModuleMode(const MenuEvent& e)
{
    const std::string_view text(e.szText);
    const std::size_t first = text.find(' ');
    if (first == std::string_view::npos)
        return eERR_OK;
    const std::string_view rest = text.substr(first + 1);
    const std::size_t second = rest.find(' ');
    if (second == std::string_view::npos)
        return eERR_OK;
    std::string joined(rest);
    for (char& c : joined)
        if (c == ' ')
            c = ',';
    // The mode, the field after the entry, and the one after it (the aux
    // table, or the instance text).
    std::string_view mode = rest.substr(second + 1);
    std::string_view next;
    if (const std::size_t third = mode.find(' '); third != std::string_view::npos)
    {
        next = mode.substr(third + 1);
        next = next.substr(0, next.find(' '));
        mode = mode.substr(0, third);
    }
    int iModule = 0, iEntry = 0, iMode = 0;
    bool bOn = false;
    if (IntField(text.substr(0, first), &iModule) && IntField(rest.substr(0, second), &iEntry) &&
        IntField(mode, &iMode) && ActiveSectionOn(iModule, iEntry, next, &bOn))
        joined.replace(second + 1, mode.size(), 1, bOn ? '1' : '0');
    MenuText value(kMenuValueLimit);
    value.Text(joined);
    MenuText item(kMenuValueLimit);
    item.Text(text.substr(0, first));
    if (item.Cut())
        ErrorPrintf("MenuCtrlInterface: event %d, MEM_Active item cut to %d characters", static_cast<int>(e.eEvent),
                    static_cast<int>(item.View().size()));
    e.SendBounded(item.ToUtf8(), "MEM_Active", value);
    return eERR_OK;
}

constexpr MenuRow kRows[] = {
    {MEM_STORE_RECALL_MODE, MEM_STORE_RECALL_MODE, SendMemoryMode},
    {MEM_MODULE_MODE, MEM_MODULE_MODE, SendModuleMode},
};

} // namespace

std::span<const MenuRow> MemoryValueRows() { return kRows; }

} // namespace menuctrl
