// The text commands of the test entity: a Handle operation in the shape every
// family's takes, and the routing of a command to a child.
#include "entity/TestEntity.h"

#include <cstdio>

#include "cmd/CmdLUT.h"
#include "cmd/Command.h"
#include "entity/CmdOptions.h"

eSysErrors TestChildHandler::ProcessCmd(Command* pCmd, TestChildCmdIF* pCmdIF, TestChildSetIF* pIF,
                                        TestChildGetIF* pGIF, TestChildXMLIF* pXMLIF, TestChildSetStatusIF* pSIF,
                                        TestChildGetStatusIF* pGSIF, TestChildXMLIF* pSXMLIF)
{
    // When AllGiven refuses the pointers, the caller gets eERR_NO_IMPLEMENTOR and the console gets
    // no reply at all.
    if (!entity::AllGiven(pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF))
        return eERR_NO_IMPLEMENTOR;
    // The child serves only TP, the number its parent routes to it; every other number is answered
    // eERR_CMD_NOT_FOUND, as reply and as result.
    if (pCmd->GetCommand() == eCMD_FRAME_DEBUG_TP)
        return HandleTESTCHILD(pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF);
    pCmd->SendGenericResponse(eERR_CMD_NOT_FOUND);
    return eERR_CMD_NOT_FOUND;
}

eSysErrors TestChildHandler::HandleTESTCHILD(Command* pCmd, TestChildCmdIF* pCmdIF, TestChildSetIF* pIF,
                                             TestChildGetIF*, TestChildXMLIF* pXMLIF, TestChildSetStatusIF*,
                                             TestChildGetStatusIF*, TestChildXMLIF* pSXMLIF)
{
    // An XML query on the line is answered first and ends the command with a plain OK, so the
    // options below are read only when HandleXMLQuery returns something else.
    if (HandleXMLQuery(pCmd, pXMLIF, pSXMLIF) == eERR_OK)
    {
        pCmd->SendGenericResponse(eERR_OK);
        return eERR_OK;
    }
    // Each option found below overwrites result, so the reply carries the code of the last one
    // handled in the fixed order uint16, text, pulse. With none of them the line gets
    // eERR_CMD_PARAM_ERROR. For example, "--uint16 5 --pulse" calls SetUINT16(5) and then Pulse,
    // and answers Pulse's code.
    eSysErrors result = eERR_CMD_PARAM_ERROR;
    int value = 0;
    std::string text;
    // SetUINT16 is called only when GetInt succeeds with the bounds 0..1000, the same as the row's
    // Range; inside them the cast to UINT16 is exact.
    if (pCmd->GetInt("uint16", value, 0, 1000))
        result = pIF->SetUINT16(static_cast<UINT16>(value));
    if (pCmd->GetOptionString("text", text))
        result = pIF->SetText(text.c_str());
    if (pCmd->OptionPresent("pulse"))
        result = pCmdIF->Pulse();
    pCmd->SendGenericResponse(result);
    return result;
}

eSysErrors TestHandler::ProcessCmd(Command* pCmd, TestCmdIF* pCmdIF, TestSetIF* pIF, TestGetIF* pGIF,
                                   TestXMLIF* pXMLIF, TestSetStatusIF* pSIF, TestGetStatusIF* pGSIF,
                                   TestXMLIF* pSXMLIF)
{
    if (!entity::AllGiven(pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF))
        return eERR_NO_IMPLEMENTOR;
    switch (pCmd->GetCommand())
    {
    case eCMD_FRAME_DEBUG_TEST:
        return HandleTEST(pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF);
    case eCMD_FRAME_DEBUG_TP:
    {
        int child = 0;
        // TP needs "child" to be 0 or 1, since it indexes the two child handlers of ChildRow; a
        // missing or other value is refused with eERR_CMD_PARAM_ERROR before any routing.
        if (!pCmd->GetInt("child", child, 0, 1))
        {
            pCmd->SendGenericResponse(eERR_CMD_PARAM_ERROR);
            return eERR_CMD_PARAM_ERROR;
        }
        return RouteCmd(ChildRow(), pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF,
                        static_cast<size_t>(child));
    }
    default:
        pCmd->SendGenericResponse(eERR_CMD_NOT_FOUND);
        return eERR_CMD_NOT_FOUND;
    }
}

eSysErrors TestHandler::HandleTEST(Command* pCmd, TestCmdIF* pCmdIF, TestSetIF* pIF, TestGetIF* pGIF,
                                   TestXMLIF* pXMLIF, TestSetStatusIF*, TestGetStatusIF*, TestXMLIF* pSXMLIF)
{
    eSysErrors result = eERR_CMD_PARAM_ERROR;
    if (HandleXMLQuery(pCmd, pXMLIF, pSXMLIF) == eERR_OK)
    {
        pCmd->SendGenericResponse(eERR_OK);
        return eERR_OK;
    }
    // A query calls no setter. It prints the three settable values in option form, e.g. " --small
    // 5 --gain 50.000000 -m 1" when the getters hold 5, 50.0 and 1, and then eERR_OK.
    if (pCmd->IsQuery())
    {
        char values[80];
        // snprintf cuts the text to fit the 80 bytes; the mode is cast to int to match %d.
        std::snprintf(values, sizeof values, " --small %d --gain %f -m %d\n", pGIF->GetSmall(), pGIF->GetGain(),
                      static_cast<int>(pGIF->GetMode()));
        pCmd->SendCommandName();
        pCmd->SendString(values);
        pCmd->SendErrorCode(eERR_OK);
        return eERR_OK;
    }
    // done.last is taken only when done.Any() is true, so a line without these three options keeps
    // eERR_CMD_PARAM_ERROR unless save or cut follows.
    const entity::OptionsApplied done = entity::ApplyOptions(*pCmd, pIF, entity::OnFailure::Continue,
                                                             entity::IntOption("small", 0, 255, &TestSetIF::SetSmall),
                                                             entity::FloatOption("gain", 0.0f, 100.0f, &TestSetIF::SetGain),
                                                             entity::IntOption('m', 0, 1, &TestSetIF::SetMode));
    if (done.Any())
        result = done.last;
    // save and cut run after the option rows and each overwrites result, so "--small 3 --cut"
    // answers Cut's code.
    if (pCmd->OptionPresent("save"))
        result = pCmdIF->Save();
    if (pCmd->OptionPresent("cut"))
        result = pCmdIF->Cut();
    pCmd->SendGenericResponse(result);
    return result;
}
