// The text values of the model are read as copies: a caller may keep one
// past the model lock, past a change of the record and past the record
// itself. Under ASan a pointer into a record read after the record is gone
// stops the test.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "card/Enet.h"
#include "dve/DVEChannel.h"
#include "mv/MVPIP.h"
#include "output/Widescreen.h"
#include "still/StillStore.h"

namespace
{
// Sets a text through the record's interface, takes the value the way a
// caller would (auto), changes the text and drops the record: the value taken
// still reads the first text.
template <class Record, class Set, class Get>
void HeldPastTheRecord(std::unique_ptr<Record> record, Set set, Get get, const char* what)
{
    ASSERT_EQ(((*record).*set)("first"), eERR_OK) << what;
    auto held = ((*record).*get)();
    static_assert(std::is_same_v<decltype(held), std::string>, "a text getter answers a copy");
    ((*record).*set)("second, longer than the first so that the text moves");
    record.reset();
    EXPECT_EQ(held, "first") << what;
}
} // namespace

TEST(TextCopies, TextGettersAnswerCopiesThatOutliveTheRecord)
{
    HeldPastTheRecord(std::make_unique<EnetSettings>(0, eEnetTag), &EnetSettings::SetIPAddress,
                      &EnetSettings::GetIPAddress, "static address");
    HeldPastTheRecord(std::make_unique<EnetSettings>(0, eEnetTag), &EnetSettings::SetGateway,
                      &EnetSettings::GetGateway, "static gateway");
    HeldPastTheRecord(std::make_unique<EnetStatus>(0, eEnetTag), &EnetStatus::SetMACAddress,
                      &EnetStatus::GetMACAddress, "MAC address");
    HeldPastTheRecord(std::make_unique<EnetStatus>(0, eEnetTag), &EnetStatus::SetNetMask, &EnetStatus::GetNetMask,
                      "mask in use");
    HeldPastTheRecord(std::make_unique<MVPIPSettings>(), &MVPIPSettings::SetUMDTitle, &MVPIPSettings::GetUMDTitle,
                      "window title");
    HeldPastTheRecord(std::make_unique<StillStoreStatus>(), &StillStoreStatus::SetName, &StillStoreStatus::GetName,
                      "still name");
    HeldPastTheRecord(std::make_unique<DVEChannelSettings>(), &DVEChannelSettings::SetName,
                      &DVEChannelSettings::GetName, "DVE channel name");
    HeldPastTheRecord(std::make_unique<WidescreenSettings>(), &WidescreenSettings::SetName,
                      &WidescreenSettings::GetName, "wall name");
}
