/*
 * Ties the system card's settings, status and console handling together. The card recurses into
 * its child entities and into an array of power-supply status records. Status ToXML writes the
 * card's own fields, then its children, then every power supply, all inside the card's section.
 * The handler routes console commands by number: GPIO, tally and Ethernet go to member handlers,
 * video reference goes through RouteCmd, and SYSCARD is handled here. UnSetAll, AnythingSet and
 * DebugMode each act on the record and then on each power supply, so the supplies stay in step
 * with the card.
 */
#include "card/SystemCard.h"

#include "cmd/CmdLUT.h"
#include "cmd/Command.h"

// ---------------------------------------------------------------------------
// SystemCardSettings

eSysErrors SystemCardSettings::ToXML(FrameDataStorage& fds, eXMLQueryType eType, bool bRecurse)
{
    entity::OpenSection section(fds, kLabel, 0);
    if (!section)
        return section.Error();
    // The card's section is opened even when neither recursion nor the query type lets anything be
    // written inside it.
    if (bRecurse && AnswersQuery(eType))
        return ChildrenToXML(fds, eType, bRecurse);
    return eERR_OK;
}

// ---------------------------------------------------------------------------
// SystemCardStatus

SystemCardStatus::SystemCardStatus()
{
    ApplyDefaults();
    // Each supply is numbered by its position, 0 to kPowerSupplies-1, under ePowerSupply, which
    // gives each one an XML section of its own.
    for (std::size_t i = 0; i < kPowerSupplies; ++i)
        m_PowerSupplyStatus[i].Init(static_cast<UINT8>(i), ePowerSupply);
}

eSysErrors SystemCardStatus::ToXML(FrameDataStorage& fds, eXMLQueryType eType, bool bRecurse)
{
    entity::OpenSection section(fds, kLabel, 0);
    if (!section)
        return section.Error();
    if (!AnswersQuery(eType))
        return eERR_OK;
    // Own fields are written even without recursion; children and supplies are written only when
    // bRecurse is true.
    WriteOwnFields(fds);
    if (!bRecurse)
        return eERR_OK;
    entity::Result result = ChildrenToXML(fds, eType, bRecurse);
    // Supplies follow the other children, in array order, and their results are combined with the
    // children's.
    for (PowerSupplyStatus& supply : m_PowerSupplyStatus)
        result += supply.ToXML(fds, eType, bRecurse);
    return result;
}

PowerSupplySetStatusIF* SystemCardStatus::GetPowerSupplySetStatusIF(UINT8 index)
{
    // The set view and the get view both come from the same array of PowerSupplyStatus records.
    return entity::TableEntryOrFirst<PowerSupplySetStatusIF>(m_PowerSupplyStatus, index);
}

PowerSupplyGetStatusIF* SystemCardStatus::GetPowerSupplyGetStatusIF(UINT8 index)
{
    return entity::TableEntryOrFirst<PowerSupplyGetStatusIF>(m_PowerSupplyStatus, index);
}

void SystemCardStatus::UnSetAll()
{
    EntityRecord::UnSetAll();
    for (PowerSupplyStatus& supply : m_PowerSupplyStatus)
        supply.UnSetAll();
}

bool SystemCardStatus::AnythingSet() const
{
    bool any = EntityRecord::AnythingSet();
    for (const PowerSupplyStatus& supply : m_PowerSupplyStatus)
        any = any || supply.AnythingSet();
    return any;
}

void SystemCardStatus::DebugMode(UINT16 level, const std::string& label, bool showtime)
{
    EntityRecord::DebugMode(level, label, showtime);
    for (std::size_t i = 0; i < kPowerSupplies; ++i)
        m_PowerSupplyStatus[i].DebugMode(level, label + "PS" + std::to_string(i), showtime);
}

// ---------------------------------------------------------------------------
// SystemCardHandler

