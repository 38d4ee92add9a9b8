// The touch-screen menu's one observer of the frame model. Every change event
// of the mirror and of the controller-side handlers becomes values of the menu
// (FrameValueChanged(item, group, value) on the GUI of the moment); some
// events also go on, unchanged, to the remote panels.
//
// Events arrive on the thread that hands the mirror's changes over, after the
// model lock is released (frameobj/FrameSubject.h); the dispatch takes no lock
// of its own. "MenuCtrlInterface mutex" guards the registration and the
// destruction only (a leaf: frameobj/LockOrder.h).
#pragma once

#include <QString>

#include <string>
#include <vector>

#include "Interface/RemotePanelTypes.h"
#include "NonVolatileStorage/SystemVars.h" // eNICNum, tag_eDHCPMode
#include "base/ModelTypes.h"
#include "base/SysErrors.h"
#include "frameobj/FrameSubject.h"
#include "frameobj/FrameTypes.h"
#include "memories/MemoryServices.h" // MemoryMenuIF
#include "platform/GenericMutex.h"
#include "platform/Types.h"
#include "memories/MemoryFunctions.h"
#include "video/VideoFormatDefs.h" // tag_eConnectorType

class Frame;

// The menu's side of the network reports, as the process's threads call it.
// Each sends one triple of group "Enet" and answers 0, or -9989 and sends
// nothing without a GUI.
class MenuCtrlInterfaceIF
{
public:
    virtual ~MenuCtrlInterfaceIF() = default;
    virtual void RegisterObservers() = 0;
    virtual tag_eSysErrors SendNICMAC(eNICNum eNIC, const QString& address) = 0;
    virtual tag_eSysErrors SendNICNetmask(eNICNum eNIC, const QString& netmask) = 0;
    virtual tag_eSysErrors SendNICActiveIPAddr(eNICNum eNIC, const QString& address) = 0;
    virtual tag_eSysErrors SendNICStatus(eNICNum eNIC, bool bRunning) = 0;
    virtual tag_eSysErrors SendNICDHCPMode(eNICNum eNIC, tag_eDHCPMode eMode) = 0;
};

// The installed menu interface, else the process's own: never null.
MenuCtrlInterfaceIF* GetMenuCtrlInterface();
// Installs one (tests: a recording one); null restores the process's own.
void SetMenuCtrlInterface(MenuCtrlInterfaceIF* pMenu);


// The remote-panel translator as the menu uses it: the events forwarded
// (the event number and the text exactly as the menu received them) and
// the menu's writes for one panel, named by its address.
class RemotePanelTranslatorIF
{
public:
    virtual ~RemotePanelTranslatorIF() = default;
    virtual void ProcessObserverUpdate(eFrameListenerEvent eEvent, const char* szText) = 0;
    // A custom (rpct_Custom) or aux (rpct_Aux) panel with assignment
    // iIndex-1, this controller its master; rpct_NoType unassigns it. The
    // translator refuses any other type.
    virtual void handleRemotePanelAssigment(const QString& ip, RemotePanelControlType eType, int iIndex) = 0;
    // An aux panel's user-defined list.
    virtual void handleUserDefinedChange(const QString& ip, int iList) = 0;
};
// The installed translator, or null while the remote panels do not exist.
RemotePanelTranslatorIF* getRemotePanelTranslator();
void SetRemotePanelTranslator(RemotePanelTranslatorIF* pTranslator);

// The subjects of the controller-side handlers the menu listens to, installed
// by whoever builds them; an empty entry is not registered with.
struct CtrlHandlerSubjects
{
    FrameSubjectInterface* pCtrlHandler = nullptr;
    FrameSubjectInterface* pBusHandler = nullptr;
    FrameSubjectInterface* pMemHandler = nullptr;
    FrameSubjectInterface* pHMEHandler = nullptr;
    FrameSubjectInterface* pCustomHandler = nullptr;
    FrameSubjectInterface* pMEHandler[2] = {nullptr, nullptr};
};
CtrlHandlerSubjects GetCtrlHandlerSubjects();
void SetCtrlHandlerSubjects(const CtrlHandlerSubjects& subjects);

class MenuCtrlInterface : public FrameObserverInterface, public MenuCtrlInterfaceIF, public MemoryMenuIF
{
public:
    MenuCtrlInterface();
    ~MenuCtrlInterface() override;
    MenuCtrlInterface(const MenuCtrlInterface&) = delete;
    MenuCtrlInterface& operator=(const MenuCtrlInterface&) = delete;

