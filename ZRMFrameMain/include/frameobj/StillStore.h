// The still store's entity objects: the manager over the still-store parts
// of the root settings and status, with the capture source, the 100 stills
// and the 3 still buffers as subjects of their own. Stills and buffers report
// at once; the capture source at the end of a still-store chunk.
//
// Range checks (the model's setters check none): a still state outside
// 0..4, a buffer source above 100 (one past the last still) and a recall mode
// outside 0..2 are refused with eERR_OUT_OF_RANGE, leaving model and
// observers untouched. Every child index past its table selects child 0.
//
// A still tells whether it fits the frame's native format when its name or
// state has changed since its last EndChunk; the still handler ends a still's
// chunk before it applies the section's status values, so that notice comes
// with the still's next "Still" section.
#pragma once

#include <string>
#include <vector>

#include "base/Debug.h"
#include "frameobj/FrameEntity.h"
#include "frameobj/Src.h"
#include "still/StillStoreMgr.h"

class StillStore : public StillStoreSetIF,
                   public StillStoreCmdIF,
                   public StillStoreSetStatusIF,
                   public FrameSubjectInterface,
                   public Debug
{
public:
    StillStore(StillStoreSettings& settings, StillStoreStatus& status, UINT8 num);

    void StartChunk() override {}
    // STL_STORE_FMT_VALID "still|valid" against the frame's native format
    // when the name or state changed since the last EndChunk and the frame's
    // format number is a standard one; the change mark is cleared either way.
    void EndChunk() override;

    eSysErrors CaptureStill() override { return eERR_OK; }
    eSysErrors DeleteStill() override { return eERR_OK; }
    eSysErrors RenameStill(std::string) override { return eERR_OK; }

    // STL_STORE_NAME "still|name" and the change mark when stored.
    eSysErrors SetName(::entity::ArgOf<std::string> value) override;
    // Stored without an event or a change mark; the store's result.
    eSysErrors SetHSize(UINT16 value) override;
    eSysErrors SetVSize(UINT16 value) override;
    eSysErrors SetInterlaced(bool value) override;
    // A state outside 0..4: eERR_OUT_OF_RANGE. STL_STORE_STATE "still|state"
    // and the change mark when stored.
    eSysErrors SetState(eStillStoreState value) override;

    eStillStoreState GetState() { return m_pStatus->GetState(); }
    bool getIsValidForNativeFormat(VideoFormatSettings& format)
    {
        return StillValidForNativeFormat(*m_pStatus, format);
    }

private:
    UINT8 m_num;
    [[maybe_unused]] StillStoreSettings* m_pSettings;
    StillStoreStatus* m_pStatus;
    bool m_bSettingChange = false;
};

class StillBuffer : public StillBufferSetIF,
                    public StillBufferCmdIF,
                    public StillBufferSetStatusIF,
                    public FrameSubjectInterface,
                    public Debug
{
public:
    // The highest still a buffer may recall: one past the last still.
    static constexpr UINT16 kMaxSourceSelect = 100;

    StillBuffer(StillBufferSettings& settings, StillBufferStatus& status, UINT8 num);

    void StartChunk() override {}
    void EndChunk() override {}
    // Above 100: eERR_OUT_OF_RANGE. STL_BUFFER_SRC "buffer|still" when stored.
    eSysErrors SetSourceSelect(UINT16 value) override;
    // Outside 0..2: eERR_OUT_OF_RANGE. STL_BUFFER_MODE "buffer|mode" when stored.
    eSysErrors SetRecallMode(eRecallMode value) override;

private:
    UINT8 m_num;
    StillBufferSettings* m_pSettings;
    [[maybe_unused]] StillBufferStatus* m_pStatus;
};

class StillStoreMgr : public StillStoreMgrSetIF,
                      public StillStoreMgrCmdIF,
                      public StillStoreMgrSetStatusIF,
                      public FrameSubjectInterface,
                      public Debug
{
public:
    StillStoreMgr(StillStoreMgrSettings& settings, StillStoreMgrStatus& status);

    // The children, as the frame handler and the observers reach them.
    SrcSetIF* GetCaptureSrcSetIF() override { return &m_CaptureSrc; }
    StillStoreSetIF* GetStillStoreSetIF(unsigned char n) override { return &GetStillStore(n); }
    StillBufferSetIF* GetStillBufferSetIF(unsigned char n) override { return &GetStillBuffer(n); }
    SrcCmdIF* GetCaptureSrcCmdIF() override { return &m_CaptureSrc; }
    StillStoreCmdIF* GetStillStoreCmdIF(unsigned char n) override { return &GetStillStore(n); }
    StillBufferCmdIF* GetStillBufferCmdIF(unsigned char n) override { return &GetStillBuffer(n); }
    SrcSetStatusIF* GetCaptureSrcSetStatusIF() override { return &m_CaptureSrc; }
    StillStoreSetStatusIF* GetStillStoreSetStatusIF(unsigned char n) override { return &GetStillStore(n); }
    StillBufferSetStatusIF* GetStillBufferSetStatusIF(unsigned char n) override { return &GetStillBuffer(n); }
    StillCaptureSrc& GetCaptureSrc() { return m_CaptureSrc; }
    StillStore& GetStillStore(unsigned char n) { return m_vStillStore[n < m_vStillStore.size() ? n : 0]; }
    StillBuffer& GetStillBuffer(unsigned char n) { return m_vStillBuffer[n < m_vStillBuffer.size() ? n : 0]; }

    // Stored (the model's result is not used), then STL_MGR_STATE "flag|on"
    // with the flag 0 (load all), 1 (delete all) or 2 (erase all); always 0.
    eSysErrors SetLoadAllInProgress(bool value) override;
    eSysErrors SetDeleteAllInProgress(bool value) override;
    eSysErrors SetEraseAllInProgress(bool value) override;

    eSysErrors DeleteAllStills() override { return eERR_OK; }
    eSysErrors EraseAllStills() override { return eERR_OK; }

    // The capture source's finish; the first time also every still's EndChunk.
    INT32 FinishChunk();
    // After a change of the frame's own format: STL_STORE_FMT_VALID from the
    // manager for every still that is neither Empty nor Deleted.
    void updateStillsForNativeFormatChange();

private:
    eSysErrors ReportFlag(int flag, bool value, eSysErrors (StillStoreMgrStatus::*set)(bool));

    [[maybe_unused]] UINT8 m_num = 0;
    bool m_bInitializing = true;
    [[maybe_unused]] StillStoreMgrSettings* m_pSettings;
    StillStoreMgrStatus* m_pStatus;
    StillCaptureSrc m_CaptureSrc;
    std::vector<StillStore> m_vStillStore;
    std::vector<StillBuffer> m_vStillBuffer;
};
