/*
 * Roots the frame's control tree: one handler owns the card handlers and the fixed handlers,
 * answers the frame's console commands and takes incoming XML documents apart. ProcessXML reads
 * the document kind and sends it to the settings, query or command walk. Each walk handles the
 * frame-level fields first and then hands the same store to every child handler in a fixed order.
 * Console slot commands are routed by the module type that the status interface reports for the
 * slot. The singleton from GetFrameRootHandler registers the command table and becomes the current
 * frame handler; the destructor undoes both.
 */
#include "root/FrameHandler.h"

#include <cassert>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <utility>

#include "card/FrameModelSeam.h"
#include "cmd/CmdMgr.h"
#include "cmd/Command.h"
#include "cmd/UserInterface.h"
#include "entity/EntityRows.h"
#include "entity/Sections.h"
#include "FrameWalk.h"
#include "root/SettingsVersion.h"
#include "card/Slots.h"

namespace
{
using entity::Result;
using entity::SelectedSection;
using frameroot::ForEachFrameChild;

// The card handlers in the order the settings and query walks visit them.
constexpr std::initializer_list<FrameChild> kApplyOrder = {
    FrameChild::Buckets, FrameChild::VideoFormat, FrameChild::SystemCard, FrameChild::MECard,
    FrameChild::MVCard,  FrameChild::NICard,      FrameChild::UICard,     FrameChild::DVECard,
    FrameChild::UOCard,  FrameChild::NACard,      FrameChild::Widescreen, FrameChild::StillStoreMgr,
};
// The order of the command walk.
constexpr std::initializer_list<FrameChild> kCommandOrder = {
    FrameChild::Buckets, FrameChild::VideoFormat, FrameChild::SystemCard, FrameChild::MECard,
    FrameChild::MVCard,  FrameChild::UICard,      FrameChild::UOCard,     FrameChild::NICard,
    FrameChild::DVECard, FrameChild::NACard,      FrameChild::Widescreen, FrameChild::StillStoreMgr,
};

// The frame's commands, searched and listed in this order.
constexpr tag_sCmdLUT sgsCmdLUT[] = {
    {"GPIO", "Set the GPIO properties", eCMD_SYSTEMCARD_GPIO, true},
    {"TALLY", "Set the tally properties", eCMD_SYSTEMCARD_TALLY, true},
    {"ENET", "Set the Ethernet properties", eCMD_SYSTEMCARD_ENET, true},
    {"SYNCGEN", "Set the sync generator properties", eCMD_SYSTEMCARD_SYNCGEN, true},
    {"VIDREF", "Set the video reference properties", eCMD_SYSTEMCARD_VIDREF, true},
    {"CLN", "Set the clean feed properties", eCMD_MECARD_CLN, true},
    {"BGSRC", "Set the background source", eCMD_MECARD_BGSRC, true},
    {"KEYC", "Set the chroma key properties", eCMD_MECARD_KEYC, true},
    {"KEYL", "Set the luma key properties", eCMD_MECARD_KEYL, true},
    {"KEY", "Set the key properties", eCMD_MECARD_KEY, true},
    {"KEYZ", "Set the key Z order", eCMD_MECARD_KEYZ, true},
    {"KEYSRC", "Set the key source", eCMD_MECARD_KEYSRC, true},
    {"DSKC", "Set the DSK chroma properties", eCMD_MECARD_DSKC, true},
    {"DSKL", "Set the DSK luma properties", eCMD_MECARD_DSKL, true},
    {"DSK", "Set the DSK properties", eCMD_MECARD_DSK, true},
    {"ATRN", "Auto-transition", eCMD_MECARD_ATRN, true},
    {"TRN", "Set transition level", eCMD_MECARD_TRN, true},
    {"TRNP", "Set the transition properties", eCMD_MECARD_TRNP, true},
    {"TRNWEP", "Set the wipe edge properties", eCMD_MECARD_TRNWEP, true},
    {"AUXOUT", "Set the aux output properties", eCMD_MECARD_AUXOUT, true},
    {"FTB", "Set the fade to black properties", eCMD_MECARD_FTB, true},
    {"FTBATRN", "Auto-transition to black", eCMD_MECARD_FTBATRN, true},
    {"IS", "Set the input source properties", eCMD_ICARD_IS, true},
    {"TP", "Set the test pattern properties", eCMD_FRAME_TP, true},
    {"FRAME", "Frame debug handling", eCMD_FRAME_FRAME, true},
    {"MECARD", "ME card debug handling", eCMD_MECARD_MECARD, true},
    {"SYSCARD", "System card debug handling", eCMD_SYSTEMCARD_SYSCARD, true},
    {"ME", "Set the ME properties", eCMD_MECARD_ME, true},
    {"BG", "Set the background properties", eCMD_MECARD_BG, true},
    {"HME", "Set the half ME properties", eCMD_MECARD_HME, true},
    {"FME", "Set the full ME properties", eCMD_MECARD_FME, true},
    {"OUTPUT", "Set the output properties", eCMD_FRAME_OUTPUT, true},
    {"COLOR", "Set the color properties", eCMD_FRAME_COLOR, true},
    {"VIDCOL", "Set the video color properties", eCMD_FRAME_VIDCOL, true},
    {"NICARD", "Set native input card properties", eCMD_NICARD_NICARD, true},
    {"NINPUT", "Set the native input properties", eCMD_NICARD_NINPUT, true},
    {"INPUT", "Set the input properties", eCMD_FRAME_INPUT, true},
    {"VFS", "Set the video format properties", eCMD_FRAME_VFS, true},
    {"UICARD", "Set universl input card properties", eCMD_UICARD_UICARD, true},
    {"UICHAN", "Set the universal input channel properties", eCMD_UICARD_UICHAN, true},
    {"UICON", "Set the universal input connector properties", eCMD_UICARD_UICON, true},
    {"UINPUT", "Set the universal input properties", eCMD_UICARD_UINPUT, true},
    {"PIP", "Set the PIP properties", eCMD_UICARD_PIP, true},
    {"CROP", "Set CROP properites", eCMD_NICARD_CROP, true},
    {"VFSTDLIST", "List Standard Video Formats", eCMD_FRAME_VFSTDLIST, true},
    {"NFRMT", "Set Frame Native Format", eCMD_FRAME_NFRMT, true},
    {"RASTER", "Set the raster box properties", eCMD_FRAME_RASTER, true},
    {"RASTERCOL", "Set the raster box color", eCMD_FRAME_RASTERCOL, true},
    {"CBUCKETS", "Set the color bucket properties", eCMD_FRAME_CBUCKETS, true},
    {"BLKMODE", "Set Black Invalid Video Mode", eCMD_FRAME_BLKMODE, true},
    {"CARD", "Set the card properties", eCMD_FRAME_CARD, true},
    {"DVECARD", "Set the DVE card properties", eCMD_DVECARD_DVECARD, true},
    {"DVECHAN", "Set the DVE channel properties", eCMD_DVECARD_DVECHAN, true},
    {"DVEEFFECT", "Set the DVE effect properties", eCMD_DVECARD_DVEEFFECT, true},
    {"KEYFRAME", "Set the DVE key frame properties", eCMD_DVECARD_KEYFRAME, true},
    {"SRC", "Set the source properties", eCMD_FRAME_SRC, true},
    {"BORDER", "Set the border properties", eCMD_FRAME_BORDER, true},
    {"SHADOW", "Set the shadow properties", eCMD_FRAME_SHADOW, true},
    {"RECT", "Set the rectangle properties", eCMD_FRAME_RECT, true},
    {"MVCARD", "Set the multiviewer card properties", eCMD_MVCARD_MVCARD, true},
    {"MVPIP", "Set the multiviewer window properties", eCMD_MVCARD_MVPIP, true},
    {"MVOUTPUT", "Set the multiviewer output properties", eCMD_MVCARD_MVOUTPUT, true},
    {"MVCLOCK", "Set the multiviewer clock properties", eCMD_MVCARD_MVCLOCK, true},
    {"MVLAYOUT", "Set the multiviewer layout properties", eCMD_MVCARD_MVLAYOUT, true},
    {"UOCARD", "Set the universal output card properties", eCMD_UOCARD_UOCARD, true},
    {"UOCHAN", "Set the universal output channel properties", eCMD_UOCARD_UOCHAN, true},
    {"SRCBUCKETS", "Set the source bucket properties", eCMD_FRAME_SRCBUCKETS, true},
    {"DSKINPUT", "Set the DSK input properties", eCMD_MECARD_DSKINPUT, true},
    {"AUXME", "Set the aux mixer properties", eCMD_FRAME_AUXME, true},
    {"WIDESCREEN", "Set the widescreen properties", eCMD_FRAME_WIDESCREEN, true},
    {"STMGR", "Set the still store properties", eCMD_FRAME_STMGR, true},
    {"STILL", "Set the still properties", eCMD_FRAME_STILL, true},
    {"STBUF", "Set the still buffer properties", eCMD_FRAME_STBUF, true},
    {"STSRC", "Set the still capture source", eCMD_FRAME_STSRC, true},
    {"NACARD", "Set the aux output card properties", eCMD_NACARD_NACARD, true},
};
// The lookup, visibility and help functions receive kCmdRows as the table length, so it must equal
// the real row count.
static_assert(sizeof sgsCmdLUT / sizeof sgsCmdLUT[0] == FrameHandler::kCmdRows);

// The progress marks of the settings walk: the step at which each kind of
// card ends; the kinds not named here mark nothing.
constexpr std::pair<FrameChild, const char*> kSettingsSteps[] = {
    {FrameChild::Buckets, "1"}, {FrameChild::VideoFormat, "2"}, {FrameChild::SystemCard, "3"},
    {FrameChild::MVCard, "4"},  {FrameChild::NICard, "5"},      {FrameChild::UICard, "6"},
    {FrameChild::DVECard, "7"}, {FrameChild::UOCard, "8"},      {FrameChild::NACard, "9"},
    {FrameChild::StillStoreMgr, "10"},
};

// Linear search over the marks. A kind with no mark, such as MECard or Widescreen, gets null and
// its caller prints nothing.
const char* SettingsStep(FrameChild kind)
{
    for (const auto& [k, step] : kSettingsSteps)
        if (k == kind)
            return step;
    return nullptr;
}

void Send(Command* pCmd, const char* text)
{
    // Sends the text without its terminator; the length is narrowed to UINT16.
    pCmd->SendBinary(text, static_cast<UINT16>(std::strlen(text)));
}

// Treats key n of the current section: "ChrMode" 0 where the key has a "Type".
void TurnOffChromaOfKey(FrameDataStorage& fds, UINT32 key)
{
    // The key section is selected inside whatever section is current, so callers must first select
    // the owning bank or DSK.
    SelectedSection section(fds, eKeyTag, key);
    // An absent key, or a key with no type tag, is left unchanged.
    if (!section || !fds.Exist(eKeyTypeTag))
        return;
    INT32 type = 0;
    fds.GetINT32(eKeyTypeTag, &type, true, 0, 1, 0);
    fds.AddINT32(eChromaKeyModeTag, Mode_Off, true);
}

// Hands a console command to card handler `index` of the tag's kind with the
// children of the eight interfaces.
template <class Tag>
eSysErrors RouteToCard(FrameHandler& frame, Tag, INT32 index, Command* pCmd, FrameCmdIF* pCmdIF, FrameSetIF* pSIF,
                       FrameGetIF* pGIF, FrameXMLIF* pXMLIF, FrameSetStatusIF* pSSIF, FrameGetStatusIF* pGSIF,
                       FrameXMLIF* pSXMLIF)
{
    // A negative or too-large index, or a null handler from the tag, both reply not-found to the
    // console and return it.
    auto* handler = (index >= 0 && index < Tag::kCount) ? Tag::Handler(frame, static_cast<unsigned char>(index))
                                                         : nullptr;
    if (!handler)
    {
        pCmd->SendGenericResponse(eERR_CMD_NOT_FOUND);
        return eERR_CMD_NOT_FOUND;
    }
    // The index is narrowed to a byte only after the range check has passed.
    const auto k = static_cast<unsigned char>(index);
    // The tag narrows each interface to card k's child; the status XML interface goes through the
    // same Tag::XML as the settings one.
    return handler->ProcessCmd(pCmd, Tag::Cmd(pCmdIF, k), Tag::Set(pSIF, k), Tag::Get(pGIF, k),
                               Tag::XML(pXMLIF, k), Tag::SetStatus(pSSIF, k), Tag::GetStatus(pGSIF, k),
                               Tag::XML(pSXMLIF, k));
}
} // namespace

