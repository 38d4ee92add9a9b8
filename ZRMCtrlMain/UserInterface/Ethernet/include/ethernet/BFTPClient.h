// Uploads local files to an FTP server (libcurl): Connect names the server
// and logs in, uploadFile stores one file under its own name in the
// server's current directory (or the directory the address names).
//
// No login is built in: the user name and password come from the caller's
// settings, and without them (and without a user in the address) nothing
// connects. The password is never logged. TLS is used when the server
// offers it (AUTH TLS), with the server's certificate checked; a server
// without TLS is spoken to in the clear.
//
// Each operation runs to its end on the calling thread, within the
// settings' time limits; the object has no lock.
#pragma once

#include <QString>

#include <memory>
#include <string>

#include "base/SysErrors.h"

struct FtpClientSettings
{
    QString userName;
    QString password;
    int iConnectTimeoutMs = 10000;
    // The longest a whole transfer (or the log-in check) may take.
    int iTransferTimeoutMs = 120000;
};

class BFTPClient
{
public:
    explicit BFTPClient(FtpClientSettings settings);
    ~BFTPClient();
    BFTPClient(const BFTPClient&) = delete;
    BFTPClient& operator=(const BFTPClient&) = delete;

    // A host name or dotted address (port 21, the settings' login), or an
    // ftp URL: its host, its port (21 when it has none), its user name
    // (percent-decoded) and password when it has a user name, and its path
    // as the directory to change to. Logs in at once: "Connected", or
    // "Unable to connect to the FTP server" / "Login error = %s" and no
    // connection. Without any login nothing is tried.
    void Connect(const QString& qFrameAddress);
    // Stores the file under its remote name: 0; -9993 when it does not
    // exist, -9999 when it cannot be read or the put failed ("Put error =
    // %s"), -9998 without a connection.
    tag_eSysErrors uploadFile(const QString& fileName);
    void Disconnect();
    bool IsConnected() const { return m_bConnected; }

    // The name a local file is stored under: its base name up to the first
    // dot, then "." and everything after that dot unless that is empty.
    static QString RemoteName(const QString& fileName);

    // Where Connect points, as it reads an address.
    struct Target
    {
        QString host;
        int iPort = 21;
        QString user;
        QString password;
        QString directory; // empty: the login directory
    };
    // False when the address names no host.
    static bool ReadAddress(const QString& qFrameAddress, const QString& defaultUser,
                            const QString& defaultPassword, Target* pTarget);
    // The URL libcurl is given for a file in the target's directory.
    static std::string FileUrl(const Target& target, const QString& remoteName);

private:
    // One libcurl transfer; false with the error text.
    bool Perform(const std::string& url, FILE* pUpload, std::string* pError);

    FtpClientSettings m_settings;
    Target m_target;
    bool m_bConnected = false;
};
