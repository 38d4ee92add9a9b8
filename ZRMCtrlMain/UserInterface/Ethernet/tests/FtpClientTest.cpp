// The FTP upload client: the remote names and addresses it reads, no login
// without settings, and uploads to a small FTP server of the test's own on
// 127.0.0.1 (passive mode, no TLS offered), with the password never logged.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "SocketTestSupport.h"
#include "ethernet/BFTPClient.h"
#include "platform/Log.h"

namespace
{
// A line-at-a-time FTP server: one control connection at a time, passive
// data connections, files kept in memory.
class FakeFtpServer
{
public:
    FakeFtpServer(std::string user, std::string password) : m_user(std::move(user)), m_password(std::move(password))
    {
        m_thread = std::thread([this] { Serve(); });
    }
    ~FakeFtpServer()
    {
        m_bStop = true;
        m_thread.join();
    }
    unsigned Port() const { return m_control.port; }
    std::vector<std::string> Commands()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_commands;
    }
    std::map<std::string, std::string> Files()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_files;
    }
    int Sessions() const { return m_iSessions.load(); }

private:
    void Serve()
    {
        while (!m_bStop)
        {
            pollfd p{m_control.fd, POLLIN, 0};
            if (::poll(&p, 1, 50) != 1)
                continue;
            const int fd = ::accept4(m_control.fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                continue;
            ++m_iSessions;
            Session(fd);
            ::close(fd);
        }
    }
    static void Reply(int fd, const std::string& text)
    {
        const std::string line = text + "\r\n";
        (void)::send(fd, line.data(), line.size(), MSG_NOSIGNAL);
    }
    // One line from the control connection; false when it ended.
    bool ReadLine(int fd, std::string* pLine)
    {
        pLine->clear();
        char c = 0;
        while (!m_bStop)
        {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 50) != 1)
                continue;
            if (::recv(fd, &c, 1, 0) != 1)
                return false;
            if (c == '\n')
                return true;
            if (c != '\r')
                *pLine += c;
        }
        return false;
    }
    void Session(int fd)
    {
        Reply(fd, "220 fake ftp");
        std::unique_ptr<Listener> data;
        bool bUserOk = false;
        std::string line;
        while (ReadLine(fd, &line))
        {
            const std::string verb = line.substr(0, line.find(' '));
            const std::string arg = line.find(' ') == std::string::npos ? "" : line.substr(line.find(' ') + 1);
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_commands.push_back(verb == "PASS" ? "PASS " + arg : line);
            }
            if (verb == "USER")
            {
                bUserOk = arg == m_user;
                Reply(fd, "331 password please");
            }
            else if (verb == "PASS")
                Reply(fd, bUserOk && arg == m_password ? "230 logged in" : "530 login incorrect");
            else if (verb == "PWD")
                Reply(fd, "257 \"/\"");
            else if (verb == "CWD" || verb == "TYPE")
                Reply(fd, verb == "CWD" ? "250 ok" : "200 ok");
            else if (verb == "EPSV")
            {
                data = std::make_unique<Listener>(1);
                Reply(fd, "229 Entering Extended Passive Mode (|||" + std::to_string(data->port) + "|)");
            }
            else if (verb == "STOR" && data)
            {
                Reply(fd, "150 go ahead");
                const int d = data->Accept();
                std::string bytes;
                char buffer[4096];
                ssize_t n = 0;
                while (d >= 0 && (n = ::recv(d, buffer, sizeof buffer, 0)) > 0)
                    bytes.append(buffer, static_cast<size_t>(n));
                if (d >= 0)
                    ::close(d);
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    m_files[arg] = bytes;
                }
                data.reset();
                Reply(fd, "226 stored");
            }
            else if (verb == "QUIT")
            {
                Reply(fd, "221 bye");
                return;
            }
            else
                Reply(fd, "502 not here");
        }
    }

    std::string m_user;
    std::string m_password;
    Listener m_control{4};
    std::atomic<bool> m_bStop{false};
    std::atomic<int> m_iSessions{0};
    std::mutex m_mutex;
    std::vector<std::string> m_commands;
    std::map<std::string, std::string> m_files;
    std::thread m_thread;
};

