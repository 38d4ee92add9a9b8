/*
 * Keeps the process-wide frame model and bus translator pointers in atomics, so a setter and a
 * getter may run on different threads; nothing here deletes either object.
 */
#include "ctrlmain/CtrlFrameModel.h"

#include <atomic>

namespace
{
std::atomic<CtrlFrameModel*> g_pFrameModel{nullptr};
std::atomic<CtrlBusTranslator*> g_pBusTranslator{nullptr};
} // namespace

CtrlFrameModel* GetCtrlFrameModel() { return g_pFrameModel.load(); }
void SetCtrlFrameModel(CtrlFrameModel* pModel) { g_pFrameModel.store(pModel); }
CtrlBusTranslator* GetCtrlBusTranslator() { return g_pBusTranslator.load(); }
void SetCtrlBusTranslator(CtrlBusTranslator* pTranslator) { g_pBusTranslator.store(pTranslator); }
