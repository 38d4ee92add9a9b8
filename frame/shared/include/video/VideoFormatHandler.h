// Applies the XML and text-command traffic of one video timing to the
// interfaces of its implementor: the "VideoFormat" section (always instance
// 0) of settings, query and command documents, and the console command VFS.
#pragma once

#include "base/Debug.h"
#include "video/VideoFormatIF.h"

class Command;

class VideoFormatHandler : public Debug
{
public:
    VideoFormatHandler() = default;

    // Reads every element present into pIF, between StartChunk and EndChunk.
    // eERR_OK whatever the setters answer; eERR_NO_IMPLEMENTOR when both
    // interfaces are null.
    eSysErrors ProcessXMLSettings(FrameDataStorage& fds, VideoFormatSetIF* pIF, VideoFormatSetStatusIF* pStatusIF);
    eSysErrors ProcessXMLQuery(FrameDataStorage& fds, FrameDataStorage& pfdsResp, VideoFormatXMLIF* pXMLIF,
                               VideoFormatXMLIF* pStatusXMLIF, eXMLQueryType eQuery);
    // "Reset" inside the section calls SetDefaultsWithSameVFS.
    eSysErrors ProcessXMLCommand(FrameDataStorage& fds, VideoFormatCmdIF* pIF);

    // The console entry: VFS (20) goes to HandleVFS, anything else is
    // answered -9000. Any null argument: eERR_NO_IMPLEMENTOR, no reply.
    eSysErrors ProcessCmd(Command* pCmd, VideoFormatCmdIF* pCmdIF, VideoFormatSetIF* pSIF, VideoFormatGetIF* pGIF,
                          VideoFormatXMLIF* pXMLIF, VideoFormatSetStatusIF* pSSIF, VideoFormatGetStatusIF* pGSIF,
                          VideoFormatXMLIF* pSXMLIF);
    eSysErrors HandleVFS(Command* pCmd, VideoFormatCmdIF* pCmdIF, VideoFormatSetIF* pSIF, VideoFormatGetIF* pGIF,
                         VideoFormatXMLIF* pXMLIF, VideoFormatSetStatusIF* pSSIF, VideoFormatGetStatusIF* pGSIF,
                         VideoFormatXMLIF* pSXMLIF);

private:
    // Edits a working copy of the current timing with the timing options and
    // writes it back when nothing failed.
    eSysErrors CustomEdit(Command* pCmd, VideoFormatSetIF* pSIF, VideoFormatGetIF* pGIF);
};
