/*
 * Reads a received control document and turns each element it finds into a formatted observer
 * event. CtrlHandler::ProcessXML selects "eCtrlSettings"(0), reports the connection and aux map
 * events, and then hands the same document to the half M/E, both M/E, bus, custom and memory
 * handlers in that order. Each of these selects its own section below that one. The Inside guard
 * unselects every section it selected when it goes out of scope, so each handler leaves the cursor
 * where it found it. A missing element only suppresses its event. After all handlers have run, the
 * tally pins are updated once the held events are released.
 */
#include "ctrlmain/CtrlHandler.h"

#include <string>

#include "Interface/PanelTypes.h"
#include "frameobj/CtrlNotifyTypes.h"
#include "xml/DataStorage.h"

namespace
{
// --- reads: true when the element is present ----------------------------------------------
bool Read(DataStorage& doc, eDataLabel eLabel, UINT32* pValue)
{
    // Each Read overload counts only eERR_OK as present; any other result makes the caller skip
    // that event.
    return doc.GetUINT32(eLabel, pValue, false, 0, 0, 0) == eERR_OK;
}
bool Read(DataStorage& doc, eDataLabel eLabel, INT32* pValue)
{
    return doc.GetINT32(eLabel, pValue, false, 0, 0, 0) == eERR_OK;
}
bool Read(DataStorage& doc, eDataLabel eLabel, INT16* pValue)
{
    return doc.GetINT16(eLabel, pValue, false, 0, 0, 0) == eERR_OK;
}
bool Read(DataStorage& doc, eDataLabel eLabel, UINT8* pValue)
{
    return doc.GetUINT8(eLabel, pValue, false, 0, 0, 0) == eERR_OK;
}
// A text element, cut to the longest name a payload carries.
bool Read(DataStorage& doc, eDataLabel eLabel, std::string* pText, eSysErrors* peResult = nullptr)
{
    // peResult takes eERR_OK when text came back and the getter's error otherwise, so a caller can
    // keep the status of its last text read.
    eSysErrors eError = eERR_OK;
    const char* sz = doc.GetStringAllowSpaces(eLabel, &eError);
    if (peResult)
        *peResult = sz ? eERR_OK : eError;
    if (!sz)
        return false;
    *pText = std::string(sz).substr(0, kMaxPayloadName);
    return true;
}

// Makes the argument an int, so it matches the %d conversions of UpdateObserversF.
int I(UINT32 v) { return static_cast<int>(v); }

// Selects a section of the current one for the life of the object.
class Inside
{
public:
    // SelectSection runs in the member initialiser (m_eResult is declared last), so Found() and
    // Result() are known as soon as the guard exists.
    Inside(DataStorage& doc, eDataLabel eLabel, UINT32 uiNum)
        : m_doc(doc), m_eLabel(eLabel), m_uiNum(uiNum), m_eResult(doc.SelectSection(eLabel, uiNum))
    {
    }
    // Only a section that was actually selected is unselected. Guards declared later in the same
    // scope are destroyed first, so nested sections unwind innermost first.
    ~Inside()
    {
        if (m_eResult == eERR_OK)
            m_doc.UnSelectSection(m_eLabel, m_uiNum);
    }
    Inside(const Inside&) = delete;
    Inside& operator=(const Inside&) = delete;
    bool Found() const { return m_eResult == eERR_OK; }
    eSysErrors Result() const { return m_eResult; }

private:
    DataStorage& m_doc;
    eDataLabel m_eLabel;
    UINT32 m_uiNum;
    eSysErrors m_eResult;
};

// What differs between the half M/E and the M/E handlers' sections.
struct BankTraits
{
    eDataLabel eSection;
    int iPanel;   // the ePanelType of the payloads
    bool bFull;   // M/E: custom modes, key arms, key 2; half M/E: DSK, map events
};
// The half bank reads section eHME and reports as HALF_MIXER_PANEL. The full bank reads eMETag and
// reports as MIXER_PANEL.
constexpr BankTraits kHalfBank{eHME, HALF_MIXER_PANEL, false};
constexpr BankTraits kFullBank{eMETag, MIXER_PANEL, true};

// "%d %d %d": panel, instance, value.
void BankValue(FrameSubjectInterface& s, DataStorage& doc, eDataLabel eLabel, eFrameListenerEvent eEvent, int p,
               int i)
{
    UINT32 v = 0;
    // For example, with p=2, i=0 and a value of 5 the payload is "2 0 5".
    if (Read(doc, eLabel, &v))
        s.UpdateObserversF(eEvent, "%d %d %d", p, i, I(v));
}

// "%d %d k %d": panel, instance, key, value.
void KeyValue(FrameSubjectInterface& s, DataStorage& doc, eDataLabel eLabel, eFrameListenerEvent eEvent, int p,
              int i, int k)
{
    UINT32 v = 0;
    // The key index goes third, so key 1 of instance 0 on panel 2 with value 7 gives "2 0 1 7".
    if (Read(doc, eLabel, &v))
        s.UpdateObserversF(eEvent, "%d %d %d %d", p, i, k, I(v));
}

// The source type decides which value follows it. An XPT input reports the input number. A matte
// needs the matte source and all of Y, Cb and Cr, and sends the matte source last. Every other
// type is read as a test pattern. Without a type nothing is sent.
void BackgroundSource(FrameSubjectInterface& s, DataStorage& doc, int p, int i)
{
    UINT32 uiType = 0;
    if (!Read(doc, eBGSrcTypeData, &uiType))
        return;
    UINT32 v = 0;
    if (uiType == SrcType_XPTInput)
    {
        if (Read(doc, eBGSrcXPTInputData, &v))
            s.UpdateObserversF(MIXER_BG_SRC_XPT, "%d %d %d", p, i, I(v));
        return;
    }
    if (uiType == SrcType_Matte)
    {
        INT32 iMatte = 0;
        UINT32 y = 0, cb = 0, cr = 0;
        if (Read(doc, eMatteSrcTag, &iMatte) && Read(doc, eBGSrcMatteYData, &y) && Read(doc, eBGSrcMatteCbData, &cb) &&
            Read(doc, eBGSrcMatteCrData, &cr))
            s.UpdateObserversF(MIXER_BG_SRC_MATTE_YCBCR, "%d %d %d %d %d %d", p, i, I(y), I(cb), I(cr), iMatte);
        return;
    }
    if (Read(doc, eBGSrcTPData, &v))
        s.UpdateObserversF(MIXER_BG_SRC_TP, "%d %d %d", p, i, I(v));
}

// Selects bank i below the current section and reports each element that is present. Only a null
// document or a missing bank section gives an error. An empty bank still returns eERR_OK.
eSysErrors ProcessBank(FrameSubjectInterface& s, DataStorage* pDoc, const BankTraits& t, int i)
{
    if (!pDoc)
        return eERR_POINTER_INVALID;
    DataStorage& doc = *pDoc;
    Inside bank(doc, t.eSection, static_cast<UINT32>(i));
    if (!bank.Found())
        return bank.Result();
    const int p = t.iPanel;
    INT16 iMem = 0;
    if (Read(doc, eMemRecallData, &iMem))
        s.UpdateObserversF(MEM_LOAD_NUM, "%d %d %d", p, i, static_cast<int>(iMem));
    // Both custom modes report through one event, ME1 mode first and then ME2 mode.
    if (t.bFull)
        for (eDataLabel eMode : {eCustomME1Mode, eCustomME2Mode})
        {
            UINT8 uiMode = 0;
            if (Read(doc, eMode, &uiMode))
                s.UpdateObserversF(MIXER_EFFECT_CUSTOM_CHANGED, "%d %d %d", p, i, static_cast<int>(uiMode));
        }
    BankValue(s, doc, eBGARMData, MIXER_BG_ARM_STATE, p, i);
    BankValue(s, doc, eBGARMNoUpdateData, MIXER_BG_ARM_STATE_NO_UPDATE, p, i);
    BackgroundSource(s, doc, p, i);
    UINT32 v = 0;
    if (t.bFull)
    {
        // The key arm events carry only the instance, with no panel.
        if (Read(doc, eKey1ARMData, &v))
            s.UpdateObserversF(KEY1_ARM_STATE, "%d %d", i, I(v));
        if (Read(doc, eKey2ARMData, &v))
            s.UpdateObserversF(KEY2_ARM_STATE, "%d %d", i, I(v));
    }
    else
    {
        // The half bank has a DSK arm and a DSK button event instead of key arms.
        if (Read(doc, eDSKARMData, &v))
            s.UpdateObserversF(DSK_ARM_STATE, "%d %d", i, I(v));
        if (Read(doc, eDSKButtonEvent, &v))
            s.UpdateObserversF(DSK_BUTTON_EVENT, "%d %d", i, I(v));
    }
    BankValue(s, doc, ePVWLEDValueData, MIXER_PVW_LED_VALUE, p, i);
    // Keys 0 and 1 of each LED kind are read from bank-level labels, not from the key sections
    // below.
    KeyValue(s, doc, eKey1AlphaLEDValueData, MIXER_KEY_ALPHA_LED_VALUE, p, i, 0);
    KeyValue(s, doc, eKey2AlphaLEDValueData, MIXER_KEY_ALPHA_LED_VALUE, p, i, 1);
    KeyValue(s, doc, eKey1FillLEDValueData, MIXER_KEY_FILL_LED_VALUE, p, i, 0);
    KeyValue(s, doc, eKey2FillLEDValueData, MIXER_KEY_FILL_LED_VALUE, p, i, 1);
    KeyValue(s, doc, eKey1PVWPGMLEDValueData, MIXER_KEY_PVW_PGM_LED_VALUE, p, i, 0);
    KeyValue(s, doc, eKey2PVWPGMLEDValueData, MIXER_KEY_PVW_PGM_LED_VALUE, p, i, 1);
    KeyValue(s, doc, eKey1BusTypeAlphaFill, MIXER_KEY_BUS_TYPE_VALUE, p, i, 0);
    // Only the full bank has a second key's bus type.
    if (t.bFull)
        KeyValue(s, doc, eKey2BusTypeAlphaFill, MIXER_KEY_BUS_TYPE_VALUE, p, i, 1);
    if (!t.bFull)
    {
        UINT32 xpt = 0, module = 0, event = 0;
        // All three values must be present. The payload names neither panel nor instance.
        if (Read(doc, eMapPvwBusXpt, &xpt) && Read(doc, eSlotModuleType, &module) && Read(doc, eMapPvwBusEvent, &event))
            s.UpdateObserversF(MAP_BUS_EVENT, "%d %d %d", I(xpt), I(module), I(event));
    }
    // The full bank has key sections 0 and 1, and the half bank only key 0. A missing key section
    // is skipped, and its guard unselects it before the next key is selected.
    const int iKeys = t.bFull ? 2 : 1;
    for (int k = 0; k < iKeys; ++k)
    {
        Inside key(doc, eKeyTag, static_cast<UINT32>(k));
        if (!key.Found())
            continue;
        KeyValue(s, doc, eKeyTypeTag, MIXER_KEY_TYPE_INTERNAL, p, i, k);
        KeyValue(s, doc, eFillTypeTag, MIXER_KEY_FILL_VALUE_INTERNAL, p, i, k);
        KeyValue(s, doc, eKeyForceFillData, MIXER_KEY_FORCE_FILL_TO_SELF, p, i, k);
    }
    return eERR_OK;
}

// The aux outputs whose names the bus handler reads, in the order it reads
// them: the mixer card's in slot 8, then in each of slots 11 to 13 the aux
// output card's and the universal output card's.
struct AuxNameGroup
{
    int iSlot;
    ModuleType eModule;
    int iOutputs;
};
// Seven groups naming 6 + 3 × (8 + 2) = 36 outputs. The module type doubles as the instance of its
// section.
constexpr AuxNameGroup kAuxNameGroups[] = {
    {8, Crosspoint_Mixer_Module, 6}, {11, Aux_Output_Module, 8}, {11, Universal_Output_Module, 2},
    {12, Aux_Output_Module, 8},      {12, Universal_Output_Module, 2}, {13, Aux_Output_Module, 8},
    {13, Universal_Output_Module, 2},
};

// The module enables of the memory handler, in the order they are read. A
// module with a text ends its payload with it; the aux enables end with 0
// (source) or 1 (rate).
struct MemoryModule
{
    eDataLabel eMode;
    eDataLabel eSub;
    int iModule;
    bool bText;
    eDataLabel eText;
    // The module's fixed last payload value, or -1 when the payload has none.
    int iTail; // -1: none
};
// iModule does not follow the table order (DVE is 7, yet it comes before CUST 4). The two AUX
// entries share a sub label and module 6 and differ only by their tail. An entry without text
// repeats eMode as eText, which is never read.
constexpr MemoryModule kMemoryModules[] = {
    {eMemoryME1ModeData, eMemoryME1SubData, 0, false, eMemoryME1ModeData, -1},
    {eMemoryME2ModeData, eMemoryME2SubData, 1, false, eMemoryME2ModeData, -1},
    {eMemoryPGMModeData, eMemoryPGMSubData, 2, false, eMemoryPGMModeData, -1},
    {eMemorySYSModeData, eMemorySYSSubData, 3, true, eMemorySYSSubMiscData, -1},
    {eMemoryDVEModeData, eMemoryDVESubData, 7, true, eMemoryDVESubMiscData, -1},
    {eMemoryCUSTModeData, eMemoryCUSTSubData, 4, false, eMemoryCUSTModeData, -1},
    {eMemorySTILLModeData, eMemorySTILLSubData, 5, false, eMemorySTILLModeData, -1},
    {eMemoryAUXModeData, eMemoryAUXSubData, 6, false, eMemoryAUXModeData, 0},
    {eMemoryAUXRateModeData, eMemoryAUXSubData, 6, false, eMemoryAUXRateModeData, 1},
};
} // namespace

