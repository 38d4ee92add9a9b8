/*
 * Builds the form-encoded RPC requests sent to a panel and the fixed replies to its button
 * presses. It also reads a pressed button and form fields out of raw text, and collects one HTTP
 * message from a byte stream. Request bodies come from the *Body functions, with their values
 * passed through FormValue, and PanelRequest wraps them in RpcHeader's lines plus Host and
 * Content-Length. HttpMessageCollector feeds bytes to http_parser through a private Parser whose
 * callbacks write the collector's status, body and completion flag. Reset must run before each new
 * message, and Feed and then FeedEnd report its State.
 */
#include "httpremote/HttpMessages.h"

#include <QList>
#include <QStringList>

#include <http_parser.h>

namespace httpremote
{
// --- requests to a panel -----------------------------------------------------------------------------------

const QByteArray& RpcHeader()
{
    // Built once on first use and shared by every request. It has no Host, Content-Length or blank
    // line; PanelRequest adds those after it.
    static const QByteArray header = QByteArrayLiteral("POST /rpc HTTP/1.1\r\n"
                                                       "Accept: */*\r\n"
                                                       "Content-Type: application/x-www-form-urlencoded\r\n"
                                                       "Cache-Control: no-cache\r\n"
                                                       "User-Agent: Tavo Software HTTP Retriever 1.0\r\n");
    return header;
}

QByteArray PanelRequest(const QString& host, const QByteArray& body)
{
    QByteArray request = RpcHeader();
    request += "Host: " + host.toLatin1() + "\r\n";
    // The length counts the bytes of the already encoded body, so the body must not change after
    // this point.
    request += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    request += "\r\n";
    request += body;
    return request;
}

QByteArray FormValue(const QString& value)
{
    // Characters outside Latin-1 do not survive toLatin1. Only the four form delimiters are
    // escaped, so spaces and all other bytes pass through as they are; for example "a&b=c" becomes
    // "a%26b%3Dc".
    const QByteArray raw = value.toLatin1();
    QByteArray out;
    out.reserve(raw.size());
    for (const char c : raw)
    {
        switch (c)
        {
        case '%': out += "%25"; break;
        case '&': out += "%26"; break;
        case '=': out += "%3D"; break;
        case '+': out += "%2B"; break;
        default: out += c; break;
        }
    }
    return out;
}

QByteArray SetButtonTextBody(int iButton, const QString& color, const QString& text)
{
    // param2 and param4 are escaped and the button number needs no escaping. For example, button 3
    // with "red" and "Hi" gives method=SetButtonText&param1=3&param2=red&param3=1&param4=Hi.
    return "method=SetButtonText&param1=" + QByteArray::number(iButton) + "&param2=" + FormValue(color) +
           "&param3=1&param4=" + FormValue(text);
}

QByteArray SetBacklightBody(int iButton, const QString& color)
{
    return "method=SetBacklight&param1=" + QByteArray::number(iButton) + "&param2=" + FormValue(color) + "&param3=1";
}

QByteArray SetButtonGroupBody()
{
    return QByteArrayLiteral("method=SetButtonGroup&param1=1");
}

QByteArray HeartBeatBody(int iTimeoutSeconds)
{
    return "method=NetworkHeartbeat&param1=" + QByteArray::number(iTimeoutSeconds) + "&param2=0&param3=1";
}

QByteArray SetMasterIpBody(const QString& paddedMaster)
{
    return "method=SetPEXOMasterIP&param1=" + FormValue(paddedMaster);
}

QByteArray GetMasterControllerIpBody()
{
    return QByteArrayLiteral("method=GetMasterControllerIP");
}

QString PadMasterAddress(const QString& address)
{
    // Pads the last dotted part only when it has zero or one character. Without a dot, lastIndexOf
    // gives -1, so the whole string counts as the last part.
    const qsizetype dot = address.lastIndexOf(QLatin1Char('.'));
    const qsizetype lastLength = address.size() - dot - 1;
    if (lastLength == 0)
        return address + QLatin1Char('0');
    if (lastLength == 1)
        return address.left(dot + 1) + QStringLiteral("00") + address.right(1);
    return address;
}

// --- replies to a button press -----------------------------------------------------------------------------

QByteArray ButtonPressReply(bool bSuccess, const QString& localAddress)
{
    QByteArray reply = bSuccess ? QByteArrayLiteral("HTTP/1.1 200 OK\r\n") : QByteArrayLiteral("HTTP/1.1 400 Bad Request\r\n");
    reply += "Accept: */*\r\n";
    reply += "Host:" + localAddress.toLatin1() + "\r\n";
    reply += "Content-Type: application/x-www-form-urlencoded\r\n";
    // 23 is the length of both bodies written below, "status=1&response1=true" and
    // "status=0&response1=true", so this header matches either one.
    reply += "Content-Length: 23\r\n";
    reply += "Cache-Control: no-cache\r\n";
    reply += "Connection: close\r\n";
    reply += "\r\n";
    reply += bSuccess ? "status=1&response1=true" : "status=0&response1=true";
    return reply;
}

std::optional<int> ButtonFromRequest(const QByteArray& request)
{
    // Exactly one blank line must separate head and body. A second "\r\n\r\n" inside the body
    // gives three parts, and the request is rejected.
    const QStringList parts = QString::fromLatin1(request).split(QStringLiteral("\r\n\r\n"), Qt::KeepEmptyParts);
    if (parts.size() != 2)
        return std::nullopt;
    const QStringList fields = parts[1].split(QLatin1Char('&'), Qt::KeepEmptyParts);
    if (fields.size() < 2)
        return std::nullopt;
    // The button is the value of the body's second field, whatever its key; for example "a=x&b=7"
    // yields 7.
    const QStringList pieces = fields[1].split(QLatin1Char('='), Qt::KeepEmptyParts);
    if (pieces.size() < 2 || pieces[1].isEmpty())
        return std::nullopt;
    bool bOk = false;
    const int iButton = pieces[1].toInt(&bOk, 10);
    // A value that is present but not a decimal number yields 0, not nullopt.
    return bOk ? iButton : 0;
}

// --- collecting a message ----------------------------------------------------------------------------------

struct HttpMessageCollector::Parser
{
    // The parser's data points at this struct and pOwner points at the collector, so the static
    // callbacks below can reach the collector's fields. Reset sets both again.
    http_parser parser{};
    http_parser_settings settings{};
    HttpMessageCollector* pOwner = nullptr;

