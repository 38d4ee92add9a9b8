// The names of the crosspoint inputs and of the aux outputs, the short
// labels of bus elements, and the crosspoint strings of the menu.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <utility>
#include <vector>

#include "card/FrameModelSeam.h"
#include "ctrlmain/TranslateSlots.h"
#include "elements/Translations.h"
#include "frameobj/Frame.h"
#include "memories/BusTranslator.h"
#include "platform/ProductSettings.h"
#include "root/FrameSettings.h"
#include "root/FrameStatus.h"

namespace
{
// A name from a format with one number.
std::string Formatted(const char* szFormat, int n)
{
    // snprintf cuts a longer result to 31 characters plus the terminator, so a name is at most 31
    // characters long.
    char text[32];
    std::snprintf(text, sizeof(text), szFormat, n);
    return text;
}

// Same as the one-number form, for formats such as "U%d-%d" that take two numbers.
std::string Formatted(const char* szFormat, int a, int b)
{
    char text[32];
    std::snprintf(text, sizeof(text), szFormat, a, b);
    return text;
}

// The fixed names of the mix-effect returns.
struct ReturnName
{
    // Looked up before any slot-based naming, so a return crosspoint always gets this fixed name.
    XPTInput eXPT;
    const char* szName;
};
// Scanned from the front and the first matching crosspoint wins; two different returns may share
// one name.
constexpr ReturnName kReturnNames[] = {
    {XPTInput_HME_PGM_RTN, "PGM"},       {XPTInput_HME_PST_RTN, "PVW"},        {XPTInput_HME_MIX_RTN, "CLN"},
    {XPTInput_FME0_PGM_RTN, "PGM1"},     {XPTInput_FME0_PST_RTN, "PVW1"},      {XPTInput_FME0_BGMIX_RTN, "CLN1"},
    {XPTInput_FME0_KEY1_RTN, "CLN1"},    {XPTInput_FME1_PGM_RTN, "PGM2"},      {XPTInput_FME1_PST_RTN, "PVW2"},
    {XPTInput_FME1_BGMIX_RTN, "CLN2"},   {XPTInput_FME1_KEY1_RTN, "CLN2"},
};

// Test-pattern labels by eTestPattern.
constexpr const char* kTestPatternLabels[] = {
    "",     "HRMP", "VRMP", "BARS", "GRD1", "GRD2", "BRST", "75CB", "GRAY",
    "GRY1", "GRY2", "SMPT", "WHT",  "BLK",  "WSH",  "WSV",  "WSHV",
};

// Fixed matte colours and their labels, looked at in this order.
struct FixedMatte
{
    // A match needs all three components to be equal exactly; there is no tolerance.
    UINT16 uiY;
    UINT16 uiCb;
    UINT16 uiCr;
    const char* szFormat;
    int n;
};
// Checked after the four colour buckets of the frame settings, so a bucket holding the same values
// is labelled CB-n, not by this table.
constexpr FixedMatte kFixedMattes[] = {
    {4096, 32769, 32769, "BLK ", 0},
    {4096, 32770, 32770, "TP%d", 13},
    {60158, 32768, 32768, "TP%d", 12},
    {32127, 32768, 32768, "TP%d", 8},
};

// The colour buckets that GetColorBGLabel searches for a local matte and the highest index it
// turns into "CB-n".
constexpr int kColorBackgrounds = 4;
// The index bound of GetColorBGInfo, one more than the labelled backgrounds, so index 4 can be
// read but is never named "CB-5".
constexpr int kColorBGInfoEntries = 5;

// Whether a crosspoint's name is one the user can read and set.
bool IsNamedXPT(XPTInput eXPT) { return eXPT >= 0 && eXPT < XPTInput_TEST_IN; }

// The crosspoint inputs of a slot, as TranslateXPTToSlot places them.
std::vector<XPTInput> InputsOfSlot(SlotNumber eSlot)
{
    // Tries every crosspoint in turn; one that TranslateXPTToSlot rejects, or that sits on another
    // slot, is left out. The result keeps crosspoint order.
    std::vector<XPTInput> inputs;
    for (int x = 0; x < kXPTInputCount; ++x)
    {
        UINT8 uiSlot = 0;
        if (TranslateXPTToSlot(static_cast<XPTInput>(x), &uiSlot) >= 0 && uiSlot == eSlot)
            inputs.push_back(static_cast<XPTInput>(x));
    }
    return inputs;
}

// The default program- and preview-side names of an output, by card type:
// the mixer's outputs (iCard unused), universal output channels and aux
// output card outputs of card index 0 to 2 (slots 11 to 13).
sAuxOutputNames DefaultAuxNames(ModuleType eType, int iCard, int iOut)
{
    // Read once, so both names of the output follow the same product branch.
    const bool bTessaro = IsTessaro();
    sAuxOutputNames names;
    auto aux = [&](int n) {
        names.qAuxOutputName = Formatted("AUX %d", n);
        names.qAuxOutputPVWName = Formatted("AUX P%d", n);
    };
    // The aux numbers of the card indexes: slot 13 from 7, 12 from 15, 11 from 23.
    const int iFirstOfCard = iCard == 2 ? 7 : iCard == 1 ? 15 : 23;
    // For example, a non-Tessaro mixer output 0 gives "AUX 1" and "AUX P1". Aux output card index
    // 1, output 3 gives 3 + 15, so "AUX 18" and "AUX P18".
    switch (eType)
    {
    case Crosspoint_Mixer_Module:
        // On Tessaro the mixer outputs are named after slot 8, for example output 2 gives "PGM
        // 8-3" and "PVW 8-3".
        if (bTessaro)
        {
            names.qAuxOutputName = Formatted("PGM 8-%d", iOut + 1);
            names.qAuxOutputPVWName = Formatted("PVW 8-%d", iOut + 1);
        }
        else
        {
            aux(iOut + 1);
        }
        break;
    case Universal_Output_Module:
        // Card index 0 keeps the AUX numbering even on Tessaro.
        if (bTessaro && iCard != 0)
        {
            // The slot number comes from the universal-output slot offset plus the card index, and
            // it appears in the name as it stands.
            const int iSlot = GetUOCSlotOffset() + iCard;
            names.qAuxOutputName = Formatted("PGM %d-%d", iSlot, iOut + 1);
            names.qAuxOutputPVWName = Formatted("PVW %d-%d", iSlot, iOut + 1);
        }
        else
        {
            // Off Tessaro, and for card index 0 on Tessaro, universal channels are numbered like
            // aux cards, from the card's first aux number.
            aux(iOut + iFirstOfCard);
        }
        break;
    default:
        // Aux output cards and any other type use the card's first aux number. An iCard outside 1
        // and 2 counts from 23.
        aux(iOut + iFirstOfCard);
        break;
    }
    return names;
}
} // namespace