// --- the sub-handlers ---------------------------------------------------------------------------

eSysErrors CtrlHMEHandler::ProcessXML(DataStorage* pDoc)
{
    // Reads section eHME with the handler's instance, below whatever section is currently
    // selected.
    return ProcessBank(*this, pDoc, kHalfBank, m_iInstanceNum);
}

eSysErrors CtrlMEHandler::ProcessXML(DataStorage* pDoc)
{
    return ProcessBank(*this, pDoc, kFullBank, m_iInstanceNum);
}

eSysErrors CtrlBusHandler::ProcessXML(DataStorage* pDoc)
{
    if (!pDoc)
        return eERR_POINTER_INVALID;
    DataStorage& doc = *pDoc;
    // The instance number selects which translator section is read.
    Inside bus(doc, eBusTranslator, static_cast<UINT32>(m_iInstanceNum));
    if (!bus.Found())
        return bus.Result();
    const struct
    {
        eDataLabel eLabel;
        eFrameListenerEvent eEvent;
    } indexes[] = {
        {eBusTranslatorInputChangeData, BUS_INPUT},
        {eBusTranslatorLinearKeyInputChangeData, BUS_LINEAR_KEY_INPUT},
        {eBusTranslatorInputRightChangeData, BUS_INPUT_RIGHT},
        {eBusTranslatorLinearKeyInputRightChangeData, BUS_LINEAR_KEY_INPUT_RIGHT},
        {eBusTranslatorAuxOutChangeData, BUS_AUX_OUTPUT},
    };
    UINT32 v = 0;
    // v is reused, and each element present sends its own single-value event.
    for (const auto& index : indexes)
        if (Read(doc, index.eLabel, &v))
            UpdateObserversF(index.eEvent, "%d", I(v));
    // Clear entries 0 to 29 are probed. An entry reports only when it has all four values, with
    // its index n first.
    for (int n = 0; n < 30; ++n)
    {
        Inside clear(doc, eBusTranslatorAuxOutClearData, static_cast<UINT32>(n));
        UINT32 type = 0, slot = 0, module = 0, output = 0;
        if (clear.Found() && Read(doc, eAUXOutputTag, &type) && Read(doc, eSlot, &slot) &&
            Read(doc, eSlotModuleType, &module) && Read(doc, eOutputTag, &output))
            UpdateObserversF(BUS_AUX_OUTPUT_TO_BE_CLEARED, "%d %d %d %d %d", n, I(type), I(slot), I(module), I(output));
    }
    if (Read(doc, eBusTranslatorColorBGChangeData, &v))
        UpdateObserversF(BUS_COLOR_BG_INPUT, "%d", I(v));

    // eResult starts at eERR_OK, because the bus section was found. Each name read then overwrites
    // it, so the return value is the status of the last name read attempted.
    eSysErrors eResult = bus.Result();
    std::string name;
    // A name is read only when its index is present.
    if (Read(doc, eBusTranslatorXPTNameIndexData, &v))
    {
        if (Read(doc, eBusTranslatorNameStringData, &name, &eResult))
            UpdateObserversF(BUS_XPT_INPUT_NAME, "%d|%s", I(v), name.c_str());
    }
    for (const AuxNameGroup& group : kAuxNameGroups)
    {
        // Selects slot, then module type, then output. The guards unwind in reverse on each pass.
        Inside slotSection(doc, eSlot, static_cast<UINT32>(group.iSlot));
        if (!slotSection.Found())
            continue;
        Inside module(doc, eSlotModuleType, static_cast<UINT32>(group.eModule));
        if (!module.Found())
            continue;
        for (int o = 0; o < group.iOutputs; ++o)
        {
            // For example, slot 11's aux output card probes outputs 0 to 7.
            Inside output(doc, eOutputTag, static_cast<UINT32>(o));
            if (!output.Found())
                continue;
            // Programme name (flag 1), then preview name (flag 0); the flag
            // follows the name.
            if (Read(doc, eBusTranslatorNameStringData, &name, &eResult))
                UpdateObserversF(BUS_AUX_OUT_NAME, "%d|%d|%d|%s|%d", group.eModule, group.iSlot, o, name.c_str(), 1);
            if (Read(doc, eBusTranslatorPvwNameStringData, &name, &eResult))
                UpdateObserversF(BUS_AUX_OUT_NAME, "%d|%d|%d|%s|%d", group.eModule, group.iSlot, o, name.c_str(), 0);
        }
    }
    return eResult;
}

