// Applies the XML and text-command traffic of one video timing to the
// interfaces of its implementor: the "VideoFormat" section (always instance
// 0) of settings, query and command documents, and the console command VFS.
#pragma once

#include <tuple>

#include "entity/EntityHandler.h"
#include "video/VideoFormatSettings.h"

class Command;

class VideoFormatHandler
    : public entity::EntityHandler<VideoFormatHandler, VideoFormatSettings, VideoFormatStatus, VideoFormatCmdIF>
{
public:
    static constexpr eDataLabel kLabel = eVideoFormat;
    static constexpr const char* kName = "VideoFormatHandler";
    // The values present are applied between StartChunk and EndChunk.
    static constexpr bool kReadInChunk = true;

    // "Reset" inside the section calls SetDefaultsWithSameVFS.
    static auto Actions()
    {
        return std::tuple{entity::Action(eResetTag, &VideoFormatCmdIF::SetDefaultsWithSameVFS)};
    }

    // Reads every element present into pIF. eERR_OK whatever the setters
    // answer; eERR_NO_IMPLEMENTOR when both interfaces are null.
    eSysErrors ProcessXMLSettings(FrameDataStorage& fds, VideoFormatSetIF* pIF, VideoFormatSetStatusIF* pStatusIF);
    // eERR_OK whatever the action answers; eERR_NO_IMPLEMENTOR for null.
    eSysErrors ProcessXMLCommand(FrameDataStorage& fds, VideoFormatCmdIF* pIF);

    // The console entry: VFS (20) goes to HandleVFS, anything else is
    // answered -9000. Any null argument: eERR_NO_IMPLEMENTOR, no reply.
    eSysErrors ProcessCmd(Command* pCmd, VideoFormatCmdIF* pCmdIF, VideoFormatSetIF* pSIF, VideoFormatGetIF* pGIF,
                          VideoFormatXMLIF* pXMLIF, VideoFormatSetStatusIF* pSSIF, VideoFormatGetStatusIF* pGSIF,
                          VideoFormatXMLIF* pSXMLIF);
    // The query options; else the first of "new <name>", "enum <number>"
    // (1..4700) and "reset" given calls its action; else the timing options.
    eSysErrors HandleVFS(Command* pCmd, VideoFormatCmdIF* pCmdIF, VideoFormatSetIF* pSIF, VideoFormatGetIF* pGIF,
                         VideoFormatXMLIF* pXMLIF, VideoFormatSetStatusIF* pSSIF, VideoFormatGetStatusIF* pGSIF,
                         VideoFormatXMLIF* pSXMLIF);

private:
    // Edits a working copy of the current timing with the timing options and
    // writes it back when nothing failed.
    eSysErrors CustomEdit(Command* pCmd, VideoFormatSetIF* pSIF, VideoFormatGetIF* pGIF);
};
