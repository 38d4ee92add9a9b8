#include "still/StillStoreMgr.h"

eSysErrors StillStoreMgrHandler::ProcessXMLSettings(FrameDataStorage& fds, StillStoreMgrSetIF* pIF,
                                                    StillStoreMgrSetStatusIF* pStatusIF)
{
    if (!pIF && !pStatusIF)
        return eERR_NO_IMPLEMENTOR;
    entity::SelectedSection section(fds, SectionLabel(), SectionNum());
    if (!section)
        return eERR_OK;
    Trace("ProcessXMLSettings");
    if (pStatusIF)
        entity::ReadFields(fds, StatusFields(), pStatusIF);
    return ChildrenXMLSettings(fds, pIF, pStatusIF);
}