const char* GetFrameFormatName(eFrameFormat format)
{
    // Indexed by eFrameFormat value, so the order must match the enum.
    static constexpr const char* kNames[] = {
        "720x487i @59.94",    "720x576i @50",        "1920x1080i @59.94",  "1920x1080i @60",
        "1920x1080sf @29.97", "1920x1080sf @30",     "1920x1080i @50",     "1920x1080sf @25",
        "1920x1080sf @23.98", "1920x1080sf @24",     "1280x720p @59.94",   "1280x720p @60",
        "1280x720p @50",      "1280x720p @29.97",    "1280x720p @30",      "1280x720p @25",
        "1280x720p @23.98",   "1280x720p @24",       "1920x1080p @59.94",  "1920x1080p @60",
        "1920x1080p @50",     "1920x1080p @29.97",   "1920x1080p @30",     "1920x1080p @25",
        "1920x1080p @23.98",  "1920x1080p @24",      "720x487i WS @59.94", "720x576i WS @50",
        "1920x1200p @59.94",  "1920x1200p @60",      "1920x1200p @50",     "2048x1080p @59.94",
        "2048x1080p @60",     "2048x1080p @50",
    };
    // The build fails if the name count and the enum's count drift apart.
    static_assert(sizeof kNames / sizeof kNames[0] == eFrameFormat_Unknown);
    const auto i = static_cast<INT32>(format);
    // An unknown or out-of-range format gives null, which ProcessXMLCommand uses to skip the call.
    return (i >= 0 && i < eFrameFormat_Unknown) ? kNames[i] : nullptr;
}