// The log's lines while it lives.
class LogLines
{
public:
    LogLines()
    {
        m_previous = SetLogSink([this](const LogLine& line) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_text += line.text + "\n";
        });
    }
    ~LogLines() { SetLogSink(m_previous); }
    std::string Text()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_text;
    }

private:
    LogSink m_previous;
    std::mutex m_mutex;
    std::string m_text;
};

class TempFile
{
public:
    TempFile(const std::string& name, const std::string& content)
    {
        std::string templ = (std::filesystem::temp_directory_path() / "ftpXXXXXX").string();
        EXPECT_NE(::mkdtemp(templ.data()), nullptr);
        m_dir = templ;
        path = (m_dir / name).string();
        std::ofstream(path, std::ios::binary) << content;
    }
    ~TempFile()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    std::filesystem::path m_dir;
    std::string path;
};

FtpClientSettings Login(const char* szUser, const char* szPassword)
{
    FtpClientSettings settings;
    settings.userName = QString::fromLatin1(szUser);
    settings.password = QString::fromLatin1(szPassword);
    settings.iConnectTimeoutMs = 2000;
    settings.iTransferTimeoutMs = 5000;
    return settings;
}

TEST(FtpClient, RemoteNamesKeepTheWholeSuffix)
{
    const struct
    {
        const char* szLocal;
        const char* szRemote;
    } cases[] = {{"/tmp/report.tar.gz", "report.tar.gz"}, {"/tmp/README", "README"}, {"/tmp/name.", "name"},
                 {"relative/a.b", "a.b"},                {".profile", ".profile"}};
    for (const auto& c : cases)
        EXPECT_EQ(BFTPClient::RemoteName(QString::fromLatin1(c.szLocal)).toStdString(), c.szRemote) << c.szLocal;
}

TEST(FtpClient, AddressesAndTheUrlsTheyGive)
{
    const struct
    {
        const char* szAddress;
        bool bValid;
        const char* szHost;
        int iPort;
        const char* szUser;
        const char* szPassword;
        const char* szUrl; // of "f.txt"
    } cases[] = {
        {"ftp://op%41@127.0.0.1:2121/dir", true, "127.0.0.1", 2121, "opA", "", "ftp://127.0.0.1:2121/%2Fdir/f.txt"},
        {"FTP://u:p%20w@127.0.0.2/", true, "127.0.0.2", 21, "u", "p w", "ftp://127.0.0.2:21/%2F/f.txt"},
        {"ftp://127.0.0.3", true, "127.0.0.3", 21, "set", "pw", "ftp://127.0.0.3:21/f.txt"},
        {"127.0.0.4", true, "127.0.0.4", 21, "set", "pw", "ftp://127.0.0.4:21/f.txt"},
        {"framehost", true, "framehost", 21, "set", "pw", "ftp://framehost:21/f.txt"},
        {"http://127.0.0.5/x", false, "", 0, "", "", ""},
        {"", false, "", 0, "", "", ""},
    };
    for (const auto& c : cases)
    {
        BFTPClient::Target target;
        ASSERT_EQ(BFTPClient::ReadAddress(QString::fromLatin1(c.szAddress), "set", "pw", &target), c.bValid)
            << c.szAddress;
        if (!c.bValid)
            continue;
        EXPECT_EQ(target.host.toStdString(), c.szHost) << c.szAddress;
        EXPECT_EQ(target.iPort, c.iPort) << c.szAddress;
        EXPECT_EQ(target.user.toStdString(), c.szUser) << c.szAddress;
        EXPECT_EQ(target.password.toStdString(), c.szPassword) << c.szAddress;
        EXPECT_EQ(BFTPClient::FileUrl(target, "f.txt"), c.szUrl) << c.szAddress;
    }
}

