// One video timing in the entity tree: the frame's own format, a universal
// input connector's format or a universal output channel's format. Every
// timing value is stored and flags a change; the video-format section's
// handler brackets each section with StartChunk and EndChunk, and EndChunk
// reports VIDEO_FORMAT once, with the timing's identity only (observers read
// the new timing from the model). A name alone is no change. The entity is
// built unattached and attached with Init.
#pragma once

#include "base/ModelTypes.h"
#include "frameobj/FrameEntity.h"
#include "video/VideoFormatSettings.h"

// Which kind of timing an entity stands for; the first number of its event.
enum FormatImplementType : INT32
{
    Frame_Format = 0,
    Input_Format = 1,
    Output_Format = 2,
};

// A timing row: stored when attached and flagged unless the timing refuses
// it; the timing's result.
#define FRAME_VIDEO_FORMAT_SETTER(kind, label, T, m, Set, Get, ...)                                                \
    eSysErrors Set(::entity::ArgOf<T> value) override                                                              \
    {                                                                                                              \
        return Flagged([&](VideoFormatSettings& record) { return record.Set(value); });                            \
    }

class VideoFormat : public VideoFormatSetIF,
                    public VideoFormatCmdIF,
                    public VideoFormatSetStatusIF,
                    public FrameSubjectInterface
{
public:
    VideoFormat() = default;
    VideoFormat(const VideoFormat&) = delete;
    VideoFormat& operator=(const VideoFormat&) = delete;

    // Attaches the entity to its timing and identity and clears the change
    // flag. The settings must be given.
    INT32 Init(VideoFormatSettings* pSettings, FormatImplementType eType, ModuleType eModule, UINT32 uiCard,
               UINT32 uiInput, tag_eConnectorType eConnector, bool bBroadcast);

    void StartChunk() override {}
    // VIDEO_FORMAT "type module card input connector" when the section changed
    // the timing and the entity broadcasts.
    void EndChunk() override;
    VIDEO_FORMAT_LINE_FIELD(FRAME_VIDEO_FORMAT_SETTER)
    // Stored; a name alone reports nothing.
    eSysErrors FormatSetName(const char* szName) override;
    VIDEO_FORMAT_RASTER_FIELDS(FRAME_VIDEO_FORMAT_SETTER)
    VIDEO_FORMAT_SHAPE_FIELDS(FRAME_VIDEO_FORMAT_SETTER)
    VIDEO_FORMAT_SCAN_FIELD(FRAME_VIDEO_FORMAT_SETTER)
    VIDEO_FORMAT_CLOCK_FIELD(FRAME_VIDEO_FORMAT_SETTER)
    VIDEO_FORMAT_CLASS_FIELDS(FRAME_VIDEO_FORMAT_SETTER)
    eSysErrors FormatSetAdjustedForTriLevelSync(bool bAdjusted) override;

    // The format commands are the frame's own business: nothing here.
    eSysErrors SetDefaultsWithSameVFS() override { return eERR_OK; }
    eSysErrors SetFormatByName(const char*) override { return eERR_OK; }
    eSysErrors SetFormatByFormatNumber(eVidFNumber) override { return eERR_OK; }

    // The attached timing (null before Init).
    VideoFormatSettings* GetSettings() { return m_pSettings; }

private:
    // Unattached, nothing is stored and the change is flagged all the same
    // (Init clears it).
    template <class Store>
    eSysErrors Flagged(Store&& store)
    {
        const eSysErrors result = m_pSettings != nullptr ? store(*m_pSettings) : eERR_OK;
        if (result < 0)
            return result;
        bChange = true;
        return result;
    }

    FormatImplementType m_VFType = Frame_Format;
    ModuleType m_ModuleType = Crosspoint_Mixer_Module;
    UINT32 m_uiCardIndex = 0;
    UINT32 m_uiInputIndex = 0;
    tag_eConnectorType m_eConnectorType = eCONN_SDI;
    bool bChange = false;
    bool m_bBroadcast = false;
    VideoFormatSettings* m_pSettings = nullptr;
};