FrameHandler::FrameHandler()
{
    // Each card handler in an array is given its own array index as its number.
    m_pSystemCardHandler = std::make_unique<SystemCardHandler>();
    m_pMECardHandler = std::make_unique<MECardHandler>();
    m_pMVCardHandler = std::make_unique<MVCardHandler>(0);
    for (UINT8 i = 0; i < m_pUICardHandler.size(); ++i)
        m_pUICardHandler[i] = std::make_unique<UICardHandler>(i);
    for (UINT8 i = 0; i < m_pUOCardHandler.size(); ++i)
        m_pUOCardHandler[i] = std::make_unique<UOCardHandler>(i);
    for (UINT8 i = 0; i < m_pNICardHandler.size(); ++i)
        m_pNICardHandler[i] = std::make_unique<NICardHandler>(i);
    for (UINT8 i = 0; i < m_pDVECardHandler.size(); ++i)
        m_pDVECardHandler[i] = std::make_unique<DVECardHandler>(i);
    for (UINT8 i = 0; i < m_pNACardHandler.size(); ++i)
        m_pNACardHandler[i] = std::make_unique<NACardHandler>(i);
    frameroot::NumberEach(m_WidescreenHandler);
}

FrameHandler::~FrameHandler()
{
    // Unregisters the table first. The global frame pointer is cleared only while it still names
    // this object, so a different current handler is left alone.
    GetCmdMgr()->UnregisterLUT(this);
    if (GetFrameHandler() == this)
        SetFrameHandler(nullptr);
}