eSysErrors CtrlCustomHandler::ProcessXML(DataStorage* pDoc)
{
    if (!pDoc)
        return eERR_POINTER_INVALID;
    DataStorage& doc = *pDoc;
    eSysErrors eResult = eERR_NOT_FOUND;
    // eResult is overwritten for every bus, so the return value is the select result of the last
    // custom bus, whatever the earlier ones found. It stays eERR_NOT_FOUND only if kCount is 0.
    for (int b = 0; b < CustomBusEnum::kCount; ++b)
    {
        Inside bus(doc, eCustomPanelTag, static_cast<UINT32>(b));
        eResult = bus.Result();
        if (!bus.Found())
            continue;
        INT32 iButton = 0;
        UINT32 type = 0, value = 0, state = 0;
        const bool bButton = Read(doc, eCustomUpdateButtonNum, &iButton);
        const bool bType = Read(doc, eCustomUpdateEventType, &type);
        const bool bValue = Read(doc, eCustomUpdateEventValue, &value);
        const bool bState = Read(doc, eCustomUpdateButtonState, &state);
        // All four values give a button update. A button number without all the others gives a
        // panel refresh. Type and value without a button give a function event. Anything else
        // sends nothing.
        if (bButton && bType && bValue && bState)
            UpdateObserversF(CUSTOM_BUTTON_UPDATE, "%d %d %d %d %d", b, iButton, I(type), I(value), I(state));
        else if (bButton)
            UpdateObserversF(CUSTOM_PANEL_REFRESH, "%d %d", b, iButton);
        else if (bType && bValue)
            UpdateObserversF(CUSTOM_PANEL_FUNCTION, "%d %d %d", b, I(type), I(value));
    }
    return eResult;
}

