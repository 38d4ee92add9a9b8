// The touch-screen GUI as the controller sees it: the two directions between
// the controller and the menu, the table of menu screens and the window that
// holds the process's one GUI.
//
// The menu itself is not part of this build. The process's GUI logs what it
// is asked to show (LoggingGuiControl.h); tests install a recording one
// (RecordingGuiControl.h). Every operation may be called from any thread.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <string>

#include "Interface/MessageSeverity.h"


// The controller's side, which the menu calls to write and read settings:
// a device (the item the setting belongs to), a property name and a value.
class IControllerInterface
{
public:
    virtual ~IControllerInterface() = default;
    virtual void SetValue(const QString& device, const QString& property, const QVariant& value) = 0;
    virtual void GetValue(const QString& device, const QString& property, QVariant* pValue) = 0;
};

// The menu's side, which the controller calls. No result is used.
class IGuiControlInterface
{
public:
    virtual ~IGuiControlInterface() = default;
    // Opens the menu screen of that name (an entry of menuScreens).
    virtual void ShowMenu(const QString& screen, const QStringList& args) = 0;
    // Shows a message; a repeated call replaces it, and a call with empty
    // text and title removes it. Null texts count as empty.
    virtual void ShowMessage(const char* szText, const char* szTitle, MessageSeverity eKind) = 0;
    virtual void ShowMessage(const std::string& text, const std::string& title, MessageSeverity eKind) = 0;
    virtual void KnobEvent(int iKnobNum, int iValue) = 0;
    virtual void JoystickEvent(int iXValue, int iYValue, int iZValue) = 0;
    // The controller interface the menu writes through (not owned).
    virtual void SetFrameControlInterface(IControllerInterface* pController) = 0;
    // Shows a value in the menu.
    virtual void FrameValueChanged(const QString& item, const QString& group, const QVariant& value) = 0;
    // The same with UTF-8 texts, the value a text: by default the call above
    // with the texts converted (invalid UTF-8 becoming U+FFFD).
    virtual void FrameTextValueChanged(const std::string& item, const std::string& group, const std::string& value);
    // The same with the group a Latin-1 C string: by default the first call
    // with the group converted.
    virtual void FrameGroupValueChanged(const QString& item, const char* szGroup, const QVariant& value);
    virtual void UDListNameChanged(int iList, const QString& name) = 0;
    // iButton 0 to 19, or -1 for the whole list.
    virtual void UDListMappingChanged(int iList, int iButton) = 0;
    virtual void PGMLockedOut(bool bLocked) = 0;
    virtual void RemotePanelMasterIpChanged(const QString& panel, const QString& master, bool bIsThisController) = 0;
    virtual void CreateFileFinderObject() = 0;
};

// The menu screens, as ShowMenu names them: menuScreens[eMenuScreen].
enum eMenuScreen : int
{
    eTRANSITION_MENU = 0,
    eWIPE_MENU = 1,
    eKEY_MENU = 2,
    eCHROMA_KEY_MENU = 3,
    eDVE_MENU = 4,
    eMATTE_MENU = 5,
    eMEMORY_MENU = 6,
    eSTILL_STORE_MENU = 7,
    eAUX_MENU = 8,
    eINPUT_MENU = 9,
    eOUTPUT_MENU = 10,
    eMULTIVIEWER_MENU = 11,
    eUNIVERSAL_INPUT_MENU = 12,
    eUNIVERSAL_OUTPUT_MENU = 13,
    eAUX_OUTPUT_CARD_MENU = 14,
    eSOURCE_BUCKET_MENU = 15,
    eTEST_PATTERN_MENU = 16,
    eVIDEO_FORMAT_MENU = 17,
    eREFERENCE_MENU = 18,
    eTALLY_MENU = 19,
    eGPIO_MENU = 20,
    eCUSTOM_BUTTON_MENU = 21,
    eSHOT_BOX_MENU = 22,
    eBUS_MAP_MENU = 23,
    eINPUT_NAMES_MENU = 24,
    ePANEL_MENU = 25,
    ePREFERENCES_MENU = 26,
    eNETWORK_MENU = 27,
    eREMOTE_PANEL_MENU = 28,
    eDIAGNOSTICS_MENU = 29,
    eSOFTWARE_UPGRADE_MENU = 30,
    eFILE_MENU = 31,
    eAUX_ASSIGN_MENU = 32, // opened by holding the aux panel's ASSIGN key
    eAUX_MIXER_MENU = 33,
    eWIDESCREEN_MENU = 34,
    eCLOCK_MENU = 35,
    eUMD_MENU = 36,
    ePIP_MENU = 37,
    eBORDER_MENU = 38,
    eSHADOW_MENU = 39,
    eCROP_MENU = 40,
    eKEYFRAME_MENU = 41,
    eFTB_MENU = 42,
    eME_LOCK_MENU = 43,
    eSYSTEM_MENU = 44,
    eSETUP_MENU = 45,
    eTOUCH_CALIBRATION_MENU = 46,
    eBACKLIGHT_MENU = 47,
    eABOUT_MENU = 48,
    eHELP_MENU = 49,
    eSCREENS_MENU = 50,
};
inline constexpr int kMenuScreenCount = 51;

inline constexpr const char* menuScreens[kMenuScreenCount] = {
    "Transition",      "Wipe",          "Key",              "Chroma Key",       "DVE",
    "Matte",           "Memory",        "Still Store",      "Aux",              "Input",
    "Output",          "Multiviewer",   "Universal Input",  "Universal Output", "Aux Output Card",
    "Source Buckets",  "Test Pattern",  "Video Format",     "Reference",        "Tally",
    "GPIO",            "Custom Buttons", "Shot Box",        "Bus Map",          "Input Names",
    "Panel",           "Preferences",   "Network",          "Remote Panels",    "Diagnostics",
    "Software Upgrade", "Files",        "Aux Assign",       "Aux Mixer",        "Widescreen",
    "Clock",           "UMD",           "PIP",              "Border",           "Shadow",
    "Crop",            "Key Frames",    "Fade to Black",    "M/E Lock",         "System",
    "Setup",           "Touch Calibration", "Backlight",    "About",            "Help",
    "Screens",
};

// The window of the process's GUI: its control interface, or null while no
// GUI exists.
class TouchScreenWindow
{
public:
    static IGuiControlInterface* instance();

private:
    friend class TouchScreenGUI;
    static void SetInstance(IGuiControlInterface* pGui);
};

// Builds the GUI and makes it the window's; destroying it removes it. One
// lives at a time (a second one replaces the first as the window's until
// either is destroyed).
class TouchScreenGUI
{
public:
    // The process's GUI, which logs what it is asked to show.
    TouchScreenGUI();
    // A GUI of the caller's (tests: a recording one).
    explicit TouchScreenGUI(std::unique_ptr<IGuiControlInterface> pGui);
    ~TouchScreenGUI();
    TouchScreenGUI(const TouchScreenGUI&) = delete;
    TouchScreenGUI& operator=(const TouchScreenGUI&) = delete;

    IGuiControlInterface* GetControl() const { return m_pGui.get(); }

private:
    std::unique_ptr<IGuiControlInterface> m_pGui;
};
