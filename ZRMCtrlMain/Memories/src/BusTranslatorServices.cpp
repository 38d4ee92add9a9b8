/*
 * Exposes the process's bus translator through three interfaces with one stateless adapter object,
 * and registers that object with the frame services registry and the control link. Every adapter
 * call asks GetBusTranslator() afresh, so it follows whichever translator SetBusTranslator last
 * installed. StartBusTranslator runs Initialize on the translator first and publishes the adapter
 * afterwards.
 */
#include "memories/BusTranslatorServices.h"

#include "ctrlmain/CtrlFrameModel.h"
#include "frameobj/FrameServices.h"
#include "memories/BusTranslator.h"

namespace
{
// The process's translator (GetBusTranslator) behind the three interfaces.
class TranslatorServices : public BusTranslatorIF, public CtrlBusTranslator, public SavedStoreIF
{
public:
    // --- the frame object's registry
    eSysErrors SetSlotCardType(SlotNumber slot, ModuleType type, SlotState state) override
    {
        return static_cast<eSysErrors>(GetBusTranslator()->SetSlotCardType(slot, type, state));
    }
    SrcSettings* GetSrcBucketSettingPointer(int iAux, FrameSettings* pSettings, int* piBucket) override
    {
        return GetBusTranslator()->GetSrcBucketSettingPointer(iAux, pSettings, piBucket);
    }
    // Each out-pointer is optional; on a failed lookup the output index reads 0 and preview false,
    // while module and slot get whatever target holds after the call.
    eSysErrors GetAuxOutInfo(int iAux, ModuleType* peModule, SlotNumber* peSlot, int* piOutput,
                             bool* pbPreview) override
    {
        CtrlAuxOutElement target;
        const int iResult = GetBusTranslator()->GetAuxOutInfo(iAux, &target);
        if (peModule)
            *peModule = target.eModuleType;
        if (peSlot)
            *peSlot = target.eSlotNum;
        if (piOutput)
            *piOutput = iResult < 0 ? 0 : target.uiIndex;
        if (pbPreview)
            *pbPreview = iResult >= 0 && target.IsPVW();
        // The translator's int code is handed back cast to eSysErrors, negative on failure.
        return static_cast<eSysErrors>(iResult);
    }

    // --- the frame link's seam
    CtrlAuxOutElement GetAuxOutInfo(int iAuxIndex) override
    {
        CtrlAuxOutElement target;
        GetBusTranslator()->GetAuxOutInfo(iAuxIndex, &target);
        return target;
    }
    // Returns the translator's GetSrcBucketIndex for the aux, an index rather than a pointer.
    INT32 GetSrcBucketSettingPointer(int iAuxIndex) override { return GetBusTranslator()->GetSrcBucketIndex(iAuxIndex); }

    // --- the save of everything
    int Save() override { return GetBusTranslator()->Save(); }
};

TranslatorServices g_services;
} // namespace

void InstallBusTranslatorServices(BusTranslator* pTranslator)
{
    SetBusTranslator(pTranslator);
    // A null translator clears all three registrations with nullptr; otherwise the single static
    // adapter is registered in every place.
    TranslatorServices* pServices = pTranslator ? &g_services : nullptr;
    FrameServices& registry = GetFrameServices();
    registry.SetBusTranslator(pServices);
    registry.SetSavedStore(eSavedStore::BusTranslator, pServices);
    SetCtrlBusTranslator(pServices);
}

int StartBusTranslator()
{
    BusTranslator* pTranslator = GetBusTranslator();
    // The services are installed whatever Initialize returned; only its result is passed back to
    // the caller.
    const int iResult = pTranslator->Initialize(0, true);
    InstallBusTranslatorServices(pTranslator);
    return iResult;
}
