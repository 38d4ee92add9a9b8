// The controller-side handlers: the frame object builds a "ZRMCtrl" document
// for each of the controller's own notices (a bus button's input changed, a
// lamp value, a background or key arm, a memory module enable, a custom-row
// event, the frame link coming up) and hands it to the CtrlHandler, which
// raises each notice as an observer event of its own subject or of one of
// its sub-handlers (half M/E, M/E 1 and 2, bus translator, custom rows,
// memories). After every document the tally pins are refreshed.
//
// Payloads are decimal numbers separated by blanks, as the panel sections
// read them. The two name payloads are joined by '|': a crosspoint's name
// ("%d|%s", type and name) and an aux output's name ("%d|%d|%d|%s|%d":
// module type, slot, output, name, then 1 for the programme name or 0 for
// the preview name), so an observer takes the text between the fixed fields
// as the name. A name is cut to kMaxPayloadName characters.
//
// The handlers keep no state between documents and take no lock; the events
// go out through the frame's event queue (frameobj/FrameSubject.h).
#pragma once

#include <memory>

#include "base/SysErrors.h"
#include "frameobj/FrameServices.h"
#include "frameobj/FrameSubject.h"
#include "platform/Types.h"

class DataStorage;

// The longest name a payload carries.
constexpr int kMaxPayloadName = 255;

// A sub-handler: reads its own section ("HME", "ME", "BusTranslator",
// "CustomPanelTag", "Memory") in the document's current section. Each
// returns the result of selecting its section (-9993 when absent).
class CtrlSubHandler : public FrameSubjectInterface
{
public:
    explicit CtrlSubHandler(int iInstanceNum) : m_iInstanceNum(iInstanceNum) {}
    int GetInstanceNumber() const { return m_iInstanceNum; }

protected:
    int m_iInstanceNum;
};

// "HME" Num I: the half M/E bank (panel type 0).
class CtrlHMEHandler : public CtrlSubHandler
{
public:
    using CtrlSubHandler::CtrlSubHandler;
    eSysErrors ProcessXML(DataStorage* pDoc);
};

// "ME" Num I: M/E 1 (I 0) or M/E 2 (I 1), panel type 1.
class CtrlMEHandler : public CtrlSubHandler
{
public:
    using CtrlSubHandler::CtrlSubHandler;
    eSysErrors ProcessXML(DataStorage* pDoc);
};

// "BusTranslator" Num I: the bus map's changes and names. Returns the result
// of its last name read, else that of selecting its section.
class CtrlBusHandler : public CtrlSubHandler
{
public:
    using CtrlSubHandler::CtrlSubHandler;
    eSysErrors ProcessXML(DataStorage* pDoc);
};

// "CustomPanelTag" Num 0 to 12: the custom rows. Returns the result of
// selecting bus 12's section.
class CtrlCustomHandler : public CtrlSubHandler
{
public:
    using CtrlSubHandler::CtrlSubHandler;
    eSysErrors ProcessXML(DataStorage* pDoc);
};

// "Memory" Num I: the memory keypad and the module enables.
class CtrlMemoryHandler : public CtrlSubHandler
{
public:
    using CtrlSubHandler::CtrlSubHandler;
    eSysErrors ProcessXML(DataStorage* pDoc);
};

// Selects "ZRMCtrl" Num 0 and leaves it again; nothing creates one.
class MenuHandler : public FrameSubjectInterface
{
public:
    eSysErrors ProcessXML(DataStorage* pDoc);
};

class CtrlHandler : public FrameSubjectInterface, public CtrlTreeIF
{
public:
    CtrlHandler();
    ~CtrlHandler() override;
    CtrlHandler(const CtrlHandler&) = delete;
    CtrlHandler& operator=(const CtrlHandler&) = delete;

    // FRAME_CONNECTED and MAP_AUX_BUS_EVENT from "ZRMCtrl" Num 0, then each
    // sub-handler in turn; then the tally refresh, also without the section.
    // 0, or -9993 without the section.
    eSysErrors ProcessXML(DataStorage* pDoc) override;
    // One M/E handler alone (a custom-row mode change); -9994 for another index.
    eSysErrors ProcessMEXML(int iME, DataStorage* pData) override;

    CtrlHMEHandler* GetHME() { return m_pHME.get(); }
    // Null for an index other than 0 and 1.
    CtrlMEHandler* GetME(UINT8 i) { return i < 2 ? m_pME[i].get() : nullptr; }
    CtrlBusHandler* GetBusHandler() { return m_pBus.get(); }
    CtrlCustomHandler* GetCustomHandler() { return m_pCustom.get(); }
    CtrlMemoryHandler* GetMemoryHandler() { return m_pMemory.get(); }

private:
    std::unique_ptr<CtrlHMEHandler> m_pHME;
    std::unique_ptr<CtrlMEHandler> m_pME[2];
    std::unique_ptr<CtrlBusHandler> m_pBus;
    std::unique_ptr<CtrlCustomHandler> m_pCustom;
    std::unique_ptr<CtrlMemoryHandler> m_pMemory;
};

// The process's handler: made on first use, never deleted, so that the
// observers' registrations stay valid for the process's life.
CtrlHandler* GetCtrlHandler();
// Makes it the frame's handler tree (frameobj/FrameServices.h), so that the
// frame's notices reach it; Remove takes it away again where it is still the
// one installed.
void InstallCtrlHandler();
void RemoveCtrlHandler();
