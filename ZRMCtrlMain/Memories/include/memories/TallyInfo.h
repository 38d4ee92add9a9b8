// One tally definition (one of the frame's 24 tally pins): its source, the
// bus indexes it watches and its colour group, and the rules that decide
// whether the source is live on one watched bus of the panel's bus view.
//
// No lock of its own: the tally manager serialises access to its definitions
// and hands the rules a working copy of the buses that the evaluation owns.
#pragma once

#include <string>

#include "NonVolatileStorage/BusInputInfo.h"
#include "Interface/ButtonTypes.h"
#include "base/ModelTypes.h"
#include "frameobj/FrameCommandTypes.h"

class DataStorage;

// Bus indexes: the watched-bus bits and the bus entries of the working copy.
typedef enum tag_eTallyBusIndex : int
{
    TALLY_HME0_PGM_BUS_INFO_INDEX = 0,
    TALLY_FME0_PGM_BUS_INFO_INDEX = 1,
    TALLY_FME1_PGM_BUS_INFO_INDEX = 2,
    TALLY_HME0_PVW_BUS_INFO_INDEX = 3,
    TALLY_FME0_PVW_BUS_INFO_INDEX = 4,
    TALLY_FME1_PVW_BUS_INFO_INDEX = 5,
    TALLY_AUX0_INFO_INDEX = 6,
    TALLY_AUX29_INFO_INDEX = 35,
    TALLY_AUX0_PVW_INFO_INDEX = 36,
    TALLY_AUX29_PVW_INFO_INDEX = 65,
    TALLY_MAX_OUTPUTS_FOR_EACH_TALLY = 66,
} tag_eTallyBusIndex;

// The bus indexes an evaluation scans (the aux previews are read through
// their aux output).
constexpr int kTallyScannedBusIndexes = TALLY_AUX29_INFO_INDEX + 1;

typedef enum tag_eTallyKeyBusIndex : int
{
    KEY_TALLY_HME0_KEY0_CUT_BUS_INFO_INDEX = 0,
    KEY_TALLY_HME0_KEY0_FILL_BUS_INFO_INDEX = 1,
    KEY_TALLY_FME0_KEY0_CUT_BUS_INFO_INDEX = 2,
    KEY_TALLY_FME0_KEY0_FILL_BUS_INFO_INDEX = 3,
    KEY_TALLY_FME0_KEY1_CUT_BUS_INFO_INDEX = 4,
    KEY_TALLY_FME0_KEY1_FILL_BUS_INFO_INDEX = 5,
    KEY_TALLY_FME1_KEY0_CUT_BUS_INFO_INDEX = 6,
    KEY_TALLY_FME1_KEY0_FILL_BUS_INFO_INDEX = 7,
    KEY_TALLY_FME1_KEY1_CUT_BUS_INFO_INDEX = 8,
    KEY_TALLY_FME1_KEY1_FILL_BUS_INFO_INDEX = 9,
    KEY_TALLY_MAX_OUTPUTS_FOR_EACH_TALLY = 10,
} tag_eTallyKeyBusIndex;

// Which key flag a key comparison uses.
typedef enum eTallyKeyMatchType : int
{
    TALLY_CHECK_PVW = 0,
    TALLY_CHECK_PGM = 1,
    TALLY_CHECK_IGNORE = 2,
} eTallyKeyMatchType;

typedef struct tag_sTallyBusData
{
    CtrlBusElement m_sBusCurrentElements;
    eLEDValue m_eLEDValue = BUTTON_OFF;
    bool m_bOnBus = false;
} sTallyBusData;

typedef struct tag_sKeyTallyBusData
{
    CtrlBusElement m_sBusCurrentElements;
    eLEDValue m_eLEDValue = BUTTON_OFF;
    bool m_bOnBusPVW = false;
    bool m_bOnBusPGM = false;
    Mode m_eExtMode = Mode_Off;
} sKeyTallyBusData;

