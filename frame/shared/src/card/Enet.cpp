/*
 * Handles a card's Ethernet settings. EnetSettings and EnetStatus write their fields into a
 * frame-document section named by label and instance. EnetHandler runs a reset when a selected
 * section asks for one. HandleENET serves the text command that reports or sets the address,
 * netmask, gateway and DHCP mode. The report uses the same option letters that the set command
 * reads.
 */
#include "card/Enet.h"

#include <cstdio>
#include <string>

#include "base/IPAddr.h"
#include "cmd/CmdLUT.h"
#include "cmd/Command.h"

// ---------------------------------------------------------------------------
// EnetSettings

EnetSettings::EnetSettings(UINT8, eDataLabel label)
    : m_label(label), m_DefaultIPAddress(kDefaultIPAddress), m_DefaultNetMask(kDefaultNetMask),
      m_DefaultGateway(kDefaultGateway)
{
    ApplyDefaults();
}

eSysErrors EnetSettings::SetIPAddress(const char* value)
{
    DebugPrint(1, "EnetSettings::SetIPAddress %s\n", value ? value : "");
    return StoreField(m_IPAddress, m_IPAddressIsSet, value);
}

eSysErrors EnetSettings::SetNetMask(const char* value)
{
    DebugPrint(1, "EnetSettings::SetNetMask %s\n", value ? value : "");
    return StoreField(m_NetMask, m_NetMaskIsSet, value);
}

eSysErrors EnetSettings::SetGateway(const char* value)
{
    DebugPrint(1, "EnetSettings::SetGateway %s\n", value ? value : "");
    return StoreField(m_Gateway, m_GatewayIsSet, value);
}

eSysErrors EnetSettings::SetDHCPMode(Mode value)
{
    DebugPrint(1, "EnetSettings::SetDHCPMode %d\n", static_cast<int>(m_DHCPMode));
    return StoreField(m_DHCPMode, m_DHCPModeIsSet, value);
}

eSysErrors EnetSettings::ToXML(FrameDataStorage& fds, eXMLQueryType, bool)
{
    DebugPrint(100, "EnetSettings::ToXML\n");
    // When the section cannot be opened, its error is returned and no field is written.
    entity::OpenSection section(fds, m_label, m_num);
    if (!section)
        return section.Error();
    return WriteOwnFields(fds);
}

// ---------------------------------------------------------------------------
// EnetStatus

eSysErrors EnetStatus::ToXML(FrameDataStorage& fds, eXMLQueryType, bool)
{
    DebugPrint(100, "EnetStatus::ToXML\n");
    entity::OpenSection section(fds, m_label, m_num);
    if (!section)
        return section.Error();
    return WriteOwnFields(fds);
}

// ---------------------------------------------------------------------------
// EnetHandler

eSysErrors EnetHandler::ProcessXMLCommand(FrameDataStorage& fds, EnetCmdIF* pIF)
{
    if (!pIF)
        return eERR_NO_IMPLEMENTOR;
    // Only a section already in the document is acted on; without one the result is eERR_NOT_FOUND
    // and no reset runs.
    entity::SelectedSection section(fds, m_label, m_num);
    if (!section)
        return eERR_NOT_FOUND;
    entity::Result result;
    // The presence of the reset tag alone triggers the reset; its value is never read.
    if (fds.Exist(eResetTag))
        result += pIF->Reset();
    return result;
}

eSysErrors EnetHandler::ProcessCmd(Command* pCmd, EnetSetIF* pIF, EnetGetIF* pGIF, EnetCmdIF* pCmdIF)
{
    if (!entity::AllGiven(pCmd, pIF, pGIF, pCmdIF))
        return eERR_NO_IMPLEMENTOR;
    // Any other command gets eERR_CMD_NOT_FOUND and no response from this handler.
    if (pCmd->GetCommand() != eCMD_SYSTEMCARD_ENET)
        return eERR_CMD_NOT_FOUND;
    return HandleENET(pCmd, pIF, pGIF, pCmdIF);
}

namespace
{
// An address option: absent (nothing to do), a dotted address, or a text
// that is not one.
enum class AddressOption
{
    Absent,
    Valid,
    Malformed,
};

// The parse only checks the text: a valid address is handed on as the text given, not as the
// parsed number.
AddressOption ReadAddress(const Command& cmd, char letter, std::string& text)
{
    if (!cmd.GetString(letter, text))
        return AddressOption::Absent;
    UINT32 address = 0;
    return ParseDottedQuad(text.c_str(), &address) ? AddressOption::Valid : AddressOption::Malformed;
}
} // namespace

eSysErrors EnetHandler::HandleENET(Command* pCmd, EnetSetIF* pIF, EnetGetIF* pGIF, EnetCmdIF* pCmdIF)
{
    if (pCmd->IsQuery())
    {
        const std::string line = std::string(" -i ") + pGIF->GetIPAddress() + " -n " + pGIF->GetNetMask() +
                                 " -g " + pGIF->GetGateway() + " -d " +
                                 std::to_string(static_cast<int>(pGIF->GetDHCPMode())) + "\n";
        pCmd->SendCommandName();
        pCmd->SendString(line);
        pCmd->SendErrorCode(eERR_OK);
        return eERR_OK;
    }

    // The addresses are checked before anything is applied: one that is not
    // an address refuses the line as a whole.
    std::string ip, mask, gateway;
    const AddressOption options[] = {ReadAddress(*pCmd, 'i', ip), ReadAddress(*pCmd, 'n', mask),
                                     ReadAddress(*pCmd, 'g', gateway)};
    for (AddressOption o : options)
    {
        if (o == AddressOption::Malformed)
        {
            pCmd->SendGenericResponse(eERR_CMD_PARAM_ERROR);
            return eERR_CMD_PARAM_ERROR;
        }
    }

    entity::Result result;
    if (options[0] == AddressOption::Valid)
        result += pIF->SetIPAddress(ip.c_str());
    if (options[1] == AddressOption::Valid)
        result += pIF->SetNetMask(mask.c_str());
    if (options[2] == AddressOption::Valid)
        result += pIF->SetGateway(gateway.c_str());
    int dhcp = 0;
    // Any integer is accepted and cast to Mode; no range check happens here.
    if (pCmd->GetInt('d', dhcp))
        result += pIF->SetDHCPMode(static_cast<Mode>(dhcp));
    // The reset runs last, after the new values have been stored.
    if (pCmd->OptionPresent(std::string("reset")))
        result += pCmdIF->Reset();
    // One response covers the whole line and carries the combined result of every step that ran.
    pCmd->SendGenericResponse(result);
    return result;
}
