// Arbitrary bytes as a remote panel's reply to a heartbeat or a master
// query, read the way the panel's HTTP client and processResponse read it:
// collected until its length or the connection's end, then the
// "response1" and "response2" fields looked up in its body. No read
// outside the bytes, and a value found is one the body holds after its key.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "httpremote/HttpMessages.h"

namespace
{
using httpremote::HttpMessageCollector;

void Check(bool bHolds)
{
    if (!bHolds)
        std::abort();
}

void CheckField(const QByteArray& body, const QByteArray& key)
{
    const std::optional<QByteArray> value = httpremote::FormField(body, key);
    if (!value)
        return;
    const QByteArray field = key + "=" + *value;
    Check(body == field || body.startsWith(field + "&") || body.endsWith("&" + field) ||
          body.contains("&" + field + "&"));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    HttpMessageCollector collector(HttpMessageCollector::Kind::Response, 16384);
    collector.Feed(bytes);
    collector.FeedEnd();
    if (collector.GetState() == HttpMessageCollector::State::Complete)
    {
        Check(collector.Body().size() <= collector.Message().size());
        CheckField(collector.Body(), "response1");
        CheckField(collector.Body(), "response2");
    }
    // Also a body read as it is.
    CheckField(bytes, "response1");
    return 0;
}