    static HttpMessageCollector& Owner(http_parser* p) { return *static_cast<Parser*>(p->data)->pOwner; }
    static int OnBody(http_parser* p, const char* at, size_t length)
    {
        // A body may arrive in several pieces across Feed calls, and each piece is appended.
        Owner(p).m_body.append(at, static_cast<qsizetype>(length));
        return 0;
    }
    static int OnHeadersComplete(http_parser* p)
    {
        HttpMessageCollector& owner = Owner(p);
        owner.m_iStatus = static_cast<int>(p->status_code);
        // For http_parser, a request with neither chunked encoding nor Content-Length ends at its
        // blank line. This flag lets Feed take the bytes that follow as the body.
        owner.m_bBodyWithHead =
            owner.m_eKind == Kind::Request && (p->flags & (F_CHUNKED | F_CONTENTLENGTH)) == 0;
        return 0;
    }
    static int OnMessageComplete(http_parser* p)
    {
        // Feed tests this flag before the parser's error code, because pausing leaves that code
        // set to paused rather than OK.
        Owner(p).m_bMessageDone = true;
        // Stops at the message's end: what follows is the next message.
        http_parser_pause(p, 1);
        return 0;
    }
};

HttpMessageCollector::HttpMessageCollector(Kind eKind, int iMaxBytes)
    : m_eKind(eKind), m_iMaxBytes(iMaxBytes), m_pParser(std::make_unique<Parser>())
{
    Reset();
}

HttpMessageCollector::~HttpMessageCollector() = default;

void HttpMessageCollector::Reset()
{
    // Re-initialising also clears the pause left by OnMessageComplete, so the parser runs again
    // only after Reset.
    http_parser_init(&m_pParser->parser, m_eKind == Kind::Request ? HTTP_REQUEST : HTTP_RESPONSE);
    m_pParser->parser.data = m_pParser.get();
    m_pParser->pOwner = this;
    http_parser_settings_init(&m_pParser->settings);
    m_pParser->settings.on_body = &Parser::OnBody;
    m_pParser->settings.on_headers_complete = &Parser::OnHeadersComplete;
    m_pParser->settings.on_message_complete = &Parser::OnMessageComplete;
    m_eState = State::Incomplete;
    m_message.clear();
    m_body.clear();
    m_iStatus = 0;
    m_bMessageDone = false;
    m_bBodyWithHead = false;
}

HttpMessageCollector::State HttpMessageCollector::Feed(const char* data, size_t size)
{
    // Once the state is Complete, Malformed or TooLarge, further bytes are ignored until Reset. An
    // empty feed changes nothing.
    if (m_eState != State::Incomplete || size == 0)
        return m_eState;
    // Only what can still belong to a message within the limit is parsed.
    const size_t room = m_iMaxBytes > m_message.size() ? static_cast<size_t>(m_iMaxBytes - m_message.size()) : 0;
    // Example: a limit of 100 with 90 bytes already kept leaves room 10. A feed of 25 bytes then
    // parses at most 10, and ends TooLarge unless the message completes within them.
    const size_t take = std::min(size, room);
    // http_parser_execute returns fewer bytes than it was given when it pauses at a message's end
    // or stops on an error.
    const size_t parsed = take ? http_parser_execute(&m_pParser->parser, &m_pParser->settings, data, take) : 0;
    m_message.append(data, static_cast<qsizetype>(std::min(parsed, take)));
    // Only bytes in this same call count as the form. If the head's end was the last byte fed,
    // parsed equals size, no body is taken, and the next branch marks the message Complete.
    if (m_bMessageDone && m_bBodyWithHead && parsed < size)
    {
        // The parser ends such a request at its blank line; a panel sends
        // its form right behind it.
        m_body.append(data + parsed, static_cast<qsizetype>(take - parsed));
        m_message.append(data + parsed, static_cast<qsizetype>(take - parsed));
        // When the limit cut the feed, the form may be partial, so the state becomes TooLarge.
        m_eState = take < size ? State::TooLarge : State::Complete;
    }
    else if (m_bMessageDone)
        m_eState = State::Complete;
    else if (HTTP_PARSER_ERRNO(&m_pParser->parser) != HPE_OK)
        m_eState = State::Malformed;
    else if (take < size || m_message.size() >= m_iMaxBytes)
        m_eState = State::TooLarge;
    return m_eState;
}

HttpMessageCollector::State HttpMessageCollector::FeedEnd()
{
    if (m_eState != State::Incomplete)
        return m_eState;
    // A zero-length call tells http_parser that the stream has ended, which completes a response
    // whose body runs until the connection closes. A message still open after that is Malformed.
    http_parser_execute(&m_pParser->parser, &m_pParser->settings, nullptr, 0);
    m_eState = m_bMessageDone ? State::Complete : State::Malformed;
    return m_eState;
}

// --- reading a reply ---------------------------------------------------------------------------------------

std::optional<QByteArray> FormField(const QByteArray& body, const QByteArray& key)
{
    // Later fields with the same key overwrite earlier ones, so the last one wins. Fields without
    // '=' are skipped, and values are not percent-decoded. For "status=1&response1=true" and key
    // "status" the result is "1"; an absent key gives nullopt.
    std::optional<QByteArray> value;
    for (const QByteArray& field : body.split('&'))
    {
        const qsizetype eq = field.indexOf('=');
        if (eq < 0)
            continue;
        if (field.left(eq) == key)
            value = field.mid(eq + 1);
    }
    return value;
}
} // namespace httpremote
