/*
 * Uploads files to an FTP server through libcurl's easy interface. Connect reads the frame address
 * into a Target (host, port, login, directory), tries the login with a request that moves no file,
 * and only then sets the connected flag. uploadFile then sends one file per call to the stored
 * Target. Each Perform makes and cleans up its own curl handle, so no control connection outlives
 * a call, and Disconnect only clears the flag.
 */
#include "ethernet/BFTPClient.h"

#include <QFileInfo>
#include <QUrl>

#include <cstdio>
#include <mutex>

#include <curl/curl.h>

#include "platform/Log.h"

namespace
{
void InitialiseCurlOnce()
{
    // curl_global_init has to run once per process before any handle exists; the once flag makes
    // every client share that one call.
    static std::once_flag s_once;
    std::call_once(s_once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

size_t DiscardBody(char*, size_t size, size_t count, void*)
{
    // Returning the full size tells libcurl the bytes were taken; whatever the server sends back,
    // such as a listing, is dropped.
    return size * count;
}
} // namespace

BFTPClient::BFTPClient(FtpClientSettings settings) : m_settings(std::move(settings))
{
    InitialiseCurlOnce();
}

BFTPClient::~BFTPClient()
{
    Disconnect();
}

bool BFTPClient::ReadAddress(const QString& qFrameAddress, const QString& defaultUser, const QString& defaultPassword,
                             Target* pTarget)
{
    Target target;
    const QUrl url(qFrameAddress, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().toLower() != QLatin1String("ftp"))
    {
        target.host = qFrameAddress.trimmed();
        target.user = defaultUser;
        target.password = defaultPassword;
    }
    else
    {
        target.host = url.host();
        target.iPort = url.port(21);
        // A login in the URL replaces both defaults, and without one both defaults apply, so a
        // URL's user is never paired with the default password.
        if (!url.userName().isEmpty())
        {
            target.user = QUrl::fromPercentEncoding(url.userName(QUrl::FullyEncoded).toLatin1());
            target.password = url.password();
        }
        else
        {
            target.user = defaultUser;
            target.password = defaultPassword;
        }
        target.directory = url.path();
    }
    // An empty host, or one holding a slash or a blank, is refused and *pTarget is left as it was.
    if (target.host.isEmpty() || target.host.contains(QLatin1Char('/')) || target.host.contains(QLatin1Char(' ')))
        return false;
    *pTarget = target;
    return true;
}

std::string BFTPClient::FileUrl(const Target& target, const QString& remoteName)
{
    // A directory is changed to as written: an absolute one starts at the
    // root ("%2F"), a relative one at the login directory.
    QByteArray url = "ftp://" + QUrl::toAce(target.host) + ":" + QByteArray::number(target.iPort) + "/";
    if (!target.directory.isEmpty())
    {
        QString dir = target.directory;
        if (!dir.endsWith(QLatin1Char('/')))
            dir += QLatin1Char('/');
        if (dir.startsWith(QLatin1Char('/')))
        {
            // The root, then the rest of the path below it.
            dir.remove(0, 1);
            url += dir.isEmpty() ? QByteArray("%2F/") : QByteArray("%2F");
        }
        url += QUrl::toPercentEncoding(dir, "/");
    }
    url += QUrl::toPercentEncoding(remoteName);
    return url.toStdString();
}

QString BFTPClient::RemoteName(const QString& fileName)
{
    // Only the file's own name is kept: "/tmp/run.log.gz" becomes "run.log.gz", since baseName
    // stops at the first dot and completeSuffix holds the rest.
    const QFileInfo info(fileName);
    const QString base = info.baseName();
    const QString suffix = info.completeSuffix();
    return suffix.isEmpty() ? base : base + QLatin1Char('.') + suffix;
}

void BFTPClient::Connect(const QString& qFrameAddress)
{
    // Any earlier state is dropped first, so a failed attempt leaves the client not connected.
    Disconnect();
    DebugPrintf("Attempt to connect to %s\r\n", qFrameAddress.toLatin1().constData());
    Target target;
    if (!ReadAddress(qFrameAddress, m_settings.userName, m_settings.password, &target))
    {
        ErrorPrintf("FTP: %s names no server", qFrameAddress.toLatin1().constData());
        return;
    }
    if (target.user.isEmpty())
    {
        ErrorPrintf("FTP: no login set: not connecting");
        return;
    }
    m_target = target;
    std::string error;
    // m_target is stored even when this probe fails, but m_bConnected stays false, so uploadFile
    // refuses until a Connect succeeds.
    if (!Perform(FileUrl(m_target, QString()), nullptr, &error))
        return;
    DebugPrintf("Connected");
    m_bConnected = true;
}

tag_eSysErrors BFTPClient::uploadFile(const QString& fileName)
{
    const QByteArray path = fileName.toLocal8Bit();
    // Checks run in this order: the file exists, it opens, the client is connected; each failure
    // has its own code and the file is never left open.
    if (!QFileInfo::exists(fileName))
    {
        ErrorPrintf("FTP: File %s does not exist", path.constData());
        return eERR_NOT_FOUND;
    }
    FILE* pFile = std::fopen(path.constData(), "rb");
    if (!pFile)
    {
        ErrorPrintf("FTP: File %s does not exist", path.constData());
        return eERR_FAILED;
    }
    if (!m_bConnected)
    {
        std::fclose(pFile);
        ErrorPrintf("FTP: not connected: %s not sent", path.constData());
        return eERR_NOT_APPLICABLE;
    }
    std::string error;
    const bool bSent = Perform(FileUrl(m_target, RemoteName(fileName)), pFile, &error);
    std::fclose(pFile);
    if (!bSent)
    {
        ErrorPrintf("Put error = %s\n", error.c_str());
        return eERR_FAILED;
    }
    return eERR_OK;
}

void BFTPClient::Disconnect()
{
    m_bConnected = false;
}

bool BFTPClient::Perform(const std::string& url, FILE* pUpload, std::string* pError)
{
    CURL* pCurl = curl_easy_init();
    if (!pCurl)
    {
        *pError = "no transfer handle";
        return false;
    }
    char szError[CURL_ERROR_SIZE] = {};
    const QByteArray user = m_target.user.toUtf8();
    const QByteArray password = m_target.password.toUtf8();
    curl_easy_setopt(pCurl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(pCurl, CURLOPT_ERRORBUFFER, szError);
    curl_easy_setopt(pCurl, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(pCurl, CURLOPT_PASSWORD, password.constData());
    // TLS is used when the server offers it and plain FTP otherwise; only ftp URLs are followed,
    // proxies from the environment are ignored, and NOSIGNAL keeps timeouts from raising signals
    // in this thread.
    curl_easy_setopt(pCurl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
    curl_easy_setopt(pCurl, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(pCurl, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(pCurl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(pCurl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(m_settings.iConnectTimeoutMs));
    curl_easy_setopt(pCurl, CURLOPT_TIMEOUT_MS, static_cast<long>(m_settings.iTransferTimeoutMs));
    curl_easy_setopt(pCurl, CURLOPT_WRITEFUNCTION, &DiscardBody);
    curl_easy_setopt(pCurl, CURLOPT_TRANSFERTEXT, 0L);
    if (pUpload)
    {
        curl_easy_setopt(pCurl, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(pCurl, CURLOPT_READDATA, pUpload);
    }
    else
    {
        // The log-in and the change of directory, no transfer.
        curl_easy_setopt(pCurl, CURLOPT_NOBODY, 1L);
    }
    const CURLcode eResult = curl_easy_perform(pCurl);
    curl_easy_cleanup(pCurl);
    if (eResult == CURLE_OK)
        return true;
    *pError = szError[0] ? szError : curl_easy_strerror(eResult);
    // Only the login probe logs here, telling a server that cannot be reached from a refused
    // login; upload failures are logged by uploadFile.
    if (!pUpload)
    {
        if (eResult == CURLE_COULDNT_CONNECT || eResult == CURLE_COULDNT_RESOLVE_HOST ||
            eResult == CURLE_OPERATION_TIMEDOUT || eResult == CURLE_FTP_WEIRD_SERVER_REPLY)
            ErrorPrintf("Unable to connect to the FTP server");
        else
            ErrorPrintf("Login error = %s\n", pError->c_str());
    }
    return false;
}