// Fills name for any crosspoint. A return gets its fixed name; a crosspoint the slot lookup
// rejects, or one on a slot and input with no rule below, stays "----".
void GetDefaultXPTLabel(ModuleType eModule, XPTInput eXPT, std::string& name)
{
    // Return crosspoints are matched first, so the slot rules below never see them.
    for (const ReturnName& row : kReturnNames)
    {
        if (row.eXPT == eXPT)
        {
            name = row.szName;
            return;
        }
    }
    // The default, set before the lookup so that every early return leaves a defined name.
    name = "----";
    UINT8 uiSlot = 0;
    UINT8 uiIn = 0;
    // The slot lookup's result gates everything below; uiSlot and uiIn are only read once it
    // succeeds.
    if (!XPTToSlotCardInput(eXPT, &uiSlot, &uiIn))
        return;
    const int s = uiSlot;
    const int m = uiIn;
    // For example, slot 3 with a universal card and input 6 gives "U3-2"; slot 1, input 0 gives
    // "N1-1"; slot 9, input 4 gives "9-0"; slot 11, input 4 gives "TQ1". Slot 1 is always named
    // "N", whatever card it holds.
    if (s >= 1 && s <= 4)
    {
        // Slots 2 to 4 take either card; a universal card presents its two
        // channels on inputs 4 and 6.
        if (s >= 2 && eModule != Native_Input_Module && (m == 4 || m == 6))
            name = Formatted("U%d-%d", s, m == 4 ? 1 : 2);
        else
            name = Formatted("N%d-%d", s, m + 1);
    }
    else if (s >= 5 && s <= 7 && m >= 4)
        name = Formatted("U%d-%d", s, m <= 5 ? 1 : 2);
    else if ((s == 9 || s == 10) && m >= 4)
        name = Formatted("%d-%d", s, m - 4);
    else if (s == 11 && m >= 4)
        name = Formatted("TQ%d", m - 3);
    else if (s == 14 && m >= 4)
        name = Formatted("SB-%d", m - 3);
}

