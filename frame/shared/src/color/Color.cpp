#include "color/Color.h"

#include <cstdio>

#include "platform/ColorConvert.h"

eSysErrors ColorSettings::ToXML(FrameDataStorage& fds, eXMLQueryType, bool)
{
    DebugPrint(100, "ColorSettings::ToXML\n");
    entity::OpenSection section(fds, m_label, m_num);
    if (!section)
        return section.Error();
    return WriteOwnFields(fds);
}

eSysErrors ColorStatus::ToXML(FrameDataStorage& fds, eXMLQueryType, bool)
{
    DebugPrint(100, "ColorStatus::ToXML\n");
    entity::OpenSection section(fds, m_label, m_num);
    return eERR_OK;
}

eSysErrors ColorHandler::ProcessXMLSettings(FrameDataStorage& fds, ColorSetIF* pIF, ColorSetStatusIF* pStatusIF)
{
    if (!pIF && !pStatusIF)
        return eERR_NO_IMPLEMENTOR;
    entity::SelectedSection section(fds, m_label, m_num);
    if (!section)
        return eERR_OK;
    Trace("ProcessXMLSettings");
    if (!pIF)
        return eERR_OK;
    pIF->StartChunk();
    eSysErrors e = entity::ReadFields(fds, ColorSettings::Fields(), pIF);
    pIF->EndChunk();
    return e;
}

eSysErrors ColorHandler::ProcessCmd(Command* pCmd, ColorCmdIF* pCmdIF, ColorSetIF* pIF, ColorGetIF* pGIF,
                                    ColorXMLIF* pXMLIF, ColorSetStatusIF* pSIF, ColorGetStatusIF* pGSIF,
                                    ColorXMLIF* pSXMLIF)
{
    if (!entity::AllGiven(pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF))
        return eERR_NO_IMPLEMENTOR;
    DebugPrint(100, "ColorHandler::ProcessCmd %s\n", pCmd->GetCommandStr());
    switch (pCmd->GetCommand())
    {
    case eCMD_FRAME_COLOR:
    case eCMD_FRAME_TP:
    case eCMD_FRAME_RASTERCOL:
    case eCMD_FRAME_CBUCKETS:
    case eCMD_MVCARD_MVCARD:
    case eCMD_MVCARD_MVPIP:
    case eCMD_MVCARD_MVCLOCK:
    case eCMD_MVCARD_MVLAYOUT:
        return HandleCOLOR(pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF);
    default:
        return eERR_CMD_NOT_FOUND;
    }
}

namespace
{
struct Preset
{
    const char* word;
    UINT16 r, g, b;
};
// Applied in this order, so of several on one line the last here wins.
constexpr Preset kRGBPresets[] = {
    {"red", 0x8000, 0, 0},
    {"green", 0, 0x8000, 0},
    {"blue", 0, 0, 0x8000},
    {"purple", 0x8000, 0, 0x8000},
    {"yellow", 0xF000, 0xF000, 0},
};
constexpr UINT16 kWhiteY = 0xEAFF;
constexpr UINT16 kBlackY = 0x1000;

eSysErrors SetYCrCb(ColorSetIF* pIF, UINT16 y, UINT16 cr, UINT16 cb)
{
    entity::Result r;
    r += pIF->SetY(y);
    r += pIF->SetCr(cr);
    r += pIF->SetCb(cb);
    return r;
}
} // namespace

eSysErrors ColorHandler::HandleCOLOR(Command* pCmd, ColorCmdIF*, ColorSetIF* pIF, ColorGetIF* pGIF,
                                     ColorXMLIF* pXMLIF, ColorSetStatusIF*, ColorGetStatusIF*, ColorXMLIF* pSXMLIF)
{
    if (!pCmd || !pIF || !pGIF)
        return eERR_NO_IMPLEMENTOR;
    if (HandleXMLQuery(pCmd, pXMLIF, pSXMLIF) == eERR_OK)
    {
        pCmd->SendGenericResponse(eERR_OK);
        return eERR_OK;
    }
    if (pCmd->IsQuery())
    {
        char values[64];
        std::snprintf(values, sizeof values, " -y %d -r %d -b %d\n", pGIF->GetY(), pGIF->GetCr(), pGIF->GetCb());
        pCmd->SendCommandName();
        pCmd->SendString(values);
        pCmd->SendErrorCode(eERR_OK);
        return eERR_OK;
    }

    entity::Result earlier;
    int value = 0;
    if (pCmd->GetInt("type", value, eColorType_Invalid, eColorType_Bucket10))
        earlier += pIF->SetType(static_cast<eColorType>(value));
    for (const Preset& p : kRGBPresets)
    {
        if (!pCmd->OptionPresent(p.word))
            continue;
        // In place: R, G, B in; Cr, Y, Cb out.
        UINT16 a = p.r, b = p.g, c = p.b;
        RGB2CrYCb_16bit(&a, &b, &c);
        earlier += SetYCrCb(pIF, b, a, c);
    }
    if (pCmd->OptionPresent("white"))
        earlier += SetYCrCb(pIF, kWhiteY, ColorSettings::kNeutral, ColorSettings::kNeutral);
    if (pCmd->OptionPresent("black"))
        earlier += SetYCrCb(pIF, kBlackY, ColorSettings::kNeutral, ColorSettings::kNeutral);

    // The letters come last and override the presets; the last one applied
    // is the reply, and a failing one ends them.
    struct Letter
    {
        char option;
        eSysErrors (ColorSetIF::*setter)(UINT16);
    };
    const Letter letters[] = {{'y', &ColorSetIF::SetY}, {'r', &ColorSetIF::SetCr}, {'b', &ColorSetIF::SetCb}};
    bool anyLetter = false;
    eSysErrors lastLetter = eERR_OK;
    for (const Letter& l : letters)
    {
        if (!pCmd->GetInt(l.option, value, 0, 65535))
            continue;
        anyLetter = true;
        lastLetter = (pIF->*l.setter)(static_cast<UINT16>(value));
        if (lastLetter < 0)
            break;
    }
    const eSysErrors result = anyLetter ? lastLetter : static_cast<eSysErrors>(earlier);
    pCmd->SendGenericResponse(result);
    return result;
}
