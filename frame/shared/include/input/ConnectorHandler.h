// What the handlers of the three connectors of a universal input channel
// (DVI, SDI, analog HD15) share: the section is the connector's label,
// instance 0; "Save", "Recall" and "Reset" in a command document run in that
// order; a missing command interface is eERR_FAILED; the setters' results
// are not kept; and the console lines the channel hands on are the
// connector's UICON or go to the universal input it carries.
#pragma once

#include <tuple>

#include "cmd/CmdLUT.h"
#include "cmd/Command.h"
#include "entity/Entity.h"

template <class D, class SettingsT, class StatusT, class CmdIFT>
class ConnectorHandler : public entity::EntityHandler<D, SettingsT, StatusT, CmdIFT>
{
    using Base = entity::EntityHandler<D, SettingsT, StatusT, CmdIFT>;

public:
    using typename Base::GetIFType;
    using typename Base::GetStatusIFType;
    using typename Base::SetIFType;
    using typename Base::SetStatusIFType;
    using typename Base::XMLIFType;

    static constexpr eSysErrors kMissingCmdIF = eERR_FAILED;
    static constexpr bool kIgnoreSetterResults = true;
    static constexpr auto Actions() { return entity::ConfigFileActions(); }

    // Any argument missing: eERR_NO_IMPLEMENTOR, no reply. UICON goes to the
    // connector's HandleUICON; UINPUT, PIP, INPUT, VFS and VIDCOL to the
    // universal input, after the connector's CheckCmd where it has one (a
    // refusal has replied already); any other number is answered
    // eERR_CMD_NOT_FOUND.
    eSysErrors ProcessCmd(Command* pCmd, CmdIFT* pCmdIF, SetIFType* pSIF, GetIFType* pGIF, XMLIFType* pXMLIF,
                          SetStatusIFType* pSSIF, GetStatusIFType* pGSIF, XMLIFType* pSXMLIF)
    {
        if (!entity::AllGiven(pCmd, pCmdIF, pSIF, pGIF, pXMLIF, pSSIF, pGSIF, pSXMLIF))
            return eERR_NO_IMPLEMENTOR;
        this->DebugPrint(100, "%s::ProcessCmd %s\n", D::kName, pCmd->GetCommandStr());
        D& self = static_cast<D&>(*this);
        switch (pCmd->GetCommand())
        {
        case eCMD_UICARD_UICON:
            return self.HandleUICON(pCmd, pCmdIF, pSIF, pGIF, pXMLIF, pSSIF, pGSIF, pSXMLIF);
        case eCMD_UICARD_UINPUT:
        case eCMD_UICARD_PIP:
        case eCMD_FRAME_INPUT:
        case eCMD_FRAME_VFS:
        case eCMD_FRAME_VIDCOL:
            if constexpr (requires { self.CheckCmd(pCmd, pGIF); })
            {
                const eSysErrors e = self.CheckCmd(pCmd, pGIF);
                if (e != eERR_OK)
                    return e;
            }
            return this->RouteCmd(std::get<0>(D::Children()), pCmd, pCmdIF, pSIF, pGIF, pXMLIF, pSSIF, pGSIF,
                                  pSXMLIF);
        default:
            pCmd->SendGenericResponse(eERR_CMD_NOT_FOUND);
            return eERR_CMD_NOT_FOUND;
        }
    }
};