// --- crosspoint names -------------------------------------------------------------------------------

void BusTranslator::InitInputNameTable()
{
    // The per-slot module types are refreshed first, because the names below depend on which card
    // each slot was last seen holding.
    ResetLastKnownModules();
    ModuleType eLastKnown[kSlotEntries];
    {
        // The module types are copied under the lock and the names are built from the copy, so the
        // lock is not held while GetDefaultXPTLabel runs.
        GenericMutexLock lock(m_Mutex);
        std::copy(std::begin(m_eLastKnownInsertedModule), std::end(m_eLastKnownInsertedModule), eLastKnown);
    }
    // A crosspoint whose slot is unknown or out of range is named as if a native input card were
    // fitted.
    std::string names[kXPTNames];
    for (int x = 0; x < kXPTNames; ++x)
    {
        const XPTInput eXPT = static_cast<XPTInput>(x);
        UINT8 uiSlot = 0;
        ModuleType eModule = Native_Input_Module;
        if (TranslateXPTToSlot(eXPT, &uiSlot) >= 0 && uiSlot < kSlotEntries)
            eModule = eLastKnown[uiSlot];
        GetDefaultXPTLabel(eModule, eXPT, names[x]);
    }
    // All names are written in one locked pass, so a GetXPTLabel reader sees either the old table
    // or the whole new one. Unlike the per-slot form, no frame notification is sent.
    GenericMutexLock lock(m_Mutex);
    for (int x = 0; x < kXPTNames; ++x)
        m_sXPTInputName[x] = std::move(names[x]);
}

void BusTranslator::InitInputNameTable(SlotNumber eSlot)
{
    // A slot outside the table changes nothing.
    if (eSlot < 0 || eSlot >= kSlotEntries)
        return;
    ModuleType eModule;
    {
        GenericMutexLock lock(m_Mutex);
        eModule = m_eLastKnownInsertedModule[eSlot];
    }
    // Each name goes through SetXPTLabel with the update flag set, so only names that really
    // change reach the frame.
    for (XPTInput eXPT : InputsOfSlot(eSlot))
    {
        std::string name;
        GetDefaultXPTLabel(eModule, eXPT, name);
        SetXPTLabel(eXPT, name, true);
    }
}

void BusTranslator::GetXPTLabel(XPTInput eXPT, std::string& text) const
{
    // For a crosspoint without a user name, text is left exactly as the caller passed it.
    if (!IsNamedXPT(eXPT))
        return;
    GenericMutexLock lock(m_Mutex);
    text = m_sXPTInputName[eXPT];
}

int BusTranslator::SetXPTLabel(XPTInput eXPT, const std::string& name, bool bEmitUpdate)
{
    // A crosspoint without a user name is ignored and still reports success.
    if (!IsNamedXPT(eXPT))
        return eERR_OK;
    {
        GenericMutexLock lock(m_Mutex);
        // An unchanged name returns early, so the bus buttons and the frame get no notification
        // for it.
        if (m_sXPTInputName[eXPT] == name)
            return eERR_OK;
        m_sXPTInputName[eXPT] = name;
    }
    // Called after the lock is released, because the refresh takes m_Mutex again and calls into
    // the frame.
    RefreshBusInputInfoName(bEmitUpdate);
    // The name notification follows the bus-button refresh and carries the name as stored.
    if (bEmitUpdate)
        if (Frame* pFrame = GetFrame())
            pFrame->BusXPTInputNameChanged(eXPT, name);
    return eERR_OK;
}

