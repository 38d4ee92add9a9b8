// Chunks: one document is applied to the mirror between the frame's
// StartChunk and FinishChunk. An entity that defers its report raises the
// post-check flag of its change group; FinishChunk finishes the flagged groups
// (every group when CHUNK_UNSPECIFIED is raised).
//
// The flags are eight plain process-wide booleans in one place, with no lock
// of their own: the frame object's model lock, held from StartChunk to
// FinishChunk, guards them together with the entities.
#pragma once

typedef enum tag_eChunkSignalType : int
{
    CHUNK_DVE_CARD = 0,
    CHUNK_ME_CARD = 1,
    CHUNK_MVR_CARD = 2,
    CHUNK_NAC_CARD = 3,
    CHUNK_BUCKETS = 4,
    CHUNK_FRAME_TOP = 5,
    CHUNK_STILLS = 6,
    CHUNK_UNSPECIFIED = 7,
} eChunkSignalType;

// How a reusable child (a source) reports a deferred change: in its own
// FinishChunk, or through its owner, whose report carries it (the child's
// FinishChunk then only clears its flag). No child is built immediate.
typedef enum tag_eChunkProcessType : int
{
    eCHUNK_PROCESS_IMMEDIATE = 0,
    eCHUNK_PROCESS_FINISH_CHUNK = 1,
    eCHUNK_PROCESS_EXTERNAL = 2,
} eChunkProcessType;

// All eight false.
void InitPostCheckVars();
// CHUNK_UNSPECIFIED and any value outside 0..6 share one flag.
void SetPostCheck(bool bCheck, eChunkSignalType eType);
bool GetPostCheck(eChunkSignalType eType);
