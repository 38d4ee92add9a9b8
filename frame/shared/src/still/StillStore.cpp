/*
 * Holds a still's status and reads and runs its XML sections. The picture size and scan come from
 * a video format, both when the status is reset and when a stored still is checked against the
 * native format. A still fits only when all three match.
 */
#include "still/StillStore.h"

namespace
{
// The stored picture's size and scan as the format gives them.
struct Picture
{
    UINT16 hSize;
    UINT16 vSize;
    bool interlaced;
};

Picture PictureOf(VideoFormatSettings& format)
{
    // Any scan letter other than 'P' counts as interlaced.
    return {static_cast<UINT16>(format.FormatGetHorActivePixels()),
            static_cast<UINT16>(format.FormatGetVertActiveLines()), format.FormatGetInterlaced() != 'P'};
}
} // namespace

StillStoreStatus::StillStoreStatus(UINT8 num) : m_num(num)
{
    eSysErrors e = eERR_OK;
    // A new status is sized for this format, marked empty and named with a single blank.
    VideoFormatSettings format("1920x1080i @59.94", &e);
    Reset(format);
    SetState(eStillStoreState_Empty);
    SetName(" ");
}

eSysErrors StillStoreStatus::Reset(VideoFormatSettings& format)
{
    const Picture picture = PictureOf(format);
    SetHSize(picture.hSize);
    SetVSize(picture.vSize);
    SetInterlaced(picture.interlaced);
    return eERR_OK;
}

bool StillValidForNativeFormat(StillStoreStatus& status, VideoFormatSettings& format)
{
    const Picture picture = PictureOf(format);
    return status.GetHSize() == picture.hSize && status.GetVSize() == picture.vSize &&
           status.GetInterlaced() == picture.interlaced;
}

eSysErrors StillStoreHandler::ReadSection(FrameDataStorage& fds, StillStoreSetIF* pIF,
                                          StillStoreSetStatusIF* pStatusIF)
{
    if (pIF)
    {
        pIF->StartChunk();
        pIF->EndChunk();
    }
    if (!pStatusIF)
        return eERR_OK;
    // The name's result is not counted; r gathers only the set results of the other four fields.
    const auto& [name, hSize, vSize, interlaced, state] = StatusFields();
    entity::ReadField(fds, name, pStatusIF);
    entity::Result r;
    r += entity::ReadField(fds, hSize, pStatusIF).set;
    r += entity::ReadField(fds, vSize, pStatusIF).set;
    r += entity::ReadField(fds, interlaced, pStatusIF).set;
    r += entity::ReadField(fds, state, pStatusIF).set;
    return r;
}

eSysErrors StillStoreHandler::ProcessXMLCommand(FrameDataStorage& fds, StillStoreCmdIF* pIF)
{
    if (!pIF)
        return eERR_NO_IMPLEMENTOR;
    entity::SelectedSection section(fds, SectionLabel(), SectionNum());
    // Without the section there is nothing to run, which counts as success.
    if (!section)
        return eERR_OK;
    Trace("ProcessXMLCommand");
    entity::Result r = RunActions(fds, pIF);
    eSysErrors e = eERR_OK;
    if (const char* name = fds.GetString(eRenameCmdTag, &e))
        r += pIF->RenameStill(name);
    return r;
}