int BusTranslator::SetXPTLabel(XPTInput eXPT, const char* szName, bool bEmitUpdate)
{
    return SetXPTLabel(eXPT, std::string(szName ? szName : ""), bEmitUpdate);
}

void BusTranslator::RefreshBusInputInfoName(bool bTriggerUpdate)
{
    // Nothing is recomputed locally; the only work is notifying the frame, so without the flag
    // this does nothing.
    if (!bTriggerUpdate)
        return;
    Frame* pFrame = GetFrame();
    if (!pFrame)
        return;
    // The buttons are gathered under the lock and the frame is called after it is released. Only
    // buttons 1 to 20 holding a frame crosspoint input are resent, because only their label
    // depends on a crosspoint name.
    std::vector<int> buttons;
    {
        GenericMutexLock lock(m_Mutex);
        for (int b = BUTTON_1; b <= BUTTON_20; ++b)
        {
            const BusInputInfo& entry = m_pBusInfo[static_cast<size_t>(b)];
            if (entry.GetBusInType() == BT_FRAME_INPUT && entry.GetFrameInType() == SrcType_XPTInput)
                buttons.push_back(b);
        }
    }
    // The frame receives one change per collected button, in button order.
    for (int b : buttons)
        pFrame->BusInputChanged(b, true);
}

int BusTranslator::TriggerUpdate()
{
    // Without a frame object the call still reports success.
    Frame* pFrame = GetFrame();
    if (!pFrame)
        return eERR_OK;
    // A full resend, whether or not anything changed: every button from black to 20, then every
    // user crosspoint name.
    for (int b = BUTTON_BLACK; b <= BUTTON_20; ++b)
        pFrame->BusInputChanged(b, true);
    // Each name is read through GetXPTLabel, which takes the lock once per crosspoint, not once
    // for the whole loop.
    for (int x = 0; x < XPTInput_TEST_IN; ++x)
    {
        std::string name;
        GetXPTLabel(static_cast<XPTInput>(x), name);
        pFrame->BusXPTInputNameChanged(static_cast<XPTInput>(x), name);
    }
    return eERR_OK;
}

// --- aux-output names ---------------------------------------------------------------------------------

sAuxOutputNames* BusTranslator::AuxNames(ModuleType eType, int iCard, int iOut)
{
    // Shares the const form's bounds checks. The pointer it returns points into this object's
    // tables and is only used under m_Mutex.
    return const_cast<sAuxOutputNames*>(std::as_const(*this).AuxNames(eType, iCard, iOut));
}

const sAuxOutputNames* BusTranslator::AuxNames(ModuleType eType, int iCard, int iOut) const
{
    // The card index is checked only for the card types; the mixer case ignores iCard.
    const bool bCard = iCard >= 0 && iCard < kOutputCards;
    switch (eType)
    {
    case Crosspoint_Mixer_Module:
        // Any index outside a table gives null, which the callers treat as no such output.
        return iOut >= 0 && iOut < kMixerAuxOutputs ? &m_sMEAuxLabel[iOut] : nullptr;
    case Universal_Output_Module:
        return bCard && iOut >= 0 && iOut < kUOCChannels ? &m_sUOCLabel[iCard][iOut] : nullptr;
    case Aux_Output_Module:
        return bCard && iOut >= 0 && iOut < kNACOutputs ? &m_sNACLabel[iCard][iOut] : nullptr;
    default:
        return nullptr;
    }
}

void BusTranslator::GetAuxName(ModuleType eType, int iCard, int iOut, std::string& text, bool bIsPGM) const
{
    // The lock covers both the lookup and the copy, so the two names of one output are read from
    // one state.
    GenericMutexLock lock(m_Mutex);
    const sAuxOutputNames* pNames = AuxNames(eType, iCard, iOut);
    if (!pNames)
        text.clear();
    else
        text = bIsPGM ? pNames->qAuxOutputName : pNames->qAuxOutputPVWName;
}