eSysErrors SystemCardHandler::ProcessXMLSettings(FrameDataStorage& fds, SystemCardSetIF* pIF,
                                                 SystemCardSetStatusIF* pStatusIF)
{
    if (!pIF && !pStatusIF)
        return eERR_NO_IMPLEMENTOR;
    entity::SelectedSection section(fds, kLabel, 0);
    // A document without the card's section is not an error.
    if (!section)
        return eERR_OK;
    Trace("ProcessXMLSettings");
    if (pStatusIF)
        entity::ReadFields(fds, StatusFields(), pStatusIF);
    entity::Result result;
    // Each child receives its own interfaces, taken from the card's through the row's accessors
    // for index i. A child's result is combined with the others, and one child's failure does not
    // stop the rest.
    entity::detail::ForEachChild(Children(), *this, [&](const auto& row, auto& child, std::size_t i) {
        result += child.ProcessXMLSettings(fds, entity::detail::ChildOf(pIF, row.setIF, i),
                                           entity::detail::ChildOf(pStatusIF, row.setStatusIF, i));
    });
    return result;
}

eSysErrors SystemCardHandler::ProcessCmd(Command* pCmd, SystemCardCmdIF* pCmdIF, SystemCardSetIF* pIF,
                                         SystemCardGetIF* pGIF, SystemCardXMLIF* pXMLIF,
                                         SystemCardSetStatusIF* pSIF, SystemCardGetStatusIF* pGSIF,
                                         SystemCardXMLIF* pSXMLIF)
{
    if (!entity::AllGiven(pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF))
        return eERR_NO_IMPLEMENTOR;
    DebugPrint(100, "SystemCardHandler::ProcessCmd %s\n", pCmd->GetCommandStr());
    switch (pCmd->GetCommand())
    {
    case eCMD_SYSTEMCARD_GPIO:
        return m_GPIOHandler.ProcessCmd(pCmd, pIF->GetGPIOSetIF(), pGIF->GetGPIOGetIF(), pCmdIF->GetGPIOCmdIF());
    case eCMD_SYSTEMCARD_TALLY:
        return m_TallyHandler.ProcessCmd(pCmd, pIF->GetTallySetIF(), pGIF->GetTallyGetIF(),
                                         pCmdIF->GetTallyCmdIF());
    case eCMD_SYSTEMCARD_ENET:
        return m_EnetHandler.ProcessCmd(pCmd, pIF->GetEnetSetIF(), pGIF->GetEnetGetIF(), pCmdIF->GetEnetCmdIF());
    case eCMD_SYSTEMCARD_VIDREF:
        // Video reference is passed the whole interface set, because its handler takes the
        // card-level set and chooses its own parts from it.
        return RouteCmd(std::get<2>(Children()), pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF);
    case eCMD_SYSTEMCARD_SYSCARD:
        return HandleSYSCARD(pCmd, pXMLIF, pSXMLIF, pCmdIF);
    // Unlike the child handlers, which return eERR_CMD_NOT_FOUND silently, an unrouted command
    // here also gets a not-found reply.
    default: // SYNCGEN has no handler
        pCmd->SendGenericResponse(eERR_CMD_NOT_FOUND);
        return eERR_CMD_NOT_FOUND;
    }
}

eSysErrors SystemCardHandler::HandleSYSCARD(Command* pCmd, XMLIF* pXMLIF, XMLIF* pSXMLIF, SystemCardCmdIF* pCmdIF)
{
    eSysErrors result = eERR_CMD_PARAM_ERROR;
    // An XML query is tried first. Failing that, the "clearlog" option clears the debug log.
    // Anything else is answered with eERR_CMD_PARAM_ERROR.
    if (HandleXMLQuery(pCmd, pXMLIF, pSXMLIF) == eERR_OK)
        result = eERR_OK;
    else if (pCmd->OptionPresent(std::string("clearlog")))
        result = pCmdIF->ClearDebugLog();
    pCmd->SendGenericResponse(result);
    return result;
}
