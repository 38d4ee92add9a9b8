// The bytes of the HTTP protocol between the controller and its remote
// button panels, with no socket: the requests the controller sends to a
// panel ("POST /rpc" with a form body), the short replies it gives a
// panel's button press, the collection of a panel's request until its head
// and its "Content-Length" body are whole (http-parser), the reading of a
// button press out of a request, the collection of a panel's reply and the
// reading of one field of its form body.
//
// Buttons are numbered 1 to 12; the form values the controller writes are
// percent-encoded where a character would change the form's fields ("%",
// "&", "=", "+"); everything else, blanks included, goes out as it is.
#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

namespace httpremote
{
// --- what the controller sends to a panel -----------------------------------------------------------------

// The fixed head of every request: "POST /rpc HTTP/1.1", "Accept: */*",
// "Content-Type: application/x-www-form-urlencoded", "Cache-Control:
// no-cache", "User-Agent: Tavo Software HTTP Retriever 1.0", each with CR LF.
const QByteArray& RpcHeader();

// The whole request: the fixed head, "Host: <host>", "Content-Length: <n>",
// an empty line, then the body.
QByteArray PanelRequest(const QString& host, const QByteArray& body);

// A form value: "%", "&", "=" and "+" percent-encoded, the rest as 8-bit text.
QByteArray FormValue(const QString& value);

// The request bodies.
QByteArray SetButtonTextBody(int iButton, const QString& color, const QString& text);
QByteArray SetBacklightBody(int iButton, const QString& color);
QByteArray SetButtonGroupBody();
QByteArray HeartBeatBody(int iTimeoutSeconds);
QByteArray SetMasterIpBody(const QString& paddedMaster);
QByteArray GetMasterControllerIpBody();

// The panel's form of a master address: a last group of one digit gets two
// zeros in front ("10.0.0.5" -> "10.0.0.005"), an empty last group becomes
// "0"; a last group of two or more digits stays as it is.
QString PadMasterAddress(const QString& address);

// --- the controller's replies to a button press ------------------------------------------------------------

// "HTTP/1.1 200 OK" or "HTTP/1.1 400 Bad Request", the fixed fields with
// "Host:<local address>", and the 23-byte body "status=1&response1=true"
// (success) or "status=0&response1=true".
QByteArray ButtonPressReply(bool bSuccess, const QString& localAddress);

// The button a request names: its text split at "\r\n\r\n" must give a head
// and a body, the body split at "&" at least two fields, and the second
// field's text between its first and second "=" is the button (not a
// decimal number: 0). None when any of these is missing or the button text
// is empty.
std::optional<int> ButtonFromRequest(const QByteArray& request);

// --- collecting a message ---------------------------------------------------------------------------------

// Collects one HTTP message from the bytes of a connection as they arrive,
// until its head and its body ("Content-Length"; a reply without one ends
// with the connection) are whole. A request with neither "Content-Length"
// nor a chunked body is whole at its blank line, and its body is what came
// with the head, in the same piece. Bounded: a message longer than the
// limit is refused.
class HttpMessageCollector
{
public:
    enum class Kind
    {
        Request,
        Response,
    };
    enum class State
    {
        Incomplete,
        Complete,
        TooLarge,
        Malformed,
    };

    HttpMessageCollector(Kind eKind, int iMaxBytes);
    ~HttpMessageCollector();
    HttpMessageCollector(const HttpMessageCollector&) = delete;
    HttpMessageCollector& operator=(const HttpMessageCollector&) = delete;

    // Takes the next bytes of the connection. Once complete (or refused)
    // further bytes are not taken until Reset.
    State Feed(const char* data, size_t size);
    State Feed(const QByteArray& bytes) { return Feed(bytes.constData(), static_cast<size_t>(bytes.size())); }
    // The connection ended: a reply that runs to the end is complete then.
    State FeedEnd();
    State GetState() const { return m_eState; }
    // The whole message as it arrived (head and body), once complete; for a
    // request with a length, the bytes after it (the next request's) are
    // not in it.
    const QByteArray& Message() const { return m_message; }
    const QByteArray& Body() const { return m_body; }
    // A request whose head gives no length: its body is what came with the
    // head, so where its bytes were cut decides it.
    bool BodyCameWithHead() const { return m_bBodyWithHead; }
    // A reply's status code (0 before its status line).
    int StatusCode() const { return m_iStatus; }
    // Ready for the next message; bytes that followed the last one are lost.
    void Reset();

    // http-parser's callbacks.
    struct Parser;

private:
    friend struct Parser;
    Kind m_eKind;
    int m_iMaxBytes;
    State m_eState = State::Incomplete;
    std::unique_ptr<Parser> m_pParser;
    QByteArray m_message;
    QByteArray m_body;
    int m_iStatus = 0;
    bool m_bMessageDone = false;
    // A request whose head gives no length for its body.
    bool m_bBodyWithHead = false;
};

// --- reading a panel's reply -----------------------------------------------------------------------------

// The value of the last field of a form body ("a=1&response1=10.0.0.1")
// whose name equals key exactly; none when no field has that name.
std::optional<QByteArray> FormField(const QByteArray& body, const QByteArray& key);
} // namespace httpremote
