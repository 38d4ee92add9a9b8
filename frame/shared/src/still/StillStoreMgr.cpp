/*
 * Reads the manager's status fields when a status interface is given, then hands the section to
 * its children.
 */
#include "still/StillStoreMgr.h"

eSysErrors StillStoreMgrHandler::ReadSection(FrameDataStorage& fds, StillStoreMgrSetIF* pIF,
                                             StillStoreMgrSetStatusIF* pStatusIF)
{
    if (pStatusIF)
        entity::ReadFields(fds, StatusFields(), pStatusIF);
    return ChildrenXMLSettings(fds, pIF, pStatusIF);
}