void BusTranslator::SetAuxName(ModuleType eType, int iCard, int iOut, const std::string& text, bool bEmitUpdate,
                               bool bIsPGM)
{
    {
        GenericMutexLock lock(m_Mutex);
        sAuxOutputNames* pNames = AuxNames(eType, iCard, iOut);
        if (!pNames)
            return;
        // The programme and preview names are stored apart, and each one is set by its own call.
        std::string& stored = bIsPGM ? pNames->qAuxOutputName : pNames->qAuxOutputPVWName;
        if (stored == text)
            return;
        stored = text;
    }
    // The stored name is changed even when no notification is wanted.
    if (!bEmitUpdate)
        return;
    if (Frame* pFrame = GetFrame())
    {
        // The mixer reports slot 8. Every other type reports the aux-card slot offset plus the
        // card index.
        const SlotNumber eSlot = eType == Crosspoint_Mixer_Module ? SlotNum_8
                                                                  : static_cast<SlotNumber>(GetNACSlotOffset() + iCard);
        pFrame->BusAuxOutNameChanged(eSlot, eType, static_cast<unsigned char>(iOut), text, bIsPGM);
    }
}

void BusTranslator::GetMEAuxLabel(unsigned char uiOutIndex, std::string& text, bool bIsPGMlabel) const
{
    GetAuxName(Crosspoint_Mixer_Module, 0, uiOutIndex, text, bIsPGMlabel);
}

void BusTranslator::GetUOCLabel(unsigned char uiCardIndex, unsigned char uiOutIndex, std::string& text,
                                bool bIsPGMlabel) const
{
    GetAuxName(Universal_Output_Module, uiCardIndex, uiOutIndex, text, bIsPGMlabel);
}

void BusTranslator::GetNACLabel(unsigned char uiCardIndex, unsigned char uiOutIndex, std::string& text,
                                bool bIsPGMlabel) const
{
    GetAuxName(Aux_Output_Module, uiCardIndex, uiOutIndex, text, bIsPGMlabel);
}

void BusTranslator::SetMEAuxLabel(unsigned char uiOutIndex, const std::string& text, bool bEmitUpdate, bool bIsPGM)
{
    SetAuxName(Crosspoint_Mixer_Module, 0, uiOutIndex, text, bEmitUpdate, bIsPGM);
}

void BusTranslator::SetUOCLabel(unsigned char uiCardIndex, unsigned char uiOutIndex, const std::string& text,
                                bool bEmitUpdate, bool bIsPGM)
{
    SetAuxName(Universal_Output_Module, uiCardIndex, uiOutIndex, text, bEmitUpdate, bIsPGM);
}

void BusTranslator::SetNACLabel(unsigned char uiCardIndex, unsigned char uiOutIndex, const std::string& text,
                                bool bEmitUpdate, bool bIsPGM)
{
    SetAuxName(Aux_Output_Module, uiCardIndex, uiOutIndex, text, bEmitUpdate, bIsPGM);
}

int BusTranslator::GetAuxCardLabel(SlotNumber eSlot, ModuleType eType, unsigned char uiOutIndex, std::string& text,
                                   bool bIsPgm) const
{
    switch (eType)
    {
    case Crosspoint_Mixer_Module:
    case Universal_Output_Module:
    case Aux_Output_Module:
        // The card index is worked out from the aux-card slot offset for all three types. An
        // output outside its table leaves text empty but still returns eERR_OK.
        GetAuxName(eType, eSlot - GetNACSlotOffset(), uiOutIndex, text, bIsPgm);
        return eERR_OK;
    default:
        return eERR_NOT_FOUND;
    }
}

void BusTranslator::InitAuxNames(ModuleType eType, int iCard, int iOut, bool bEmitUpdate)
{
    // An unlocked bounds check only; the returned pointer is never dereferenced here.
    if (!std::as_const(*this).AuxNames(eType, iCard, iOut))
        return;
    // The defaults go through SetAuxName one at a time, so each name that changes sends its own
    // notification.
    const sAuxOutputNames names = DefaultAuxNames(eType, iCard, iOut);
    SetAuxName(eType, iCard, iOut, names.qAuxOutputName, bEmitUpdate, true);
    SetAuxName(eType, iCard, iOut, names.qAuxOutputPVWName, bEmitUpdate, false);
}

void BusTranslator::InitMEAuxNameTable(unsigned char uiOutIndex, bool bEmitUpdate)
{
    InitAuxNames(Crosspoint_Mixer_Module, 0, uiOutIndex, bEmitUpdate);
}

