/*
 * Keeps one process-wide flag per chunk-signal group, marking which groups need their finish work
 * in the current chunk. Any type without a flag of its own shares the general flag.
 * InitPostCheckVars clears all the flags together, and the other two functions set or read one
 * flag by type.
 */
#include "frameobj/ChunkSignal.h"

namespace
{
// One flag per change group, all false at start.
struct PostCheckFlags
{
    bool m_bDVEPostCheck = false;
    bool m_bMEPostCheck = false;
    bool m_bMVRPostCheck = false;
    bool m_bNACPostCheck = false;
    bool m_bBucketsPostCheck = false;
    bool m_bFrameTopCheck = false;
    bool m_bFrameStills = false;
    bool m_bPostCheck = false;
};

PostCheckFlags g_postCheck;

bool& FlagOf(eChunkSignalType eType)
{
    switch (eType)
    {
    case CHUNK_DVE_CARD: return g_postCheck.m_bDVEPostCheck;
    case CHUNK_ME_CARD: return g_postCheck.m_bMEPostCheck;
    case CHUNK_MVR_CARD: return g_postCheck.m_bMVRPostCheck;
    case CHUNK_NAC_CARD: return g_postCheck.m_bNACPostCheck;
    case CHUNK_BUCKETS: return g_postCheck.m_bBucketsPostCheck;
    case CHUNK_FRAME_TOP: return g_postCheck.m_bFrameTopCheck;
    case CHUNK_STILLS: return g_postCheck.m_bFrameStills;
    default: return g_postCheck.m_bPostCheck; // CHUNK_UNSPECIFIED and anything else
    }
}
} // namespace

void InitPostCheckVars()
{
    // Assigning a default-built struct clears every flag at once, the general one included.
    g_postCheck = PostCheckFlags{};
}

void SetPostCheck(bool bCheck, eChunkSignalType eType)
{
    FlagOf(eType) = bCheck;
}

bool GetPostCheck(eChunkSignalType eType)
{
    return FlagOf(eType);
}
