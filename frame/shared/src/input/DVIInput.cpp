/*
 * Holds a DVI input's settings: a universal input, an EDID name and the cable equalization.
 * ProcessXMLSettings reads the input's own section, then its children. HandleUICON answers a query
 * or runs the save, recall, reset, cbleq and edid options.
 */
#include "input/DVIInput.h"

#include "cmd/CmdLUT.h"
#include "entity/CmdOptions.h"

void DVIInputSettings::Init(UINT8 num)
{
    m_UniversalInputSettings.Init(num);
    // This runs after the universal input's Init, whose interfaces it uses to reach the colour
    // settings, and then sets the colour space to RGB.
    m_UniversalInputSettings.GetInputSetIF()->GetVideoColorSetIF()->SetColorSpace(ColorSpace_RGB);
}

eSysErrors DVIInputSettings::SetEdidName(const char* szName)
{
    DebugPrint("DVIInputSettings::SetEdidName\n");
    m_EdidNameIsSet = true;
    // The name is marked as set before it is stored, and the call always reports eERR_OK.
    StoreEdidName(m_EdidName, szName);
    return eERR_OK;
}

eSysErrors DVIInputSettings::GetEdidName(char* szName, std::size_t uiSize)
{
    // The result of the copy into the caller's buffer of uiSize bytes is the call's result.
    const eSysErrors e = CopyEdidName(m_EdidName, szName, uiSize);
    DebugPrint("DVIInputSettings::GetEdidName (%s)\n", m_EdidName);
    return e;
}

eSysErrors DVIInputHandler::ProcessXMLSettings(FrameDataStorage& fds, DVIInputSetIF* pIF,
                                               DVIInputSetStatusIF* pStatusIF)
{
    if (!pIF && !pStatusIF)
        return eERR_NO_IMPLEMENTOR;
    // Always instance 0. If the section is absent, nothing is read and the result is eERR_OK.
    entity::SelectedSection section(fds, m_label, 0);
    if (!section)
        return eERR_OK;
    Trace("ProcessXMLSettings");
    if (pIF)
    {
        eSysErrors e = eERR_OK;
        const char* szName = fds.GetString(eVideoFormatName, &e);
        // The name comes from the eVideoFormatName element. A missing or empty string leaves the
        // stored name unchanged.
        if (szName && *szName)
            pIF->SetEdidName(szName);
        // eDVICableEqualization is named in the list passed here, alongside the settings field
        // table.
        entity::ReadFields(fds, SettingsFields(), pIF, {eDVICableEqualization});
    }
    // Children are read even when pIF is null, as long as the status interface was given.
    return ChildrenXMLSettings(fds, pIF, pStatusIF);
}

eSysErrors DVIInputHandler::HandleUICON(Command* pCmd, DVIInputCmdIF* pCmdIF, DVIInputSetIF* pSIF, DVIInputGetIF*,
                                        DVIInputXMLIF* pXMLIF, DVIInputSetStatusIF*, DVIInputGetStatusIF*,
                                        DVIInputXMLIF* pSXMLIF)
{
    using entity::FlagOption;
    using P = DVIInputSetIF*;
    // Every option that applies runs, in this order; the last one decides.
    return entity::QueryOrOptions(*pCmd, pXMLIF, pSXMLIF, pSIF,
                                  FlagOption("save", [pCmdIF](P) { return pCmdIF->Save(); }),
                                  FlagOption("recall", [pCmdIF](P) { return pCmdIF->Recall(); }),
                                  FlagOption("reset", [pCmdIF](P) { return pCmdIF->Reset(); }),
                                  entity::IntOption("cbleq", 0, 15, &DVIInputSetIF::SetCableEqualization),
                                  entity::TextOption("edid", &DVIInputSetIF::SetEdidName));
}