void BusTranslator::InitUOCNameTable(unsigned char uiCardIndex, unsigned char uiOutIndex, bool bEmitUpdate)
{
    InitAuxNames(Universal_Output_Module, uiCardIndex, uiOutIndex, bEmitUpdate);
}

void BusTranslator::InitNACNameTable(unsigned char uiCardIndex, unsigned char uiOutIndex, bool bEmitUpdate)
{
    InitAuxNames(Aux_Output_Module, uiCardIndex, uiOutIndex, bEmitUpdate);
}

void BusTranslator::InitAllAuxNameTable(bool bEmitUpdate)
{
    // Aux cards first, then universal channels, then the mixer outputs. Entries beyond a table's
    // bounds are dropped by InitAuxNames.
    for (unsigned char card = 0; card < kOutputCards; ++card)
        for (unsigned char out = 0; out < kNACOutputs; ++out)
            InitNACNameTable(card, out, bEmitUpdate);
    for (unsigned char card = 0; card < kOutputCards; ++card)
        for (unsigned char channel = 0; channel < kUOCChannels; ++channel)
            InitUOCNameTable(card, channel, bEmitUpdate);
    for (unsigned char out = 0; out < kMixerAuxOutputs; ++out)
        InitMEAuxNameTable(out, bEmitUpdate);
}

void BusTranslator::InitAuxNameTable(SlotNumber eSlot)
{
    // Only outputs assigned to a button on this slot are reset. They are gathered under the lock
    // and renamed after it, since SetAuxName takes it again.
    std::vector<CtrlAuxOutElement> targets;
    {
        GenericMutexLock lock(m_Mutex);
        for (const BusAUXOutInfo& entry : m_pAuxOutBusInfo)
            if (entry.IsButtonAssigned() && entry.GetSlotNumber() == eSlot)
                targets.push_back(entry.GetOutputInfo());
    }
    // Negative for a slot below the aux-card offset, which skips the card types but not the mixer.
    const int iCard = eSlot - GetNACSlotOffset();
    for (const CtrlAuxOutElement& t : targets)
    {
        // An index that does not fit an unsigned char is skipped rather than wrapped.
        if (t.uiIndex > 0xFF)
            continue;
        const auto uiOut = static_cast<unsigned char>(t.uiIndex);
        // Each renamed output notifies the frame, because the update flag is passed as true.
        if (t.eModuleType == Aux_Output_Module && iCard >= 0)
            InitNACNameTable(static_cast<unsigned char>(iCard), uiOut, true);
        else if (t.eModuleType == Universal_Output_Module && iCard >= 0)
            InitUOCNameTable(static_cast<unsigned char>(iCard), uiOut, true);
        else if (t.eModuleType == Crosspoint_Mixer_Module)
            InitMEAuxNameTable(uiOut, true);
    }
}

// --- labels ------------------------------------------------------------------------------------------------

int BusTranslator::GetLogicalButtonLabel(const CtrlBusElement& element, std::string& label) const
{
    // Sources that are not frame inputs get four spaces and eERR_NOT_FOUND. A frame input of an
    // unlisted source type leaves label as it was.
    if (element.eInputType != BT_FRAME_INPUT)
    {
        label = "    ";
        return eERR_NOT_FOUND;
    }
    const sFrameInputStruct& src = element.sFrameInputInfo;
    switch (src.eSrcType)
    {
    case SrcType_XPTInput:
        GetXPTLabel(src.eInputNum, label);
        return eERR_OK;
    case SrcType_Matte:
        GetColorBGLabel(src.eMatteSrc, src.m_MatteY, src.m_MatteCb, src.m_MatteCr, label);
        return eERR_OK;
    case SrcType_TestPattern:
        GetTPLabel(src.eTestPatt, label);
        return eERR_OK;
    case SrcType_Bucket:
        GetSrcBucketLabel(src.uiSrcBucket, label);
        return eERR_OK;
    default:
        return eERR_NOT_FOUND;
    }
}

