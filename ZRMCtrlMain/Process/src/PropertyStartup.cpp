#include "ctrlprocess/PropertyStartup.h"

#include "NonVolatileStorage/AllTransVars.h"
#include "ctrlmain/CtrlFrameModel.h"
#include "ctrlmain/MirrorFrameModel.h"
#include "ctrlprocess/FactorySetup.h"
#include "ctrlprocess/PropertyServices.h"
#include "frameobj/Frame.h"
#include "memories/BusTranslator.h"

namespace
{
class BusTranslatorFile : public StoredFileIF
{
public:
    int DeleteNV() override { return GetBusTranslator()->DeleteNV(); }
};

class AllTransFile : public StoredFileIF
{
public:
    int DeleteNV() override
    {
        AllTransVars* pVars = GetAllTransVars();
        return pVars ? pVars->DeleteNV() : eERR_POINTER_INVALID;
    }
};

// The link's view of the mirror, with an aux transition of one screen of a
// widescreen wall repeated on the wall's other screens.
class WallMirrorModel : public MirrorFrameModel
{
public:
    WallMirrorModel(Frame* pFrame, FrameComm* pMain)
        : MirrorFrameModel(pFrame->GetFrameSettings(), pFrame->GetFrameStatus()), m_setup(pMain, pFrame)
    {
    }
    void AddWSAuxScreensToATRN_CUT(SlotNumber eSlot, int iIndex, eDataLabel eLabel, FrameXMLData* pXMLData) override
    {
        m_setup.AddWSAuxScreensToATRN_CUT(eSlot, iIndex, eLabel, pXMLData);
    }

private:
    TessaroSetup m_setup;
};
} // namespace

struct PropertyStartup::Entries
{
    BusTranslatorFile busTranslator;
    AllTransFile allTrans;
    std::unique_ptr<WallMirrorModel> pModel;
    CtrlFrameModel* pPreviousModel = nullptr;
};

PropertyStartup::PropertyStartup(Frame* pFrame, FrameProperties::Setup setup)
    : m_pFrame(pFrame), m_properties(setup), m_pEntries(std::make_unique<Entries>())
{
    SetStoredFile(eStoredFile::BusTranslator, &m_pEntries->busTranslator);
    SetStoredFile(eStoredFile::AllTrans, &m_pEntries->allTrans);
    if (m_pFrame)
    {
        FrameComm* pMain = m_properties.MainLink();
        m_pFrame->AddWSAuxScreensToSRCBCKT = [pMain, pFrame](SlotNumber eSlot, int iOutput, bool bPreview,
                                                             const sFrameInputStruct& sFrameInfo, bool bSendToFrame,
                                                             bool bProcessInt, FrameXMLData* pXMLData) {
            return static_cast<eSysErrors>(TessaroSetup(pMain, pFrame).AddWSAuxScreensToSRCBCKT(
                eSlot, iOutput, bPreview, sFrameInfo, bSendToFrame, bProcessInt, pXMLData));
        };
        m_pEntries->pModel = std::make_unique<WallMirrorModel>(m_pFrame, pMain);
        m_pEntries->pPreviousModel = GetCtrlFrameModel();
        SetCtrlFrameModel(m_pEntries->pModel.get());
    }
    SetFrameProperties(&m_properties);
}

PropertyStartup::~PropertyStartup()
{
    if (GetFrameProperties() == &m_properties)
        SetFrameProperties(nullptr);
    if (m_pEntries->pModel && GetCtrlFrameModel() == m_pEntries->pModel.get())
        SetCtrlFrameModel(m_pEntries->pPreviousModel);
    if (m_pFrame)
        m_pFrame->AddWSAuxScreensToSRCBCKT = nullptr;
    if (GetStoredFile(eStoredFile::BusTranslator) == &m_pEntries->busTranslator)
        SetStoredFile(eStoredFile::BusTranslator, nullptr);
    if (GetStoredFile(eStoredFile::AllTrans) == &m_pEntries->allTrans)
        SetStoredFile(eStoredFile::AllTrans, nullptr);
}
