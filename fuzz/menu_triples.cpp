// Arbitrary menu triples (device, property, value) through the property
// dispatch, every service faked: the panel manager and router record
// nothing, the router's bus part takes every call, the shot boxes are the
// process's own store in the temporary store folder, the stored files are
// never deleted, no program runs, and the links are never
// opened (every command answers at once). The property is a name of the
// route table (the dictionary grows with the table) with arbitrary text
// appended, or arbitrary text. After every write the hardware
// mutex and the model lock are free and both flags clear.
//
// Input: byte 0 picks the route (255: no route's name), byte 1 the origin
// (bit 0: a remote command) and the product variant (bit 1), the rest is
// "suffix\ndevice\nvalue".
#include <QCoreApplication>
#include <QString>
#include <QVariant>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "TemporaryStoreFolder.h"
#include "ctrlmain/FrameComm.h"
#include "ctrlmain/ProcessGlobals.h"
#include "ctrlprocess/HostSeams.h"
#include "ctrlprocess/PropertyDispatch.h"
#include "ctrlprocess/PropertyServices.h"
#include "frameobj/Frame.h"
#include "frameobj/FrameSubject.h"
#include "platform/GenericMutex.h"
#include "platform/Log.h"
#include "platform/ProductSettings.h"

namespace
{
class NoPanel : public PanelPropertiesIF, public PanelRouterPropertiesIF
{
public:
    int SetKeyboardButtonLCDBrightness(int, bool, bool) override { return 0; }
    int SetPanelButtonsBrightness(int, bool, bool) override { return 0; }
    int SetTouchScreenBacklight(int, bool) override { return 0; }
    int SetTransAndCustomLCDBrightness(int, bool) override { return 0; }
    int SetTransAndCustomLCDContrast(int, bool) override { return 0; }
    int SetCustomME1Mode(unsigned char, bool) override { return 0; }
    int SetCustomME2Mode(unsigned char, bool) override { return 0; }
    void SetME1LockedOut(bool, bool) override {}
    void SetME2LockedOut(bool, bool) override {}
    void SetPGMLockedOut(bool, bool) override {}
    void SetShiftLatching(bool, bool) override {}
    void SetMemAutoLock(bool, bool) override {}
    int UpdateGUI_UserPrefs() override { return 0; }
    int ResetSystem(eResetType) override { return 0; }
    int SetPanelLockMode(int, bool, bool) override { return 0; }
    int TurnOffTouchScreenBacklight() override { return 0; }
    void FrameConnection(bool) override {}
    int SetHardwareTestMode(int) override { return 0; }
    void SetShiftLatching(bool) override {}
};

class KeptFile : public StoredFileIF
{
public:
    int DeleteNV() override { return 0; }
};

class NoBusPanel : public BusPanelPropertiesIF
{
public:
    void RoutePGM(ePanelType, int, eButtonNumIdxType, bool) override {}
    void RoutePVW(ePanelType, int, eButtonNumIdxType, bool) override {}
    CtrlBusElement GetME_PGMBusInfo(int) override { return {}; }
    CtrlBusElement GetHME_PGMBusInfo(int) override { return {}; }
    void UpdateInputLCDColor() override {}
    int SetForRemoteMemoryRecall(int) override { return 0; }
};

class NoPrograms : public ProcessRunner
{
public:
    int Run(const QString&, const QStringList&, int) override { return 0; }
};

struct World
{
    World()
    {
        fuzzstore::UseTemporaryStoreFolder();
        // The log's own objects are made before the process's links, so that
        // the links' farewell lines at exit still find them.
        DebugPrintf("menu triples");
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        CreateFrameCommMutex();
        StartFrameMgr();
        SetPanelProperties(&panel);
        SetPanelRouterProperties(&panel);
        for (int i = 0; i < int(eStoredFile::Count); ++i)
            SetStoredFile(eStoredFile(i), &file);
        SetBusPanelProperties(&busPanel);
    }
    NoPanel panel;
    NoBusPanel busPanel;
    KeptFile file;
    NoPrograms runner;
    FrameComm main{false, "FrameComm", eFrameLinkRole::Main};
    FrameComm fast{false, "FastFrameComm", eFrameLinkRole::Fast};
    FrameProperties properties{{&main, &fast, &runner}};
};

void Check(bool bHolds)
{
    if (!bHolds)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static World* const pWorld = new World();
    if (size < 2)
        return 0;
    const size_t routes = size_t(PropertyRoutesEnd() - PropertyRoutesBegin());
    std::string name = data[0] == 255 ? std::string() : std::string(PropertyRoutesBegin()[data[0] % routes].literal);
    const bool bRemote = data[1] & 1;
    ScopedProductSettings product((data[1] & 2) != 0, 0);
    const std::string rest(reinterpret_cast<const char*>(data + 2), size - 2);
    const size_t first = rest.find('\n');
    const size_t second = first == std::string::npos ? std::string::npos : rest.find('\n', first + 1);
    name += rest.substr(0, first);
    const std::string device = first == std::string::npos ? std::string() : rest.substr(first + 1, second - first - 1);
    const std::string value = second == std::string::npos ? std::string() : rest.substr(second + 1);

    pWorld->properties.SetValue(QString::fromUtf8(device.data(), int(device.size())),
                                QString::fromUtf8(name.data(), int(name.size())),
                                QVariant(QString::fromUtf8(value.data(), int(value.size()))),
                                bRemote ? ePropertyOrigin::RemoteCommand : ePropertyOrigin::Local);
    Check(!GetHWMutex()->HeldByCaller());
    Check(FrameEventHold::Depth() == 0);
    Check(!GetInSetValue());
    Check(!GetMenuUpdateInProgress());
    return 0;
}