FrameHandler* GetFrameRootHandler()
{
    // Built on the first call only, by a function-local static, so registration and
    // SetFrameHandler also run once.
    static FrameHandler* handler = [] {
        auto* h = new FrameHandler();
        GetCmdMgr()->RegisterLUT(h, FrameHandler::kFirstCmd, FrameHandler::kLastCmd);
        SetFrameHandler(h);
        return h;
    }();
    return handler;
}

// --- the handlers of the card positions -------------------------------------------

SystemCardHandler* FrameHandler::GetSystemCardHandler() { return m_pSystemCardHandler.get(); }
MECardHandler* FrameHandler::GetMECardHandler() { return m_pMECardHandler.get(); }
MVCardHandler* FrameHandler::GetMVCardHandler() { return m_pMVCardHandler.get(); }
VideoFormatHandler* FrameHandler::GetVideoFormatHandler() { return &m_VideoFormatHandler; }
BucketsHandler* FrameHandler::GetBucketsHandler() { return &m_BucketsHandler; }
StillStoreMgrHandler* FrameHandler::GetStillStoreMgrHandler() { return &m_StillStoreMgrHandler; }

NICardHandler* FrameHandler::GetNICardHandler(unsigned char index)
{
    return frameroot::ElementOf(m_pNICardHandler, index);
}
UICardHandler* FrameHandler::GetUICardHandler(unsigned char index)
{
    return frameroot::ElementOf(m_pUICardHandler, index);
}
UOCardHandler* FrameHandler::GetUOCardHandler(unsigned char index)
{
    return frameroot::ElementOf(m_pUOCardHandler, index);
}
DVECardHandler* FrameHandler::GetDVECardHandler(unsigned char index)
{
    return frameroot::ElementOf(m_pDVECardHandler, index);
}
NACardHandler* FrameHandler::GetNACardHandler(unsigned char index)
{
    return frameroot::ElementOf(m_pNACardHandler, index);
}
WidescreenHandler* FrameHandler::GetWidescreenHandler(unsigned char index)
{
    return frameroot::ElementOf(m_WidescreenHandler, index);
}