    // Registers with every subject the menu shows, in the menu's order; does
    // nothing (and takes no lock) while there is no frame.
    void RegisterObservers() override;
    // -9989 for a null text, or without the GUI or the controller core
    // (nothing sent, logged or forwarded); otherwise the handler's result,
    // logged when negative. Unknown events answer 0.
    tag_eSysErrors ObserverUpdate(eFrameListenerEvent eEvent, const char* szValue) override;

    tag_eSysErrors SendNICMAC(eNICNum eNIC, const QString& address) override;
    tag_eSysErrors SendNICNetmask(eNICNum eNIC, const QString& netmask) override;
    tag_eSysErrors SendNICActiveIPAddr(eNICNum eNIC, const QString& address) override;
    tag_eSysErrors SendNICStatus(eNICNum eNIC, bool bRunning) override;
    tag_eSysErrors SendNICDHCPMode(eNICNum eNIC, tag_eDHCPMode eMode) override;

    // --- the memories' values: each answers 0, or -9989 and sends nothing
    // without the GUI (the enables also without the memory manager).
    // "MEM_Module": the memory number and the enable state (0 off, 1
    // available, 2 enabled) of each section of one part, item the part's
    // eMemoryFunctions index; bank 0 is item "0", any other bank "1".
    int SendMemoryFMEEnables(unsigned int uiMemoryNum, int iObjInstance) override;
    int SendMemoryHMEEnables(unsigned int uiMemoryNum, int iObjInstance) override;
    int SendMemorySYSEnables(unsigned int uiMemoryNum) override;
    int SendMemoryCustEnables(unsigned int uiMemoryNum) override;
    int SendMemoryStillEnables(unsigned int uiMemoryNum) override;
    // The 30 aux outputs' source enables, then their 30 rate enables.
    int SendMemoryAUXEnables(unsigned int uiMemoryNum) override;
    int SendMemoryDVEEnables(unsigned int uiMemoryNum) override;
    // "MEM_Info": "All" number,available,locked,key,name; "Description"
    // number,description (-9989 for a null one); "Recall" number; "Lock"
    // and "Avail" number,flag. Names go as they are, commas included.
    int SendMemoryAvailLockName(unsigned int uiMemoryNum, bool bAvail, bool bLock, int iKeyAssign,
                                const std::string& name) override;
    int SendMemoryNameFlag(unsigned int uiMemoryNum, const char* szName) override;
    int SendMemoryRecallPerformed(unsigned int uiMemoryNum) override;
    tag_eSysErrors SendMemoryLockFlag(UINT32 uiMemoryNum, bool bMode);
    tag_eSysErrors SendMemoryAvailFlag(UINT32 uiMemoryNum, bool bMode);

    // --- the aux outputs' names ---
    // The aux output buttons (numbered from 1, joined by ",") that drive
    // that output of that card, on either side; empty when none does or
    // without the bus translator.
    QString GetAuxOutListMatchingAuxInfo(ModuleType eModule, SlotNumber eSlot, UINT32 uiSrcOutputIndex);
    // The label of every key bus and aux output showing that crosspoint
    // input, again to the menu ("KY_NameCut", "KY_NameFill", "AUX_InName").
    void RefreshGUIKeyName(XPTInput eXPT);

private:
    GenericMUTEX* m_MutexPtr;
};

// The process's own menu interface (pMenuCtrl): made on first use, lives to
// the end of the process.
MenuCtrlInterface* GetMenuCtrlObject();

// One registration call of the menu: its step of the menu's table (1 to 18)
// and its subject (a card-state registration names the card, the
// multiviewer's register-all the card).
struct MenuRegistration
{
    int iStep;
    const void* pTarget;
    bool operator==(const MenuRegistration&) const = default;
};
// Registers pObserver with every subject the menu listens to on that frame,
// in the menu's order, the handler subjects given included; appends each call
// to *pLog when given. The number of calls.
int RegisterMenuSubjects(Frame& frame, const CtrlHandlerSubjects& handlers, FrameObserverInterface* pObserver,
                         std::vector<MenuRegistration>* pLog = nullptr);

// The input address text of the menu items: "kind slot input connector"
// (universal output channels "3 card input"), written into szString with at
// most iSize-1 characters and its terminator. Nothing for a null buffer or a
// size below 1.
void TranslateInputTypeParentToString(eInputTypeParent eParent, UINT16 uiCard, UINT16 uiInput,
                                      tag_eConnectorType eConn, char* szString, int iSize);
