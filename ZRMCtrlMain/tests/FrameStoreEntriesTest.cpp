/*
 * Checks that installing the frame store entries registers the system-variables store, the
 * all-transitions store and a file-sync entry, while the six other listed stores stay empty. It
 * then checks that removal leaves every listed store and the file sync empty. The entries are only
 * looked up, never called.
 */
#include <gtest/gtest.h>

#include "ctrlmain/FrameStoreEntries.h"
#include "ctrlmain/GenericMutex.h"
#include "frameobj/FrameServices.h"

namespace
{
// Installed entries are checked, never called: one of them flushes the host's
// file systems.
TEST(FrameStoreEntries, TheExistingStoresAndTheFlushAreInstalledAndRemovedAgain)
{
    FrameServices& services = GetFrameServices();
    InstallFrameStoreEntries();
    const struct
    {
        eSavedStore which;
        bool installed;
    } cases[] = {
        {eSavedStore::SystemVars, true}, {eSavedStore::AllTrans, true},      {eSavedStore::BusTranslator, false},
        {eSavedStore::ShotBox, false},   {eSavedStore::Tally, false},        {eSavedStore::CustomMap, false},
        {eSavedStore::RemotePanel, false}, {eSavedStore::AuxUserDefined, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(services.GetSavedStore(c.which) != nullptr, c.installed) << static_cast<int>(c.which);
    EXPECT_NE(services.GetFileSync(), nullptr);

    // Removal clears the two installed stores as well as the file sync.
    RemoveFrameStoreEntries();
    for (const auto& c : cases)
        EXPECT_EQ(services.GetSavedStore(c.which), nullptr) << static_cast<int>(c.which);
    EXPECT_EQ(services.GetFileSync(), nullptr);
}
} // namespace
