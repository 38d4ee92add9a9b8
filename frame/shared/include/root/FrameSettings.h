// The root of the settings half of the frame model: the five values of the
// frame as a whole and, by value, the settings of every card position
// (root/FrameChildren.h), with the interfaces of the root's settings side.
// The section is "Frame" instance 0, shared with the root status and the
// message header; the cards write their own sections inside it.
#pragma once

#include <string>

#include "base/Debug.h"
#include "base/ModelTypes.h"
#include "base/Mutex.h"
#include "base/SysErrors.h"
#include "entity/XMLIF.h"
#include "root/FrameChildren.h"

class UserInterface;

// The order of the mix-effect banks ME1 and ME2 ("MEOrder").
enum eMEOrderType : INT32
{
    eOrderME1ToME2 = 0,
    eOrderME2ToME1 = 1,
};

// How far a reset of the frame goes ("Reset").
enum eResetType : INT32
{
    eResetType_Soft = 0,
    eResetType_Factory = 1,
    eResetType_FactorySaveIP = 2,
};

class FrameXMLIF : public XMLIF
{
public:
    FRAME_CHILDREN(FRAME_CHILD_XML_IF)
};

class FrameSetIF
{
public:
    virtual ~FrameSetIF() = default;
    virtual eSysErrors SetCodeVersion(std::string version) = 0;
    virtual eSysErrors SetDVELinks(UINT32 links) = 0;
    virtual eSysErrors SetBlackingMode(Mode mode) = 0;
    virtual eSysErrors SetMEOrderType(eMEOrderType order) = 0;
    virtual eSysErrors SetMELockMode(Mode mode) = 0;
    FRAME_CHILDREN(FRAME_CHILD_SET_IF)
    // Bracket a batch of changes.
    virtual eSysErrors StartChunk() = 0;
    virtual eSysErrors FinishChunk() = 0;
};

class FrameGetIF
{
public:
    virtual ~FrameGetIF() = default;
    virtual std::string GetCodeVersion() const = 0;
    virtual Mode GetBlackingMode() = 0;
    virtual UINT32 GetDVELinks() = 0;
    virtual eMEOrderType GetMEOrderType() = 0;
    virtual Mode GetMELockMode() = 0;
    FRAME_CHILDREN(FRAME_CHILD_GET_IF)
};

// The actions of the frame root (the frame object core carries them out).
class FrameCmdIF
{
public:
    virtual ~FrameCmdIF() = default;
    virtual eSysErrors SetNativeFormat(const std::string& name) = 0;
    virtual eSysErrors SaveSettings(const char* fileName) = 0;
    virtual eSysErrors SaveLastUISettings(UserInterface* pUI, FrameDataStorage& fds) = 0;
    virtual eSysErrors Install(std::string what) = 0;
    virtual eSysErrors Reset(eResetType type) = 0;
    virtual eSysErrors ShutDown() = 0;
    virtual eSysErrors SetFrameDelay(unsigned char delay, bool enable) = 0;
    FRAME_CHILDREN(FRAME_CHILD_CMD_IF)
};

class FrameSettings : public FrameXMLIF, public FrameSetIF, public FrameGetIF, public Debug, public Mutex
{
public:
    // The current settings version.
    static constexpr const char* kCodeVersion = "08.05.09";

    // Every own value at its default, through the setters (all set); the
    // cards numbered; the native format "1920x1080i @59.94".
    FrameSettings();
    FrameSettings(const FrameSettings&) = default;
    FrameSettings& operator=(const FrameSettings&) = default;
    ~FrameSettings() override = default;

    // Creates or reuses "Frame" 0; for settings and all queries the set own
    // values ("StgVrsn" only when not blank), then with bRecurse the cards
    // (system, mixer, multiviewer, universal inputs, universal outputs,
    // native inputs, DVE, aux outputs, video format, buckets, widescreens,
    // still store). Leaves "Frame" unless the cursor already stood on it. The
    // last failure of the four numeric values.
    eSysErrors ToXML(FrameDataStorage& fds, eXMLQueryType eType, bool bRecurse) override;

    eSysErrors SetCodeVersion(std::string version) override;
    eSysErrors SetDVELinks(UINT32 links) override;
    eSysErrors SetBlackingMode(Mode mode) override;
    eSysErrors SetMEOrderType(eMEOrderType order) override;
    eSysErrors SetMELockMode(Mode mode) override;
    eSysErrors StartChunk() override { return eERR_OK; }
    eSysErrors FinishChunk() override { return eERR_OK; }

    std::string GetCodeVersion() const override { return m_CodeVersion; }
    UINT32 GetDVELinks() override { return m_DVELinks; }
    Mode GetBlackingMode() override { return m_BlackingMode; }
    eMEOrderType GetMEOrderType() override { return m_MEOrderType; }
    Mode GetMELockMode() override { return m_MELockMode; }

#define FRAME_SETTINGS_CHILD(K, shape, n)                                                                         \
    K##XMLIF* Get##K##XMLIF(FRAME_PARAM_##shape) override { return FRAME_ELEMENT_##shape(m_##K##Settings, n); }   \
    K##SetIF* Get##K##SetIF(FRAME_PARAM_##shape) override { return FRAME_ELEMENT_##shape(m_##K##Settings, n); }   \
    K##GetIF* Get##K##GetIF(FRAME_PARAM_##shape) override { return FRAME_ELEMENT_##shape(m_##K##Settings, n); }
    FRAME_CHILDREN(FRAME_SETTINGS_CHILD)
#undef FRAME_SETTINGS_CHILD

    // The four flags of the numeric values (not the version's) and every
    // card's settings.
    void SetAll();
    void UnSetAll();
    bool AnythingSet() const;

    // Writes the whole tree (all, recursive, no "CmdType") through the
    // store's safe save (a temporary file, flushed and renamed over the old
    // one). The first failure of writing the tree or of saving; a failed save
    // leaves the old file as it was.
    eSysErrors ToXMLFile(const std::string& fname);

#define FRAME_SETTINGS_MEMBER(K, shape, n) FRAME_MEMBER_##shape(K##Settings, m_##K##Settings, n)
    FRAME_CHILDREN(FRAME_SETTINGS_MEMBER)
#undef FRAME_SETTINGS_MEMBER

    std::string m_CodeVersion;
    bool m_CodeVersionIsSet = false;
    UINT32 m_DVELinks = 0;
    bool m_DVELinksIsSet = false;
    Mode m_BlackingMode = Mode_On;
    bool m_BlackingModeIsSet = false;
    eMEOrderType m_MEOrderType = eOrderME1ToME2;
    bool m_MEOrderTypeIsSet = false;
    Mode m_MELockMode = Mode_Off;
    bool m_MELockModeIsSet = false;
};