// No login is built in: without one nothing connects.
TEST(FtpClient, WithoutALoginNothingConnects)
{
    FakeFtpServer server("op", "secret");
    BFTPClient client(Login("", ""));
    client.Connect(QStringLiteral("127.0.0.1"));
    EXPECT_FALSE(client.IsConnected());
    client.Connect(QStringLiteral("ftp://127.0.0.1:%1/").arg(server.Port()));
    EXPECT_FALSE(client.IsConnected());
    EXPECT_EQ(server.Sessions(), 0);
    TempFile file("a.txt", "x");
    EXPECT_EQ(client.uploadFile(QString::fromStdString(file.path)), eERR_NOT_APPLICABLE);
}

TEST(FtpClient, UploadsIntoTheDirectoryTheAddressNamesAndNeverLogsThePassword)
{
    const std::vector<std::string> kIntoIncoming = {"CWD /", "CWD incoming"};
    FakeFtpServer server("op", "s3cr3t-pw");
    LogLines log;
    BFTPClient client(Login("op", "s3cr3t-pw"));
    client.Connect(QStringLiteral("ftp://127.0.0.1:%1/incoming").arg(server.Port()));
    ASSERT_TRUE(client.IsConnected()) << log.Text();
    TempFile file("report.tar.gz", std::string("binary\0\r\nbytes", 14));
    EXPECT_EQ(client.uploadFile(QString::fromStdString(file.path)), eERR_OK) << log.Text();
    EXPECT_EQ(server.Files()["report.tar.gz"], std::string("binary\0\r\nbytes", 14)) << "stored unchanged";
    const std::vector<std::string> commands = server.Commands();
    EXPECT_NE(std::find(commands.begin(), commands.end(), "USER op"), commands.end());
    // The directory from the root, one step at a time.
    const auto cwd = std::search(commands.begin(), commands.end(), kIntoIncoming.begin(), kIntoIncoming.end());
    EXPECT_NE(cwd, commands.end()) << testing::PrintToString(commands);
    EXPECT_NE(std::find(commands.begin(), commands.end(), "TYPE I"), commands.end()) << "binary mode";
    EXPECT_NE(std::find_if(commands.begin(), commands.end(), [](const std::string& c) { return c.rfind("AUTH", 0) == 0; }),
              commands.end())
        << "TLS asked for first";
    EXPECT_EQ(log.Text().find("s3cr3t-pw"), std::string::npos);

    EXPECT_EQ(client.uploadFile(QString::fromStdString(file.path + ".missing")), eERR_NOT_FOUND);
}

TEST(FtpClient, AWrongLoginLeavesNoConnection)
{
    FakeFtpServer server("op", "right");
    LogLines log;
    BFTPClient client(Login("op", "wrong"));
    client.Connect(QStringLiteral("ftp://127.0.0.1:%1/").arg(server.Port()));
    EXPECT_FALSE(client.IsConnected());
    EXPECT_NE(log.Text().find("Login error"), std::string::npos) << log.Text();
    EXPECT_EQ(log.Text().find("wrong"), std::string::npos);
    TempFile file("a.txt", "x");
    EXPECT_EQ(client.uploadFile(QString::fromStdString(file.path)), eERR_NOT_APPLICABLE);
    EXPECT_TRUE(server.Files().empty());

    // Nothing listens on a port just freed: unable to connect.
    unsigned uiFree = 0;
    {
        Listener l;
        uiFree = l.port;
    }
    client.Connect(QStringLiteral("ftp://127.0.0.1:%1/").arg(uiFree));
    EXPECT_FALSE(client.IsConnected());
    EXPECT_NE(log.Text().find("Unable to connect to the FTP server"), std::string::npos) << log.Text();
}
} // namespace
