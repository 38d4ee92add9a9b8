// The multiviewer's tally colours and titles. Under each of the 16 windows an
// under-monitor display (UMD) shows a title on a background colour: the
// colour the user chose, or, while the window's source is on a bank's
// programme, preview or keys, the colour of the lamp the panel shows for it
// (colour buckets 8, 9 and 10). A crosspoint input's or an output's new name
// becomes the title of every window showing it that has no title of its own.
//
// The set-up observes the mirror (events arrive on the thread that hands the
// changes over, with no lock of its own held) and changes the frame only by
// settings documents on the frame link; the shown colour in the mirror is
// its only memory, so a colour goes out only when it changes. "MVRSetup
// Internal mutex" is held only while the sources are read from the mirror
// (under the model lock), never while the panel's lamps are asked or a
// document is sent (frameobj/LockOrder.h).
#pragma once

#include <atomic>

#include "Interface/ButtonTypes.h"
#include "base/ModelTypes.h"
#include "base/SysErrors.h"
#include "color/ColorTypes.h"
#include "frameobj/FrameSubject.h"
#include "platform/GenericMutex.h"
#include "platform/Types.h"
#include "source/SrcTypes.h"

class BusTranslator;
class CtrlMainOpsIF;
class CtrlMemSettings;
class FrameSettings;
class FrameXMLData;

class MVRSetup : public FrameObserverInterface
{
public:
    static constexpr UINT8 kWindows = 16;

    // pLamps answers the panel's lamp values of the banks' buses (the
    // controller core); null asks the core installed at that moment.
    explicit MVRSetup(CtrlMainOpsIF* pLamps = nullptr);
    ~MVRSetup() override;
    MVRSetup(const MVRSetup&) = delete;
    MVRSetup& operator=(const MVRSetup&) = delete;

    // Registers with the source buckets, the banks' backgrounds and keys,
    // the half bank's downstream key, the 16 windows and the controller-side
    // and bus handlers; nothing without the frame.
    void RegisterObservers();
    // Source, key, bucket, key on-air and transition events refresh every
    // window's colour; a window's new source its own; a crosspoint input's
    // or an output's new name the titles. Always 0.
    tag_eSysErrors ObserverUpdate(eFrameListenerEvent eEvent, const char* szText) override;
    // Whether events are answered (from construction on). The subjects keep
    // their observers for good: a set-up the process has stopped using stops
    // listening instead.
    void SetListening(bool bListening) { m_bListening.store(bListening); }
    // A recalled memory's own changes raise the events that refresh the
    // colours: nothing to do here.
    void HandlePresetRecall(FrameSettings* pFrameSettings, CtrlMemSettings* pCtrlSettings);

    // Whether the window's colour is held by tally: its source is on any of
    // the banks' buses (whatever the lamps and the exclusions of the colour
    // rule). False for a window above 15 or null settings.
    bool NeedToOverrideUMDTextColor(UINT8 uiWindow, FrameSettings* pSettings);

    // The colour one window shows, decided and applied (into pDoc when
    // given, else sent at once). Nothing for a window above 15 or null
    // settings.
    void CheckMVRPIPColor(UINT8 uiWindow, FrameSettings* pSettings, FrameXMLData* pDoc);
    // Every window, from one state of the mirror; without pDoc into one
    // document of its own, sent once (not at all when no colour changes).
    void CheckAllMVRPIPColor(FrameSettings* pSettings, FrameXMLData* pDoc);
    // Every window, when both are given.
    void CheckAll(FrameSettings* pSettings, BusTranslator* pBus);
    // The lamp value's colour bucket, unless it has none or is shown already.
    void SetUMDActualColor(UINT8 uiWindow, eLEDValue eValue, FrameSettings* pSettings, FrameXMLData* pDoc);
    // The user's colour, unless it is shown already.
    void SetUMDActualFromUserColor(UINT8 uiWindow, FrameSettings* pSettings, FrameXMLData* pDoc);

    // The title of a window showing that crosspoint input, unless the user
    // titled it.
    void CheckMVRPIPWithXPT(UINT8 uiWindow, XPTInput eXPT, const char* szName, FrameSettings* pSettings,
                            FrameXMLData* pDoc);
    void CheckAllMVRPIPWithXPT(XPTInput eXPT, const char* szName, FrameSettings* pSettings, FrameXMLData* pDoc);
    // The title of a window showing that output (a source bucket) on that
    // side, unless the user titled it.
    void CheckMVRPIPWithAuxInfo(UINT8 uiWindow, ModuleType eModule, SlotNumber eSlot, int iOutput,
                                const char* szName, FrameSettings* pSettings, FrameXMLData* pDoc, bool bIsProgram);
    void CheckAllMVRPIPWithAuxInfo(ModuleType eModule, SlotNumber eSlot, int iOutput, const char* szName,
                                   FrameSettings* pSettings, FrameXMLData* pDoc, bool bIsProgram);

private:
    struct Snapshot;
    // The window's and the buses' sources, read under the internal mutex and
    // the model lock.
    bool Read(UINT8 uiWindow, FrameSettings* pSettings, Snapshot* pSnapshot);
    // Every window's, the buses read once: kWindows snapshots.
    bool ReadAll(FrameSettings* pSettings, Snapshot* pWindows);
    CtrlMainOpsIF* Lamps() const;
    // The colour applied: whether anything went into the document or out.
    bool Apply(UINT8 uiWindow, eColorType eType, eColorType eShown, FrameXMLData* pDoc);
    bool ApplyColor(UINT8 uiWindow, const Snapshot& snapshot, FrameXMLData* pDoc);
    // Each window into pDoc, or into a document of its own sent once.
    template <class PerWindow>
    void AllWindows(FrameSettings* pSettings, FrameXMLData* pDoc, PerWindow perWindow);

    CtrlMainOpsIF* m_pLamps;
    GenericMUTEX* m_InternalMutexPtr;
    std::atomic<bool> m_bListening{true};
};

// A lamp value's colour: ON bucket 9, OWN_PGM bucket 10, RED and DIM_RED
// bucket 8; any other value eColorType_Invalid, and false.
bool TranslateLEDValueToColorBucket(eLEDValue eValue, eColorType* peType);

// The process's own set-up: made on first use, asking the installed
// controller core for lamps; it lives to the end of the process, as the
// subjects it registers with do.
MVRSetup* GetMVRSetupObject();
// The set-up start-up installed, or null.
MVRSetup* GetMVRSetup();
// Installs one (null removes it); the previous.
MVRSetup* SetMVRSetup(MVRSetup* pSetup);