// --- text commands ----------------------------------------------------------------

bool FrameHandler::CmdFoundInLUT(const char* cmdIDStr, INT32* pIdx)
{
    return FindCmdInLUT(sgsCmdLUT, kCmdRows, cmdIDStr, pIdx);
}

bool FrameHandler::IsPublicCmd(UINT32 uiCommandNum)
{
    return IsPublicInLUT(sgsCmdLUT, kCmdRows, uiCommandNum);
}

// Every frame command is treated as changing the switcher, whatever its number.
bool FrameHandler::ChangesTheSwitcher(UINT32)
{
    return true;
}

eSysErrors FrameHandler::DisplayHelp(Command* pCmd, INT32* iScreenLine, bool bPublicOnly)
{
    if (!pCmd)
        return eERR_POINTER_INVALID;
    Send(pCmd, " --- FRAME CMDS ---\r\n");
    if (iScreenLine)
        *iScreenLine += 4;
    prnHelpHeader(pCmd);
    ListCmdLUT(pCmd, sgsCmdLUT, kCmdRows, iScreenLine, bPublicOnly, false);
    return eERR_OK;
}

eSysErrors FrameHandler::ProcessSlotCmd(Command* pCmd, FrameCmdIF* pCmdIF, FrameSetIF* pSIF, FrameGetIF* pGIF,
                                        FrameXMLIF* pXMLIF, FrameSetStatusIF* pSSIF, FrameGetStatusIF* pGSIF,
                                        FrameXMLIF* pSXMLIF)
{
    if (!pCmd)
        return eERR_NO_IMPLEMENTOR;
    // The command reads and writes the mirror: no document is applied meanwhile.
    const FrameModelLock modelLock;
    int slot = 0;
    // The slot must parse within SlotNum_1 to SlotNum_14, and a status getter is needed to learn
    // the slot's module; failing either, the console gets not-found.
    if (!pGSIF || !pCmd->GetInt(std::string("slot"), slot, SlotNum_1, SlotNum_14))
    {
        pCmd->SendGenericResponse(eERR_CMD_NOT_FOUND);
        return eERR_CMD_NOT_FOUND;
    }
    const ModuleType type = pGSIF->GetSlotModuleType(static_cast<SlotNumber>(slot));
    // Turns the slot into an index among cards of that module type, which RouteToCard then
    // range-checks.
    const INT32 k = GetIndexNumber(static_cast<SlotNumber>(slot), type);
    // route captures everything but the tag, so the cases differ only in the tag type chosen.
    auto route = [&](auto tag) {
        return RouteToCard(*this, tag, k, pCmd, pCmdIF, pSIF, pGIF, pXMLIF, pSSIF, pGSIF, pSXMLIF);
    };
    switch (type)
    {
    case Crosspoint_Mixer_Module:
        return route(frameroot::MECardTag{});
    case Native_Input_Module:
        return route(frameroot::NICardTag{});
    case Universal_Input_Module:
        return route(frameroot::UICardTag{});
    case Universal_Output_Module:
        return route(frameroot::UOCardTag{});
    case Aux_Output_Module:
        return route(frameroot::NACardTag{});
    case Multiviewer_Module:
        return route(frameroot::MVCardTag{});
    case Internal_DVE_Module:
        return route(frameroot::DVECardTag{});
    case System_Module:
        return route(frameroot::SystemCardTag{});
    // Any module type without a case here gets not-found.
    default:
        pCmd->SendGenericResponse(eERR_CMD_NOT_FOUND);
        return eERR_CMD_NOT_FOUND;
    }
}

// --- documents ----------------------------------------------------------------------

