// Recording implementors of the command interfaces of a universal input
// card, down to each connector's universal input (what the frame entity
// objects are to them): every command goes into one shared log under its
// path ("ch1.hd15.Save", "ch0.dvi.ui.in.Lock", "ch0.sdi.ui.vf.SetFormatByName").
// The values live in real settings and status records, which the tests pass
// as the set, get and XML interfaces.
#pragma once

#include <string>

#include "geometry/GeometryTestSupport.h"
#include "input/InputFakes.h"
#include "input/UICard.h"

// Gives the PIP level interfaces to hand out without recording anything itself; all three
// rectangle getters return the same rect member.
struct UIPIPCommands : PIPCmdIF
{
    RectCmdIF* GetIWINRectCmdIF() override { return &rect; }
    RectCmdIF* GetOWINRectCmdIF() override { return &rect; }
    RectCmdIF* GetUncroppedOWINRectCmdIF() override { return &rect; }
    MaskCmdIF* GetMaskCmdIF() override { return &mask; }
    geometry_test::NoRectCommands rect;
    geometry_test::NoMaskCommands mask;
};

// Records each video-format call under its owner's path plus the method name, with the format name
// or number as argument; the handler gets whatever the shared log's Record returns, so a test can
// make a call fail through log.results.
class RecordingFormatCommands : public VideoFormatCmdIF
{
public:
    RecordingFormatCommands(CallLog& log, std::string name) : m_log(log), m_name(std::move(name)) {}
    eSysErrors SetDefaultsWithSameVFS() override { return m_log.Record(m_name + ".SetDefaultsWithSameVFS", ""); }
    eSysErrors SetFormatByName(const char* name) override { return m_log.Record(m_name + ".SetFormatByName", name); }
    eSysErrors SetFormatByFormatNumber(eVidFNumber n) override
    {
        return m_log.Record(m_name + ".SetFormatByFormatNumber", Num(n));
    }

private:
    CallLog& m_log;
    std::string m_name;
};

struct RecordingUniversalInputCommands : UniversalInputCmdIF
{
    // The input and format recorders take paths ending in ".in" and ".vf", which gives entries
    // such as "ch1.sdi.ui.in.Freeze(1)".
    RecordingUniversalInputCommands(CallLog& log, const std::string& name)
        : input(log, Named(name, "in")), format(log, Named(name, "vf"))
    {
    }
    InputCmdIF* GetInputCmdIF() override { return &input; }
    PIPCmdIF* GetPIPCmdIF() override { return &pip; }
    VideoFormatCmdIF* GetVideoFormatCmdIF() override { return &format; }
    RecordingInput input;
    UIPIPCommands pip;
    RecordingFormatCommands format;
};

// One class for the three connector kinds: only the HD15 one knows the
// sample-mode command.
class RecordingConnectorCommands : public DVIInputCmdIF, public SDIInputCmdIF, public HD15InputCmdIF
{
public:
    // ui is built from the parameter, not from m_name: ui is declared first, so it is constructed
    // before m_name holds anything.
    RecordingConnectorCommands(CallLog& log, const std::string& name)
        : ui(log, Named(name, "ui")), m_log(log), m_name(name)
    {
    }
    eSysErrors Save() override { return Note("Save", ""); }
    eSysErrors Recall() override { return Note("Recall", ""); }
    eSysErrors Reset() override { return Note("Reset", ""); }
    // Only HD15 handlers reach this; the mode is logged as its number.
    eSysErrors SetSampleModeCmd(eSampleMode mode) override { return Note("SetSampleModeCmd", Num(mode)); }
    UniversalInputCmdIF* GetUniversalInputCmdIF() override { return &ui; }
    RecordingUniversalInputCommands ui;

private:
    eSysErrors Note(const char* call, const std::string& arg) { return m_log.Record(Named(m_name, call), arg); }
    CallLog& m_log;
    std::string m_name;
};

// The saved connectors get their own recorders ("svddvi", "svdsdi", "svdhd15"), so any command
// reaching one would show in the log; the card tests expect none.
struct RecordingUIChannelCommands : UIChannelCmdIF
{
    RecordingUIChannelCommands(CallLog& log, const std::string& name)
        : dvi(log, Named(name, "dvi")), sdi(log, Named(name, "sdi")), hd15(log, Named(name, "hd15")),
          svdDvi(log, Named(name, "svddvi")), svdSdi(log, Named(name, "svdsdi")), svdHd15(log, Named(name, "svdhd15"))
    {
    }
    DVIInputCmdIF* GetDVIInputCmdIF() override { return &dvi; }
    SDIInputCmdIF* GetSDIInputCmdIF() override { return &sdi; }
    HD15InputCmdIF* GetHD15InputCmdIF() override { return &hd15; }
    DVIInputCmdIF* GetSavedDVIInputCmdIF() override { return &svdDvi; }
    SDIInputCmdIF* GetSavedSDIInputCmdIF() override { return &svdSdi; }
    HD15InputCmdIF* GetSavedHD15InputCmdIF() override { return &svdHd15; }
    RecordingConnectorCommands dvi, sdi, hd15, svdDvi, svdSdi, svdHd15;
};

struct RecordingUICardCommands : UICardCmdIF
{
    // log is declared before ch0 and ch1, so it is constructed before they store a reference to
    // it; every connector of both channels writes into this one log.
    RecordingUICardCommands() : ch0(log, "ch0"), ch1(log, "ch1") {}
    CardCmdIF* GetCardCmdIF() override { return &card; }
    // Any channel number other than 0 or 1 gets null.
    UIChannelCmdIF* GetUIChannelCmdIF(unsigned char n) override { return n == 0 ? &ch0 : n == 1 ? &ch1 : nullptr; }
    CallLog log;
    NoCardCommands card;
    RecordingUIChannelCommands ch0, ch1;
};