int BusTranslator::UpdateLogicalButtonLabel(CtrlBusElement& element) const
{
    // A frame input whose source is not a crosspoint, matte or test pattern, such as a bucket,
    // keeps its label and is not touched. A source that is not a frame input gets the four spaces
    // from GetLogicalButtonLabel.
    const bool bOwnLabel = element.eInputType == BT_FRAME_INPUT && element.sFrameInputInfo.eSrcType != SrcType_XPTInput &&
                           element.sFrameInputInfo.eSrcType != SrcType_Matte &&
                           element.sFrameInputInfo.eSrcType != SrcType_TestPattern;
    if (bOwnLabel)
        return eERR_OK;
    std::string label;
    GetLogicalButtonLabel(element, label);
    // The first 8 characters, the rest of the field zero.
    std::memset(element.szLabel, 0, sizeof(element.szLabel));
    // The copy is never longer than the field minus one byte, so the memset leaves a terminator
    // even for a long label.
    std::memcpy(element.szLabel, label.data(), std::min(label.size(), sizeof(element.szLabel) - 1));
    return eERR_OK;
}

void BusTranslator::GetTPLabel(eTestPattern ePattern, std::string& label)
{
    const auto i = static_cast<size_t>(ePattern);
    // Index 0 and any value outside the table both give an empty label.
    label = ePattern >= 0 && i < std::size(kTestPatternLabels) ? kTestPatternLabels[i] : "";
}

void BusTranslator::GetSrcBucketLabel(unsigned short uiBucket, std::string& label)
{
    // Only buckets 36, 37 and 38 have a name here; any other bucket clears the label.
    switch (uiBucket)
    {
    case 36: label = "CLN"; break;
    case 37: label = "CLN1"; break;
    case 38: label = "CLN2"; break;
    default: label.clear(); break;
    }
}

void BusTranslator::GetColorBGLabel(unsigned char uiColorBGIndex, std::string& label)
{
    // For example, index 2 gives "CB-3". Any index from 4 upward gives "CB-X".
    label = uiColorBGIndex < kColorBackgrounds ? Formatted("CB-%d", uiColorBGIndex + 1) : "CB-X";
}

void BusTranslator::GetColorBGLabel(MatteColorSrc eSrc, unsigned short uiY, unsigned short uiCb,
                                    unsigned short uiCr, std::string& label) const
{
    // A matte taken from a colour background already names its background, so its value is used as
    // the index directly.
    if (eSrc != Color_UseLocal)
    {
        GetColorBGLabel(static_cast<unsigned char>(eSrc), label);
        return;
    }
    // Without frame settings, the bucket search is skipped and only the fixed table below is
    // tried.
    if (FrameSettings* pSettings = GetFrameSettings())
    {
        // The first bucket whose Y, Cb and Cr are all equal wins. The model lock is released
        // before the label is formatted.
        int iFound = -1;
        {
            FrameModelLock model; // the links write the mirror under it
            auto& colors = pSettings->m_BucketsSettings.m_ColorBucketsSettings.m_vColorSettings;
            for (int i = 0; i < kColorBackgrounds && iFound < 0; ++i)
            {
                auto& color = colors[static_cast<size_t>(i)];
                if (color.GetY() == uiY && color.GetCr() == uiCr && color.GetCb() == uiCb)
                    iFound = i;
            }
        }
        if (iFound >= 0)
        {
            GetColorBGLabel(static_cast<unsigned char>(iFound), label);
            return;
        }
    }
    // A local colour that matches no bucket is then checked against the fixed mattes in table
    // order.
    for (const FixedMatte& m : kFixedMattes)
    {
        if (m.uiY == uiY && m.uiCb == uiCb && m.uiCr == uiCr)
        {
            label = Formatted(m.szFormat, m.n);
            return;
        }
    }
    // A local colour found nowhere gets this fallback.
    label = "TP-X";
}

