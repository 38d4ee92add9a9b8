// The protocol's bytes without sockets: the requests to a panel byte for
// byte, the form values that cannot change the form, the master address's
// padding, the replies to a button press, the reading of a press and of a
// reply's field, and the collection of a message that arrives in pieces.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "httpremote/HttpMessages.h"

namespace
{
using namespace httpremote;
using State = HttpMessageCollector::State;

// The fixed head that every request to a panel starts with; PanelRequest adds Host and
// Content-Length after it, and RpcHeader returns it alone.
const QByteArray kHead = "POST /rpc HTTP/1.1\r\n"
                         "Accept: */*\r\n"
                         "Content-Type: application/x-www-form-urlencoded\r\n"
                         "Cache-Control: no-cache\r\n"
                         "User-Agent: Tavo Software HTTP Retriever 1.0\r\n";

TEST(HttpMessages, ARequestIsTheFixedHeadTheHostTheLengthAndTheBody)
{
    const QByteArray body = SetButtonTextBody(3, QStringLiteral("red"), QStringLiteral("CAM 1 B"));
    EXPECT_EQ(body, QByteArray("method=SetButtonText&param1=3&param2=red&param3=1&param4=CAM 1 B"));
    // Content-Length counts the body as sent: method=SetButtonText is 20 bytes, the three short
    // params with their ampersands 9, 11 and 9, and param4=CAM 1 B 15, which makes 64 with both
    // blanks included.
    EXPECT_EQ(PanelRequest(QStringLiteral("127.0.0.2"), body),
              kHead + "Host: 127.0.0.2\r\nContent-Length: 64\r\n\r\n" + body)
        << "the blanks go out as they are and are counted";
    EXPECT_EQ(RpcHeader(), kHead);
}

TEST(HttpMessages, EveryBodyForm)
{
    const struct
    {
        QByteArray body;
        const char* expected;
    } rows[] = {
        {SetButtonTextBody(12, QStringLiteral("green"), QString()), "method=SetButtonText&param1=12&param2=green&param3=1&param4="},
        {SetBacklightBody(1, QStringLiteral("amber")), "method=SetBacklight&param1=1&param2=amber&param3=1"},
        {SetButtonGroupBody(), "method=SetButtonGroup&param1=1"},
        {HeartBeatBody(15), "method=NetworkHeartbeat&param1=15&param2=0&param3=1"},
        {SetMasterIpBody(QStringLiteral("10.0.0.005")), "method=SetPEXOMasterIP&param1=10.0.0.005"},
        {GetMasterControllerIpBody(), "method=GetMasterControllerIP"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.body, QByteArray(row.expected));
}

TEST(HttpMessages, ALabelCannotAddOrChangeTheFormsFields)
{
    // The characters that could end a value or start a field (&, =, % and +) are percent-encoded
    // in a label, while blanks stay as they are.
    EXPECT_EQ(SetButtonTextBody(1, QStringLiteral("red"), QStringLiteral("R&D=100%+")),
              QByteArray("method=SetButtonText&param1=1&param2=red&param3=1&param4=R%26D%3D100%25%2B"));
    EXPECT_EQ(FormValue(QStringLiteral("Studio B 2")), QByteArray("Studio B 2"));
    const QByteArray body = SetButtonTextBody(1, QStringLiteral("a&param9=x"), QStringLiteral("&param1=9"));
    // Both values try to add fields, yet only the template's four separators remain, and param1 is
    // still the button number 1, not the 9 inside the label.
    EXPECT_EQ(body.count('&'), 4) << body.constData();
    EXPECT_EQ(FormField(body, "param1"), QByteArray("1"));
}

TEST(HttpMessages, TheMasterAddressesLastGroupIsPadded)
{
    const struct
    {
        const char* in;
        const char* out;
    } rows[] = {
        {"192.168.0.5", "192.168.0.005"}, {"192.168.0.12", "192.168.0.12"}, {"192.168.0.123", "192.168.0.123"},
        {"192.168.0.", "192.168.0.0"},    {"0.0.0.0", "0.0.0.000"},         {"", "0"},
    };
    // Only a last group of one digit gains two leading zeros (5 to 005, 0 to 000); two or three
    // digits stay as they are, and an empty last group, even an empty address, becomes a single 0.
    for (const auto& row : rows)
        EXPECT_EQ(PadMasterAddress(QString::fromLatin1(row.in)), QString::fromLatin1(row.out)) << row.in;
}

TEST(HttpMessages, TheRepliesToAPressByteForByte)
{
    // Both replies carry Content-Length 23: status=1 or status=0 (8 bytes), the ampersand, and
    // response1=true (14). Only the status line and the status value change with success, and Host
    // has no blank after its colon.
    EXPECT_EQ(ButtonPressReply(true, QStringLiteral("127.0.0.1")),
              QByteArray("HTTP/1.1 200 OK\r\nAccept: */*\r\nHost:127.0.0.1\r\n"
                         "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 23\r\n"
                         "Cache-Control: no-cache\r\nConnection: close\r\n\r\nstatus=1&response1=true"));
    EXPECT_EQ(ButtonPressReply(false, QStringLiteral("10.0.0.1")),
              QByteArray("HTTP/1.1 400 Bad Request\r\nAccept: */*\r\nHost:10.0.0.1\r\n"
                         "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 23\r\n"
                         "Cache-Control: no-cache\r\nConnection: close\r\n\r\nstatus=0&response1=true"));
}

TEST(HttpMessages, TheButtonOfARequest)
{
    const QByteArray head = "POST /rpc HTTP/1.1\r\nHost: x";
    const struct
    {
        QByteArray request;
        std::optional<int> button;
    } rows[] = {
        {head + "\r\n\r\nmethod=BtnPress&param1=7", 7},
        {head + "\r\n\r\nmethod=BtnPress&param1=", std::nullopt},
        {head + "\r\n\r\nmethod=BtnPress&param1=x", 0},
        {head + "\r\n\r\nmethod=BtnPress&param1=12&param2=3", 12},
        {head + "\r\n\r\nmethod=BtnPress&button=4=5", 4},
        {head + "\r\n\r\nmethod=BtnPress", std::nullopt},
        {head + "\r\n\r\nmethod=BtnPress&param1", std::nullopt},
        {head + "\r\n\r\nmethod=BtnPress&param1=7\r\n\r\n", std::nullopt},
        {head + "method=BtnPress&param1=7", std::nullopt},
        {"\r\n\r\nx&p=99999999999999999999", 0},
    };
    // As the rows show, a field of another name is read too (button=4=5 gives 4), and a
    // non-numeric or overflowing value gives 0. An empty or absent value, a body with no blank
    // line before it, or a trailing blank line gives no button.
    for (const auto& row : rows)
        EXPECT_EQ(ButtonFromRequest(row.request), row.button) << row.request.constData();
}

TEST(HttpMessages, AReplysFieldTheLastOneWithExactlyThatName)
{
    // The last of repeated fields wins, and the name must match exactly in length and case. An
    // empty value is present but empty, a value keeps any later equals sign, and an empty reply
    // has no field.
    EXPECT_EQ(FormField("status=1&response1=10.0.0.1", "response1"), QByteArray("10.0.0.1"));
    EXPECT_EQ(FormField("response1=1.1.1.1&response1=2.2.2.2", "response1"), QByteArray("2.2.2.2"));
    EXPECT_EQ(FormField("response10=1.1.1.1&Response1=3", "response1"), std::nullopt);
    EXPECT_EQ(FormField("response1=", "response1"), QByteArray(""));
    EXPECT_EQ(FormField("response1=a=b", "response1"), QByteArray("a=b"));
    EXPECT_EQ(FormField("", "response1"), std::nullopt);
}

TEST(HttpMessages, ARequestIsCollectedUntilItsBodyIsWhole)
{
    // The request is 66 bytes: a 40-byte request line and length header, the blank line ending the
    // head at 42, then the 24-byte body.
    const QByteArray request = "POST /rpc HTTP/1.1\r\nContent-Length: 24\r\n\r\nmethod=BtnPress&param1=7";
    HttpMessageCollector collector(HttpMessageCollector::Kind::Request, 1024);
    EXPECT_EQ(collector.Feed(request.left(10)), State::Incomplete);
    // These first 50 bytes hold the whole 42-byte head and 8 body bytes, still short of the
    // declared 24.
    EXPECT_EQ(collector.Feed(request.mid(10, 40)), State::Incomplete) << "the head alone";
    // The last 16 body bytes complete the request; the bytes of the following request are kept out
    // of Message.
    EXPECT_EQ(collector.Feed(request.mid(50) + "POST /next"), State::Complete);
    EXPECT_EQ(collector.Message(), request) << "the next request's bytes are not this one's";
    EXPECT_EQ(collector.Body(), QByteArray("method=BtnPress&param1=7"));

    collector.Reset();
    EXPECT_EQ(collector.Feed("GET / HTTP/1.1\r\n\r\n"), State::Complete) << "no body";
    collector.Reset();
    // Reset makes the collector ready for the next message; a head that starts with control bytes
    // is Malformed once its blank line arrives.
    EXPECT_EQ(collector.Feed("\x01\x02 garbage\r\n\r\n"), State::Malformed);

    HttpMessageCollector small(HttpMessageCollector::Kind::Request, 64);
    // The 44-byte head declares 1000 body bytes, far over the limit of 64, yet it stays
    // Incomplete; only the 144 bytes actually held exceed the limit, and TooLarge then stays.
    EXPECT_EQ(small.Feed("POST /rpc HTTP/1.1\r\nContent-Length: 1000\r\n\r\n"), State::Incomplete);
    EXPECT_EQ(small.Feed(QByteArray(100, 'a')), State::TooLarge);
    EXPECT_EQ(small.Feed("more"), State::TooLarge) << "refused for good";
}

// A panel may send its form with no length: the request is whole at its
// blank line and its body is what came with the head; a length, where
// given, still bounds the body.
TEST(HttpMessages, ARequestWithoutLengthHasWhatCameWithItsHeadAsItsBody)
{
    const struct
    {
        std::vector<QByteArray> pieces;
        State state;
        QByteArray body;
    } rows[] = {
        {{"POST /rpc HTTP/1.1\r\nHost: x\r\n\r\nmethod=BtnPress&param1=7"}, State::Complete,
         "method=BtnPress&param1=7"},
        {{"POST /rpc HTTP/1.0\r\n\r\nmethod=BtnPress&param1=7"}, State::Complete, "method=BtnPress&param1=7"},
        // The piece that ends the head brings the body.
        {{"POST /rpc HTTP/1.1\r\nHo", "st: x\r\n\r\nmethod=BtnPress"}, State::Complete, "method=BtnPress"},
        // A later piece is not this request's.
        {{"POST /rpc HTTP/1.1\r\n\r\n", "method=BtnPress"}, State::Complete, ""},
        {{"POST /rpc HTTP/1.1\r\nContent-Length: 6\r\n\r\nmethod=BtnPress"}, State::Complete, "method"},
        {{"POST /rpc HTTP/1.1\r\nContent-Length: 0\r\n\r\nmethod=BtnPress"}, State::Complete, ""},
        // Over the limit of 64 bytes with its head.
        {{"POST /rpc HTTP/1.1\r\n\r\n" + QByteArray(60, 'b')}, State::TooLarge, QByteArray(64 - 22, 'b')},
    };
    for (const auto& row : rows)
    {
        HttpMessageCollector collector(HttpMessageCollector::Kind::Request, 64);
        QByteArray sent;
        State state = State::Incomplete;
        for (const QByteArray& piece : row.pieces)
        {
            state = collector.Feed(piece);
            sent += piece;
        }
        EXPECT_EQ(state, row.state) << sent.constData();
        EXPECT_EQ(collector.Body(), row.body) << sent.constData();
        // Message is the head up to its blank line plus the body kept; in the TooLarge row the
        // 22-byte head leaves room for 42 of the 60 body bytes within 64.
        EXPECT_EQ(collector.Message(), sent.left(sent.indexOf("\r\n\r\n") + 4 + row.body.size())) << sent.constData();
    }
}

TEST(HttpMessages, AReplyEndsWithItsLengthOrWithTheConnection)
{
    HttpMessageCollector collector(HttpMessageCollector::Kind::Response, 1024);
    // Content-Length 11 is one byte more than response1=, so the reply completes only when the x
    // arrives.
    EXPECT_EQ(collector.Feed("HTTP/1.1 200 OK\r\nContent-Length: 11\r\n\r\nresponse1="), State::Incomplete);
    EXPECT_EQ(collector.Feed("x"), State::Complete);
    EXPECT_EQ(collector.Body(), QByteArray("response1=x"));
    EXPECT_EQ(collector.StatusCode(), 200);

    collector.Reset();
    EXPECT_EQ(collector.Feed("HTTP/1.0 200 OK\r\n\r\nresponse1=y"), State::Incomplete);
    // Without a length the body runs to the connection's end, which FeedEnd reports.
    EXPECT_EQ(collector.FeedEnd(), State::Complete);
    EXPECT_EQ(collector.Body(), QByteArray("response1=y"));

    collector.Reset();
    EXPECT_EQ(collector.Feed("HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\nshort"), State::Incomplete);
    // Ending with 5 of 50 declared bytes, or with no bytes at all, is Malformed rather than
    // Complete.
    EXPECT_EQ(collector.FeedEnd(), State::Malformed) << "cut short";
    collector.Reset();
    EXPECT_EQ(collector.FeedEnd(), State::Malformed) << "nothing at all";
}
} // namespace
