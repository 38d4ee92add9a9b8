// Arbitrary bytes as the content of "SysVar.txt" and "AllTrans.txt": loading
// never crashes, every value that the stores range-check is in range after
// the load, and what a store saves it reads back unchanged. The files live in
// a temporary folder of this process, removed at exit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "NonVolatileStorage/AllTransVars.h"
#include "NonVolatileStorage/NVMgr.h"
#include "NonVolatileStorage/SystemVars.h"
#include "TemporaryStoreFolder.h"

namespace
{
using fuzzstore::Check;

void Replace(const std::string& name, const uint8_t* data, size_t size)
{
    std::error_code ec;
    std::filesystem::remove(fuzzstore::Folder() + "/" + name + ".bad", ec);
    std::ofstream out(fuzzstore::Folder() + "/" + name, std::ios::binary | std::ios::trunc);
    if (size)
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void CheckSystemVars(const SystemVars& s)
{
    const tag_sSysVarData& d = s.GetData();
    Check(d.eNIC0_DHCPMode == DHCP_OFF || d.eNIC0_DHCPMode == DHCP_CLIENT);
    Check(d.eNIC1_DHCPMode == DHCP_OFF || d.eNIC1_DHCPMode == DHCP_CLIENT);
    Check(d.uiFramePort >= 1 && d.uiFramePort <= 65535);
    Check(d.uiFrameAsyncPort >= 1 && d.uiFrameAsyncPort <= 65535);
    Check(d.iBtnLEDBrightness <= 4);
    for (UINT8 flag : {d.uiME1LockedOut, d.uiME2LockedOut, d.uiPGMLockedOut, d.uiShiftLatching, d.uiMemAutoLock,
                       d.uiMemStoreAllOn})
        Check(flag <= 1);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzstore::UseTemporaryStoreFolder();

    Replace("SysVar.txt", data, size);
    Replace("AllTrans.txt", data, size);

    SystemVars sys;
    CheckSystemVars(sys);
    Check(sys.Save() == eERR_OK);
    SystemVars sysAgain;
    Check(sysAgain.GetData() == sys.GetData());

    AllTransVars trans;
    Check(trans.Save() == eERR_OK);
    AllTransVars transAgain;
    for (int slot = 0; slot < kAllTransSlotCount; ++slot)
        Check(transAgain.GetSlot(slot) == trans.GetSlot(slot));
    Check(transAgain.GetCurrent() == trans.GetCurrent());
    return 0;
}