eSysErrors CtrlMemoryHandler::ProcessXML(DataStorage* pDoc)
{
    if (!pDoc)
        return eERR_POINTER_INVALID;
    DataStorage& doc = *pDoc;
    // Reads the memory section of this handler's instance.
    Inside memory(doc, eMemoryTag, static_cast<UINT32>(m_iInstanceNum));
    if (!memory.Found())
        return memory.Result();
    UINT32 uiMode = 0;
    if (Read(doc, eMemoryModeData, &uiMode))
        UpdateObserversF(MEM_STORE_RECALL_MODE, "%d", I(uiMode));
    // One INT32 serves both the number and the ENTER button reads.
    INT32 v = 0;
    if (Read(doc, eMemoryNumData, &v))
        UpdateObserversF(MEM_STORE_RECALL_NUM, "%d", v);
    if (Read(doc, eMemoryENTERBtnData, &v))
        UpdateObserversF(MEM_ENTER_BTN, "%d", v);
    for (const MemoryModule& m : kMemoryModules)
    {
        INT32 iMode = 0;
        INT32 iSub = 0;
        // An entry reports only when both its mode and its sub value are present.
        if (!Read(doc, m.eMode, &iMode) || !Read(doc, m.eSub, &iSub))
            continue;
        if (m.bText)
        {
            std::string text;
            // For SYS and DVE the text ends the payload. If the text is missing, nothing is sent
            // even though mode and sub were read.
            if (Read(doc, m.eText, &text))
                UpdateObserversF(MEM_MODULE_MODE, "%d %d %d %s", m.iModule, iSub, iMode, text.c_str());
        }
        else if (m.iTail >= 0)
            UpdateObserversF(MEM_MODULE_MODE, "%d %d %d %d", m.iModule, iSub, iMode, m.iTail);
        else
            UpdateObserversF(MEM_MODULE_MODE, "%d %d %d", m.iModule, iSub, iMode);
    }
    return eERR_OK;
}

