// Arbitrary bytes as a remote panel's connection delivers them to the HTTP
// remote-panel server, cut into segments (the first byte chooses where):
// collected the way processReadyRead collects them and, once a request is
// whole and mentions "BtnPress", read the way handleButtonPress reads it.
// No read outside the bytes, no more kept than the limit, and the request
// found is the same however the bytes were cut, but for a request whose head
// gives no length: its body is the rest of the piece its head ended in.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "httpremote/HttpMessages.h"

namespace
{
using httpremote::HttpMessageCollector;
constexpr int kLimit = 4096;

void Check(bool bHolds)
{
    if (!bHolds)
        std::abort();
}

struct Outcome
{
    HttpMessageCollector::State eState;
    QByteArray message;
    bool bBodyWithHead;
};

Outcome Collect(const QByteArray& bytes, size_t segment)
{
    HttpMessageCollector collector(HttpMessageCollector::Kind::Request, kLimit);
    for (qsizetype at = 0; at < bytes.size() && collector.GetState() == HttpMessageCollector::State::Incomplete;
         at += static_cast<qsizetype>(segment))
        collector.Feed(bytes.mid(at, static_cast<qsizetype>(segment)));
    return Outcome{collector.GetState(), collector.Message(), collector.BodyCameWithHead()};
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t segment = 1 + data[0] % 64;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));

    const Outcome whole = Collect(bytes, bytes.size() + 1);
    const Outcome cut = Collect(bytes, segment);
    Check(whole.bBodyWithHead == cut.bBodyWithHead);
    if (cut.bBodyWithHead)
    {
        // Fed a byte at a time, the head ends a piece: the message is the
        // head alone.
        const qsizetype head = Collect(bytes, 1).message.size();
        const auto piece = static_cast<qsizetype>(segment);
        const qsizetype pieceEnd = std::min<qsizetype>((head + piece - 1) / piece * piece, bytes.size());
        Check(cut.message == bytes.left(std::min<qsizetype>(pieceEnd, kLimit)));
        Check(cut.eState == (pieceEnd > kLimit ? HttpMessageCollector::State::TooLarge
                                                : HttpMessageCollector::State::Complete));
        Check(whole.message == bytes.left(std::min<qsizetype>(bytes.size(), kLimit)));
    }
    else
    {
        Check(whole.eState == cut.eState);
        Check(whole.message == cut.message);
    }
    Check(cut.message.size() <= kLimit);
    Check(bytes.startsWith(cut.message));
    if (cut.eState == HttpMessageCollector::State::Complete && cut.message.contains("BtnPress"))
    {
        const std::optional<int> button = httpremote::ButtonFromRequest(cut.message);
        const QByteArray reply = httpremote::ButtonPressReply(button.has_value(), QStringLiteral("127.0.0.1"));
        Check(reply.endsWith(button ? "status=1&response1=true" : "status=0&response1=true"));
    }
    // The press reader on its own takes any text.
    (void)httpremote::ButtonFromRequest(bytes);
    return 0;
}