// The panel's bus view as one evaluation sees it; the nested-bank steps
// write into it.
struct TallyWorkingCopy
{
    sTallyBusData m_sTallyBusData[TALLY_MAX_OUTPUTS_FOR_EACH_TALLY];
    sKeyTallyBusData m_sKeyTallyBusData[KEY_TALLY_MAX_OUTPUTS_FOR_EACH_TALLY];
};

// A lamp that shows the bus on air.
bool IsTallyLampLive(eLEDValue eValue);

class TallyInfo
{
public:
    explicit TallyInfo(int iInstanceNum);

    int GetInstanceNumber() const { return m_iInstanceNum; }

    // --- watched bus indexes ----------------------------------------------------------------
    UINT32 GetTallyOutputBits() const { return m_uiTallyOutputBits; }
    UINT32 GetTallyOutputBitsExt() const { return m_uiTallyOutputBitsExt; }
    int SetTallyOutputBits(UINT32 uiBits);
    int SetTallyOutputBitsExt(UINT32 uiBits);
    // Bus index b up to 30 in the first word, 31 to 62 in the second at
    // bit b - 31; 63 to 65 (and anything else) store nothing. 0.
    int AddTallyOutputBits(int iTallyArrayIndexToAdd);
    int ClearTallyOutputBits(int iTallyArrayIndexToClear);
    // 0 or 1; 0 for an index without a bit.
    int GetTallyOutputBitsIndex(unsigned uiOutputIndex) const;
    bool AnyTallyOutputBitsSet() const { return m_uiTallyOutputBits != 0 || m_uiTallyOutputBitsExt != 0; }

    UINT32 GetTallyColor() const { return m_iTallyColor; }
    int SetTallyColor(UINT32 uiColor);
    SlotNumber GetSlotNumber() const { return m_eSlotNumber; }
    void SetSlotNumber(SlotNumber eSlot) { m_eSlotNumber = eSlot; }
    UINT32 GetInputNumber() const { return m_uiInput; }
    void SetInputNumber(UINT32 uiInput) { m_uiInput = uiInput; }

    // --- the source ---------------------------------------------------------------------------
    eBusInputSrcType GetBusInType() const { return m_BusInputInfo.GetBusInType(); }
    XPTInput GetTallyXPT() const { return m_BusInputInfo.GetFrameInNum(); }
    CtrlBusElement GetTallyInput() const { return m_BusInputInfo.GetInputInfo(); }
    // Stores the element when its crosspoint passes the range test, then slot
    // and input; the range test's result.
    int SetTallyInfo(const CtrlBusElement& sBusElementInfo, SlotNumber eNum, unsigned uiInput);
    // Input type back to not assigned; nothing else changes.
    void ClearTallyInfo();
    int CopyData(const TallyInfo* pSrcTallyInfo);

    // "TallyInfo" Num n + 1 in the current section.
    int SaveData(DataStorage* pDoc) const;
    int LoadData(DataStorage* pDoc);

    // --- the rules ------------------------------------------------------------------------------
    eTallyMatchAction MatchTallyInfo(tag_sTallyBusData* sInfo, tag_sKeyTallyBusData* sKeyInfo, int iOutBit) const;
    eTallyMatchAction MatchKeyTallyInfo(tag_sTallyBusData* sInfo, tag_sKeyTallyBusData* sKeyInfo, int iOutBit,
                                        eTallyKeyMatchType eType) const;
    eTallyMatchAction CompareData(tag_sTallyBusData sInfo) const;
    eTallyMatchAction CompareKeyData(tag_sKeyTallyBusData sInfo, eTallyKeyMatchType eType) const;

private:
    bool IsAssigned() const { return GetBusInType() != BT_ROUTE_NOT_ASSIGNED; }
    eTallyMatchAction CompareElement(const CtrlBusElement& element) const;

    int m_iInstanceNum;
    BusInputInfo m_BusInputInfo;
    UINT32 m_uiTallyOutputBits = 0;
    UINT32 m_uiTallyOutputBitsExt = 0;
    UINT32 m_iTallyColor = 3;
    SlotNumber m_eSlotNumber = SlotNum_Invalid;
    UINT32 m_uiInput = 0;
};