int BusTranslator::GetColorBGInfo(unsigned char uiColorBGIndex, unsigned short* puiY, unsigned short* puiCb,
                                  unsigned short* puiCr) const
{
    // Index 4 is accepted even though GetColorBGLabel names only 0 to 3.
    if (uiColorBGIndex >= kColorBGInfoEntries)
        return eERR_OUT_OF_RANGE;
    FrameSettings* pSettings = GetFrameSettings();
    if (!pSettings)
        return eERR_POINTER_INVALID;
    FrameModelLock model; // the links write the mirror under it
    auto& color = pSettings->m_BucketsSettings.m_ColorBucketsSettings.m_vColorSettings[uiColorBGIndex];
    // Each output pointer may be null, and then that component is just not returned.
    if (puiY)
        *puiY = color.GetY();
    if (puiCb)
        *puiCb = color.GetCb();
    if (puiCr)
        *puiCr = color.GetCr();
    return eERR_OK;
}

// --- crosspoint strings of the menu ---------------------------------------------------------------

int TranslateXPTToString(XPTInput eXPT, char* szText, int iSize)
{
    // The numbers stay unset if the translation fails, and then nothing is written to szText.
    UINT8 uiSlot = 0;
    UINT8 uiInput = 0;
    // The slot's card and its connector read from one state of the mirror.
    FrameModelLock model;
    // The model lock covers both lookups, so the slot, input and connector come from the same
    // state.
    const eSysErrors eResult = TranslateXPTToSlotInput(eXPT, &uiSlot, &uiInput);
    if (eResult < 0)
        return eResult;
    tag_eConnectorType eConn = eCONN_SDI;
    // The lookup's result is not checked; if it fails, the connector stays at SDI.
    GetActiveConnectorFromXPT(eXPT, &eConn);
    // Writes three numbers: slot, input and connector, for example slot 3, input 2 gives "3 2"
    // followed by the connector number.
    if (szText && iSize > 0)
        std::snprintf(szText, static_cast<size_t>(iSize), "%d %d %d", uiSlot, uiInput, static_cast<int>(eConn));
    return eResult;
}

int TranslateXPTToMVRStringWithModuleType(XPTInput eXPT, char* szText, int iSize)
{
    // The fields are the direction (0 for a card input, 1 for an output), the module type, the
    // slot, the index, and the connector or 1.
    auto write = [&](int a, int b, int c, int d, int e) {
        if (szText && iSize > 0)
            std::snprintf(szText, static_cast<size_t>(iSize), "%d %d %d %d %d", a, b, c, d, e);
    };
    // The system card's inputs 4 to 6 are its outputs 0 to 2.
    for (int i = 0; i < 3; ++i)
    {
        int iXPT = -1;
        if (TranslateSlotOutputToXPTInput(SlotNum_14, i, System_Module, &iXPT) >= 0 && iXPT == eXPT)
        {
            write(1, System_Module, SlotNum_14, i, 1);
            return eERR_OK;
        }
    }
    // The system-card outputs are matched before the frame status is needed, so they are found
    // even without it.
    FrameStatus* pStatus = GetFrameStatus();
    if (!pStatus)
        return eERR_POINTER_INVALID;
    // The slot's card, its connector and its type read from one state of
    // the mirror.
    FrameModelLock model;
    UINT8 uiSlot = 0;
    UINT8 uiNum = 0;
    eSysErrors eResult = TranslateXPTToSlotInput(eXPT, &uiSlot, &uiNum);
    // eERR_OUT_OF_RANGE means the crosspoint is not a card input, and it is then tried as a mixer
    // output.
    if (eResult < 0 && eResult != eERR_OUT_OF_RANGE)
        return eResult; // a card input the fitted card does not present
    if (eResult >= 0)
    {
        tag_eConnectorType eConn = eCONN_SDI;
        GetActiveConnectorFromXPT(eXPT, &eConn);
        const ModuleType eModule = pStatus->GetSlotModuleType(static_cast<SlotNumber>(uiSlot));
        write(0, eModule, uiSlot, uiNum, eConn);
        return eResult;
    }
    // Only reached for a crosspoint that is not a card input. The mixer's card type is read from
    // slot 8.
    eResult = TranslateXPTToSlotOutput(eXPT, &uiSlot, &uiNum);
    if (eResult < 0)
        return eResult;
    const ModuleType eMixer = pStatus->GetSlotModuleType(SlotNum_8);
    // The output number is written one lower, for example mixer output 3 gives "1 <type> 8 2 1".
    write(1, eMixer, SlotNum_8, uiNum - 1, 1);
    return eResult;
}