eSysErrors FrameHandler::ProcessXML(UserInterface* pUserIntr, FrameDataStorage& fds, FrameDataStorage& pfdsResp,
                                    FrameSetIF* pSetIF, FrameSetStatusIF* pSetStatusIF, FrameXMLIF* pXMLIF,
                                    FrameXMLIF* pStatusXMLIF, FrameCmdIF* pCmdIF)
{
    {
        // The answer root is opened and typed as a response before any walk can write into it.
        frameroot::RootSection answer(pfdsResp);
        pfdsResp.SetXMLType(XML_RESPONSE);
    }

    eSysErrors result = eERR_OK;
    eXMLDataType kind = XML_NOT_USED;
    bool known = false;
    {
        // The root selection is scoped so it ends before the walks, each of which selects the root
        // again itself.
        SelectedSection root(fds, eFrameSettings, 0);
        // With no frame root, known stays false, so no walk runs; the answer still receives its
        // result.
        if (!root)
            result = eERR_NOT_FOUND;
        else
        {
            DebugPrint(100, "FrameHandler::ProcessXML\n");
            eSysErrors typeRead = fds.GetXMLType(&kind);
            // A kind the store refuses (above 6) is no kind: nothing is applied.
            known = typeRead != eERR_OUT_OF_RANGE;
            if (!known)
                result = typeRead;
            else if (kind == XML_PRESET)
                AdjustFrameDataStorageForChromaKeyMode(fds);
        }
    }

    if (known)
    {
        // Keepalives are never printed, on the way in or out.
        if (PrintRXXML() && kind != XML_KEEPALIVE)
            fds.Print();
        switch (kind)
        {
        case XML_QUERY:
            result = ProcessXMLQuery(fds, pfdsResp, pXMLIF, pStatusXMLIF, XML_QUERY_NONE);
            if (pUserIntr)
                pUserIntr->EndProcessXMLQuery();
            break;
        // A response is applied as settings too, but without the UI start and end notices and
        // without saving the last UI settings.
        case XML_RESPONSE:
            if (pSetIF)
                pSetIF->StartChunk();
            result = ProcessXMLSettings(fds, pSetIF, pSetStatusIF);
            if (pSetIF)
                pSetIF->FinishChunk();
            break;
        case XML_KEEPALIVE:
            result = eERR_OK;
            break;
        case XML_COMMAND:
            result = ProcessXMLCommand(fds, pCmdIF);
            break;
        // Every other kind, presets included, saves the last UI settings first and is then applied
        // inside a UI start and end pair and a set-interface chunk.
        default:
            if (pCmdIF)
                pCmdIF->SaveLastUISettings(pUserIntr, fds);
            if (pUserIntr)
                pUserIntr->StartProcessXMLSettings(kind);
            if (pSetIF)
                pSetIF->StartChunk();
            result = ProcessXMLSettings(fds, pSetIF, pSetStatusIF);
            if (pSetIF)
                pSetIF->FinishChunk();
            if (pUserIntr)
                pUserIntr->EndProcessXMLSettings(kind);
            break;
        }
    }

    // "Resp" closes the answer's one root, wherever the writers left the cursor.
    {
        frameroot::RootSection answer(pfdsResp);
        // The result is stored narrowed to INT16.
        pfdsResp.AddINT16(eRespSysErrorsData, static_cast<INT16>(result), true);
    }
    if (PrintTXXML() && kind != XML_KEEPALIVE)
        pfdsResp.Print();
    return result;
}

