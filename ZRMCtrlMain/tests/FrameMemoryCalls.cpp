/*
 * Wraps three frame-object calls for the loopback tests: a local recall of a settings tree in
 * which only the DVE links are set, the frame object's own save, and a press of the all-transition
 * custom button. For the press, a tree that calls the caller's function for every document is
 * installed as the controller tree. Once the press returns, the previous tree is put back.
 */
#include "FrameMemoryCalls.h"

#include "frameobj/Frame.h"

namespace
{
class ReactingTree : public CtrlTreeIF
{
public:
    explicit ReactingTree(const std::function<void()>& react) : m_react(react) {}
    eSysErrors ProcessXML(DataStorage*) override
    {
        m_react();
        return eERR_OK;
    }
    eSysErrors ProcessMEXML(int, DataStorage*) override { return eERR_OK; }

private:
    // This holds only a reference, so the function must outlive the tree. PressAllTransButton's
    // tree lives only within that call, so the caller's function always does.
    const std::function<void()>& m_react;
};
} // namespace

eSysErrors RecallDVELinksLocal(UINT32 uiLinks, bool bSetPresetXMLType)
{
    FrameSettings settings;
    settings.UnSetAll();
    settings.m_CodeVersionIsSet = false;
    settings.m_DVELinks = uiLinks;
    settings.m_DVELinksIsSet = true;
    return StartFrameMgr()->RecallEMEMLocal(settings, true, bSetPresetXMLType, nullptr);
}

eSysErrors SaveFrameSettings()
{
    return StartFrameMgr()->SaveEMEM(nullptr);
}

eSysErrors PressAllTransButton(const std::function<void()>& react)
{
    ReactingTree tree(react);
    FrameServices& services = GetFrameServices();
    CtrlTreeIF* pPrevious = services.GetCtrl();
    services.SetCtrl(&tree);
    const eSysErrors eResult =
        StartFrameMgr()->SendCustomButton(CustomBusEnum::beCustom, 0, ecmt_Trans, eAllTrans, BUTTON_PRESSED);
    // The previous tree is put back whatever the press returned, before the local tree goes out of
    // scope.
    services.SetCtrl(pPrevious);
    return eResult;
}
