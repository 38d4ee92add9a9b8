// The menu's property writes under test: a loopback frame with the test's
// own links, a recording panel manager and panel router, recording stores
// and a runner that records the programs, and the checks every write must
// pass on every path (hardware mutex and model lock free, both flags clear).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FrameTestSupport.h"
#include "LoopbackFrame.h"
#include "ProcessTestSupport.h"
#include "ctrlprocess/PropertyDispatch.h"
#include "base/ModelTypes.h"
#include "ctrlprocess/PropertyServices.h"

// Every call of the panel manager and the router, one line each; the state
// of the write seen at the panel's first call.
class RecordingPanelProperties : public PanelPropertiesIF, public PanelRouterPropertiesIF, public CallLog
{
public:
    RecordingPanelProperties();
    ~RecordingPanelProperties() override;
    int SetKeyboardButtonLCDBrightness(int i, bool s, bool r) override;
    int SetPanelButtonsBrightness(int i, bool s, bool r) override;
    int SetTouchScreenBacklight(int i, bool s) override;
    int SetTransAndCustomLCDBrightness(int i, bool s) override;
    int SetTransAndCustomLCDContrast(int i, bool s) override;
    int SetCustomME1Mode(unsigned char v, bool s) override;
    int SetCustomME2Mode(unsigned char v, bool s) override;
    void SetME1LockedOut(bool v, bool s) override;
    void SetME2LockedOut(bool v, bool s) override;
    void SetPGMLockedOut(bool v, bool s) override;
    void SetShiftLatching(bool v, bool s) override;
    void SetMemAutoLock(bool v, bool s) override;
    int UpdateGUI_UserPrefs() override;
    int ResetSystem(eResetType e) override;
    int SetPanelLockMode(int w, bool l, bool u) override;
    int GetPanelLockMode(int w, bool u) override;
    int TurnOffTouchScreenBacklight() override;
    void FrameConnection(bool b) override;
    int SetHardwareTestMode(int iMode) override;
    // The router's.
    void SetShiftLatching(bool b) override;

    // What GetPanelLockMode answers.
    int iUserLockMode = 0;
    // Runs inside the panel's ResetSystem (the write still in progress).
    std::function<void()> onReset;
};

// A stored file whose delete is recorded in a shared list.
class RecordingStoredFile : public StoredFileIF
{
public:
    RecordingStoredFile(std::vector<std::string>* pDeletes, std::string name)
        : m_pDeletes(pDeletes), m_name(std::move(name))
    {
    }
    int DeleteNV() override
    {
        m_pDeletes->push_back(m_name);
        return 0;
    }

private:
    std::vector<std::string>* m_pDeletes;
    std::string m_name;
};

class PropertyTest : public ::testing::Test
{
protected:
    PropertyTest();
    ~PropertyTest() override;

    // Opens the main and the fast link on the loopback frame.
    void OpenLinks();
    // The documents the frame received on a link since the last call.
    std::vector<std::string> NewDocs(LoopbackFrame::Link link);
    // One write from the controller itself.
    void Write(const char* szDevice, const char* szProperty, const QVariant& value,
               ePropertyOrigin origin = ePropertyOrigin::Local);
    // Every write leaves the locks free and the flags clear.
    static void ExpectWriteOver();

    LoopbackFrame frame;
    TestLinks links;
    RecordingPanelProperties panel;
    RecordingRunner runner;
    FrameProperties properties;

private:
    size_t m_seen[LoopbackFrame::kLinkCount] = {};
};

using CapturedLog = frameobj::testing::CapturedLog;

// How many of the texts hold the part.
int CountHolding(const std::vector<std::string>& texts, const std::string& part);

class FrameSettings;

// A write against the process's mirror: the links open and tied to the
// frame object (an acknowledged setting reaches the mirror), the mirror
// restored afterwards.
class MirrorPropertyTest : public PropertyTest
{
protected:
    MirrorPropertyTest();
    ~MirrorPropertyTest() override;
    // The mirror, edited under the model lock.
    static void EditMirror(const std::function<void(FrameSettings&)>& edit);
    // The frame settings' M/E lock.
    static void SetLock(Mode eMode);
    // The main link's new documents, each as its leaves (LeavesOf).
    std::vector<std::string> LeafDocs();

private:
    std::unique_ptr<FrameSettings> m_saved;
};

// Every leaf of a document with the sections above it and their numbers,
// below "Frame" and "MECard": "DVECard0/DVEChnl0/DVEEfct0/Arm=0"; leaves
// joined by "; ", the command type left out.
std::string LeavesOf(const std::string& doc);
// Whether the leaves hold the leaf, whole.
bool Holds(const std::string& leaves, const std::string& leaf);

// The frame object's controller-side documents (custom-button presses, the
// memory panel's notifications) recorded while it lives, the tree installed
// before put back afterwards.
class RecordedCtrlDocuments
{
public:
    RecordedCtrlDocuments();
    ~RecordedCtrlDocuments();
    RecordedCtrlDocuments(const RecordedCtrlDocuments&) = delete;
    RecordedCtrlDocuments& operator=(const RecordedCtrlDocuments&) = delete;
    // The values of every element of that name, in the order recorded:
    // Values("CustomEventValue") gives {"3", "5"}.
    std::vector<std::string> Values(const std::string& element);
    void Clear();

private:
    struct Tree;
    std::unique_ptr<Tree> m_pTree;
};