eSysErrors FrameHandler::ProcessXMLSettings(FrameDataStorage& fds, FrameSetIF* pSetIF,
                                            FrameSetStatusIF* pSetStatusIF)
{
    // Only the lack of both interfaces is an error; a document without a frame root counts as
    // success.
    if (!pSetIF && !pSetStatusIF)
        return eERR_NO_IMPLEMENTOR;
    SelectedSection root(fds, eFrameSettings, 0);
    if (!root)
        return eERR_OK;
    DebugPrint(100, "FrameHandler::ProcessXMLSettings\n");
    Result r;
    if (pSetIF)
    {
        eSysErrors e = eERR_OK;
        // A missing version leaves the code version as it was; this read's result is not folded
        // into r.
        const char* version = fds.GetString(eSettingVersionTag, &e);
        if (e == eERR_OK && version)
            pSetIF->SetCodeVersion(version);
        UINT32 links = 0;
        if (fds.GetUINT32(eDVELinksTag, &links, false, 0, 0, 0) == eERR_OK)
            r += pSetIF->SetDVELinks(links);
        Mode mode = Mode_Off;
        if (fds.GetMode(eBlackOnInvalidMode, &mode, true, Mode_Off, Mode_On, Mode_Off) == eERR_OK)
            r += pSetIF->SetBlackingMode(mode);
        eMEOrderType order = eOrderME1ToME2;
        if (fds.GetMEOrderType(eMEOrderTag, &order, true, eOrderME1ToME2, eOrderME2ToME1, eOrderME1ToME2) == eERR_OK)
            r += pSetIF->SetMEOrderType(order);
        mode = Mode_Off;
        if (fds.GetMode(eMELockTag, &mode, true, Mode_Off, Mode_On, Mode_Off) == eERR_OK)
            r += pSetIF->SetMELockMode(mode);
    }
    if (pSetStatusIF)
    {
        eSysErrors e = eERR_OK;
        const char* version = fds.GetString(eFrameSWVersionTag, &e);
        if (e == eERR_OK && version)
            pSetStatusIF->SetFrameSWVersion(version);
        FrameState state = Frame_Init;
        if (fds.GetFrameState(eFrameState, &state, true, Frame_Init, Frame_Busy, Frame_Init) == eERR_OK)
            pSetStatusIF->SetFrameState(state);
        // Each of slots 1 to 14 is optional. Module type and state are read separately, so a slot
        // may report one without the other.
        for (int slot = SlotNum_1; slot <= SlotNum_14; ++slot)
        {
            SelectedSection section(fds, eSlot, static_cast<UINT32>(slot));
            if (!section)
                continue;
            INT32 value = 0;
            // value is reused for both reads; each call happens only after its own read succeeds.
            if (fds.GetINT32(eSlotModuleType, &value, false, 0, 0, 0) == eERR_OK)
                pSetStatusIF->SetSlotModuleType(static_cast<SlotNumber>(slot), static_cast<ModuleType>(value));
            if (fds.GetINT32(eSlotState, &value, false, 0, 0, 0) == eERR_OK)
                pSetStatusIF->SetSlotState(static_cast<SlotNumber>(slot), static_cast<SlotState>(value));
        }
    }
    // Children are applied in kApplyOrder, each narrowed by its tag to instance i. A kind's
    // progress mark prints once, after its last instance: for a kind with one instance, that is
    // right after index 0.
    ForEachFrameChild(kApplyOrder, [&](auto tag, unsigned char i) {
        r += tag.Handler(*this, i)->ProcessXMLSettings(fds, tag.Set(pSetIF, i), tag.SetStatus(pSetStatusIF, i));
        const char* step = SettingsStep(tag.kKind);
        if (step && i + 1 == tag.kCount)
            DebugPrint(1000, "FrameHandler::ProcessXMLSettings %s\n", step);
    });
    DebugPrint(1000, "FrameHandler::ProcessXMLSettings END\n");
    return r;
}

eSysErrors FrameHandler::ProcessXMLQuery(FrameDataStorage& fds, FrameDataStorage& pfdsResp, FrameXMLIF* pXMLIF,
                                         FrameXMLIF* pStatusXMLIF, eXMLQueryType eQuery)
{
    if (!pXMLIF && !pStatusXMLIF)
        return eERR_NO_IMPLEMENTOR;
    // eLocal is the type this level answers and eChild is the one passed down; on a nested call
    // both are simply eQuery.
    eXMLQueryType eLocal = eQuery;
    eXMLQueryType eChild = eQuery;
    std::optional<SelectedSection> request;
    // Only a top-level call selects the request root and reads the query types from it. The
    // optional keeps that selection alive for the whole walk.
    if (eQuery == XML_QUERY_NONE)
    {
        request.emplace(fds, eFrameSettings, 0);
        if (!*request)
            return eERR_OK;
        ReadQueryType(fds, XML_QUERY_NONE, &eLocal, &eChild);
    }
    DebugPrint(100, "FrameHandler::ProcessXMLQuery\r\n");
    // Status is written before settings, each only when asked for and its interface is present;
    // neither result is counted in r.
    if ((eLocal == XML_QUERY_STATUS || eLocal == XML_QUERY_ALL) && pStatusXMLIF)
        pStatusXMLIF->ToXML(pfdsResp, eLocal, false);
    if ((eLocal == XML_QUERY_SETTINGS || eLocal == XML_QUERY_ALL) && pXMLIF)
        pXMLIF->ToXML(pfdsResp, eLocal, false);

    // The answer root is reopened after the frame-level ToXML calls, so the children write under
    // it.
    frameroot::RootSection answer(pfdsResp);
    if (!answer)
        return answer.Error();
    Result r;
    ForEachFrameChild(kApplyOrder, [&](auto tag, unsigned char i) {
        r += tag.Handler(*this, i)->ProcessXMLQuery(fds, pfdsResp, tag.XML(pXMLIF, i), tag.XML(pStatusXMLIF, i),
                                                    eChild);
    });
    return r;
}

