/*
 * Keeps the one process-wide FrameModelSeam. FrameModelLock locks the model for its own lifetime
 * and keeps the seam it found when built, so the unlock reaches that same object even if the seam
 * is replaced meanwhile.
 */
#include "card/FrameModelSeam.h"

#include <atomic>

#include "platform/Log.h"

namespace
{
std::atomic<FrameModelSeam*> g_pFrameModel{nullptr};
}

FrameModelSeam* GetFrameModelSeam()
{
    FrameModelSeam* pSeam = g_pFrameModel.load();
    // A missing seam is logged on every request, and the caller gets null.
    if (!pSeam)
        ErrorPrintf("Warning! GetFrameSettings() return NULL\r\n");
    return pSeam;
}

void SetFrameModelSeam(FrameModelSeam* pSeam)
{
    g_pFrameModel.store(pSeam);
}

FrameModelLock::FrameModelLock() : m_pModel(g_pFrameModel.load())
{
    if (m_pModel)
        m_pModel->LockModel();
}

FrameModelLock::~FrameModelLock()
{
    if (m_pModel)
        m_pModel->UnlockModel();
}