eSysErrors MenuHandler::ProcessXML(DataStorage* pDoc)
{
    if (!pDoc)
        return eERR_POINTER_INVALID;
    // Only checks for the eCtrlSettings(0) section. The temporary guard selects it and unselects
    // it again within this statement.
    return Inside(*pDoc, eCtrlSettings, 0).Result();
}

// --- the top handler ------------------------------------------------------------------------------

CtrlHandler::CtrlHandler()
    : m_pHME(std::make_unique<CtrlHMEHandler>(0)), m_pME{std::make_unique<CtrlMEHandler>(0),
                                                         std::make_unique<CtrlMEHandler>(1)},
      m_pBus(std::make_unique<CtrlBusHandler>(0)), m_pCustom(std::make_unique<CtrlCustomHandler>(0)),
      m_pMemory(std::make_unique<CtrlMemoryHandler>(0))
{
}

CtrlHandler::~CtrlHandler() = default;

eSysErrors CtrlHandler::ProcessXML(DataStorage* pDoc)
{
    // A null document still reaches the tally update below and returns eERR_POINTER_INVALID.
    eSysErrors eResult = eERR_POINTER_INVALID;
    if (pDoc)
    {
        DataStorage& doc = *pDoc;
        Inside top(doc, eCtrlSettings, 0);
        eResult = top.Result();
        if (top.Found())
        {
            UINT8 uiConnected = 0;
            std::string address;
            // Both values are needed, and the address goes first in the payload.
            if (Read(doc, eFrameConnectedData, &uiConnected) && Read(doc, eFrameIPData, &address))
                UpdateObserversF(FRAME_CONNECTED, "%s %d", address.c_str(), static_cast<int>(uiConnected));
            UINT32 slot = 0, module = 0, output = 0, type = 0, event = 0;
            // All five values are needed for the aux map event.
            if (Read(doc, eSlot, &slot) && Read(doc, eSlotModuleType, &module) && Read(doc, eOutputTag, &output) &&
                Read(doc, eOutputTypeTag, &type) && Read(doc, eMapPvwBusEvent, &event))
                UpdateObserversF(MAP_AUX_BUS_EVENT, "%d %d %d %d %d", I(slot), I(module), I(output), I(type),
                                 I(event));
            // The sub-handlers run while eCtrlSettings is selected, so their sections are looked
            // up below it. Their results are not checked, and the return value is only the top
            // select result.
            m_pHME->ProcessXML(pDoc);
            m_pME[0]->ProcessXML(pDoc);
            m_pME[1]->ProcessXML(pDoc);
            m_pBus->ProcessXML(pDoc);
            m_pCustom->ProcessXML(pDoc);
            m_pMemory->ProcessXML(pDoc);
        }
    }
    // After the events this document raised, also when the thread holds them
    // back (they mark what the evaluation must look at).
    FrameEventHold::RunAfterRelease(
        []
        {
            // If no tally manager is registered, nothing is updated.
            if (TallyMgrIF* pTally = GetFrameServices().GetTallyMgr())
                pTally->UpdateAllTallyPins(false);
        });
    return eResult;
}

eSysErrors CtrlHandler::ProcessMEXML(int iME, DataStorage* pData)
{
    // Only M/E 0 and 1 exist. The bank is looked up below whatever section the caller's document
    // has selected, without passing through eCtrlSettings.
    if (iME < 0 || iME > 1)
        return eERR_OUT_OF_RANGE;
    return m_pME[iME]->ProcessXML(pData);
}

CtrlHandler* GetCtrlHandler()
{
    // A function-local static, so the handler is created once on the first call and never deleted.
    static CtrlHandler* const pHandler = new CtrlHandler;
    return pHandler;
}

void InstallCtrlHandler()
{
    GetFrameServices().SetCtrl(GetCtrlHandler());
}

void RemoveCtrlHandler()
{
    // Clears the service only while it still holds this handler, so another handler installed
    // later stays in place.
    if (GetFrameServices().GetCtrl() == GetCtrlHandler())
        GetFrameServices().SetCtrl(nullptr);
}