eSysErrors FrameHandler::ProcessXMLCommand(FrameDataStorage& fds, FrameCmdIF* pCmdIF)
{
    if (!pCmdIF)
        return eERR_NO_IMPLEMENTOR;
    SelectedSection root(fds, eFrameSettings, 0);
    if (!root)
        return eERR_NOT_FOUND;
    DebugPrint(100, "FrameHandler::ProcessXMLCommand\n");
    Result r;
    // Each command tag present is acted on in turn (save, shutdown, install, reset, native
    // format), so one document may trigger several.
    if (fds.Exist(eSave))
        r += pCmdIF->SaveSettings(nullptr);
    if (fds.Exist(eShutDownTag))
        r += pCmdIF->ShutDown();
    if (fds.Exist(eInstallTag))
    {
        eSysErrors e = eERR_OK;
        const char* what = fds.GetString(eInstallTag, &e);
        // An install tag with no text passes an empty string.
        r += pCmdIF->Install(what ? what : "");
    }
    if (fds.Exist(eResetTag))
    {
        eResetType type = eResetType_Soft;
        fds.GetResetType(eResetTag, &type, true, eResetType_Soft, eResetType_FactorySaveIP, eResetType_Soft);
        r += pCmdIF->Reset(type);
    }
    INT32 format = -1;
    // A readable value outside the enum yields no name, so nothing is sent. For example, 2 sends
    // "1920x1080i @59.94".
    if (fds.Exist(eResetOutputCmd) && fds.GetINT32(eResetOutputCmd, &format, false, 0, 0, 0) == eERR_OK)
    {
        if (const char* name = GetFrameFormatName(static_cast<eFrameFormat>(format)))
            r += pCmdIF->SetNativeFormat(name);
    }
    // Children run in kCommandOrder, which puts UICard and UOCard ahead of NICard, unlike the
    // apply order.
    ForEachFrameChild(kCommandOrder, [&](auto tag, unsigned char i) {
        r += tag.Handler(*this, i)->ProcessXMLCommand(fds, tag.Cmd(pCmdIF, i));
    });
    return r;
}

eSysErrors AdjustFrameDataStorageForChromaKeyMode(FrameDataStorage& fds)
{
    eSysErrors e = eERR_OK;
    const char* text = fds.GetString(eSettingVersionTag, &e);
    // Without a version there is nothing to compare: a failed read returns its error, and a
    // successful read that gives null returns not-found.
    if (e != eERR_OK || !text)
        return e != eERR_OK ? e : eERR_NOT_FOUND;
    UINT32 version = 0;
    e = ConvertVersionStringToNumber(text, &version);
    if (e != eERR_OK)
        return e;
    constexpr UINT32 kLastVersionWithoutChromaMode = 40202;
    // Only older documents are patched. For example, a version number of 40202 goes on, while
    // 40203 returns unchanged.
    if (version > kLastVersionWithoutChromaMode)
        return eERR_OK;
    // The sections nest: ME card 0 holds the FME banks and HME 0, and each inner selection is made
    // while the outer one is still alive.
    SelectedSection mixer(fds, eMECard, 0);
    if (!mixer)
        return eERR_OK;
    // Banks 0 and 1 are each optional; in each present bank, keys 0 and 1 are treated.
    for (UINT32 bank = 0; bank < 2; ++bank)
    {
        SelectedSection fme(fds, eFME, bank);
        if (!fme)
            continue;
        TurnOffChromaOfKey(fds, 0);
        TurnOffChromaOfKey(fds, 1);
    }
    SelectedSection hme(fds, eHME, 0);
    // HME 0's DSK 0 has one key, key 0, treated the same way.
    if (hme)
    {
        SelectedSection dsk(fds, eDSK, 0);
        if (dsk)
            TurnOffChromaOfKey(fds, 0);
    }
    return eERR_OK;
}
