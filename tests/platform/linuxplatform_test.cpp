#include "core/clientserviceinfo.h"
#include "platform/linux/linuxplatform.h"
#include "tests/platform/scopedvariable.h"
#include "tests/support/testfiles.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sys/wait.h>

TEST(LinuxPlatform, ProxyComesFromHttpProxyThenHTTP_PROXY)
{
    // Each row follows one with another value: a value left from the row before shows.
    const std::tuple<const char *, const char *, const char *, qint32, QByteArray> cases[] = {
        {"http://proxy.example:3128/", nullptr, "proxy.example", 3128, {}},
        {nullptr, "10.0.0.1:8080", "10.0.0.1", 8080, {}},
        {"HTTP://proxy.example/", nullptr, "proxy.example", 80, {}},
        {"lower:1", "upper:2", "lower", 1, {}},
        {"http://us%40er:pa%3Ass@word@[::1]:3128", nullptr, "::1", 3128, "us@er:pa:ss@word"},
        {"  http://solo@proxy.example  ", nullptr, "proxy.example", 80, "solo:"},
        {"", "upper:2", "upper", 2, {}},
        // Unusable: no proxy rather than a guess.
        {"proxy.example:port", nullptr, "", 0, {}},
        {"http://proxy.example:0", nullptr, "", 0, {}},
        {"http://proxy.example:65536", nullptr, "", 0, {}},
        {"socks5://proxy.example:1080", nullptr, "", 0, {}},
        {"http://user:pw@", nullptr, "", 0, {}},
        {"[::1:3128", nullptr, "", 0, {}},
        {nullptr, nullptr, "", 0, {}},
    };
    TClientServiceInfo info;
    for (const auto &[lower, upper, host, port, credentials] : cases) {
        const ScopedVariable lowerCase("http_proxy", lower), upperCase("HTTP_PROXY", upper);
        LinuxPlatform().LookupProxyAndBrowser(info);
        EXPECT_EQ(std::tuple(info.ProxyHost.toStdString(), info.ProxyPort, info.ProxyCredentials),
                  std::tuple(std::string(host), port, credentials))
            << lower << " / " << upper;
    }
}

TEST(LinuxPlatform, NoProxyListsComeFromno_proxyThenNO_PROXY)
{
    TClientServiceInfo info;
    {
        const ScopedVariable lower("no_proxy", " localhost,.example.com  10.0.0.0/8,,"),
            upper("NO_PROXY", "ignored");
        LinuxPlatform().LookupProxyAndBrowser(info);
        EXPECT_EQ(info.ProxyBypass,
                  QStringList({QStringLiteral("localhost"), QStringLiteral(".example.com"),
                               QStringLiteral("10.0.0.0/8")}));
    }
    const ScopedVariable lower("no_proxy", nullptr), upper("NO_PROXY", "*");
    LinuxPlatform().LookupProxyAndBrowser(info);
    EXPECT_EQ(info.ProxyBypass, QStringList{QStringLiteral("*")});
}

TEST(LinuxPlatform, AutostartEntryAndInstanceLockLiveInTheXdgDirectories)
{
    TestAppDir home;
    const ScopedVariable configHome("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
    const ScopedVariable runtimeDir("XDG_RUNTIME_DIR", QFile::encodeName(home.path()));
    const QString entry = QStringLiteral("autostart/marbello.desktop");
    TClientServiceInfo info;
    info.AutoRun = true;
    LinuxPlatform platform;
    for (const auto &[path, exec] : {std::pair{"/opt/marbello/marbello", "/opt/marbello/marbello"},
                                     {"/opt/my apps/marbello", "\"/opt/my apps/marbello\""}}) {
        info.ExecutablePath = QLatin1String(path);
        platform.UpdateAutoRunEntry(info);
        EXPECT_EQ(home.read(entry).toStdString(),
                  std::string("[Desktop Entry]\nType=Application\nName=Marbello XP\nExec=") + exec +
                      "\nX-GNOME-Autostart-enabled=true\n");
    }
    info.AutoRun = false;
    platform.UpdateAutoRunEntry(info);
    EXPECT_FALSE(home.exists(entry));

    const auto lock = platform.AcquireSingleInstance(QStringLiteral("ClientService"));
    EXPECT_TRUE(lock);
    EXPECT_FALSE(platform.AcquireSingleInstance(QStringLiteral("ClientService")));
}

TEST(LinuxPlatform, OpenUrlPassesTheAddressAsOneArgumentWithoutAShell)
{
    TestAppDir dir;
    TClientServiceInfo info;
    info.BrowserCommand = dir.file(QStringLiteral("browser"));
    dir.write(QStringLiteral("browser"),
              "#!/bin/sh\nprintf '%s:%s' \"$#\" \"$1\" > \"$(dirname \"$0\")/url\"\n");
    ASSERT_TRUE(QFile::setPermissions(info.BrowserCommand, QFile::ReadOwner | QFile::ExeOwner));
    const QString url = QStringLiteral("http://host/p?a=1&b=$(touch pwned);c `id` 'q'");
    LinuxPlatform().OpenURL(info, url);
    ASSERT_GT(::waitpid(-1, nullptr, 0), 0);
    EXPECT_EQ(QString::fromUtf8(dir.read(QStringLiteral("url"))), QStringLiteral("1:") + url);
    EXPECT_FALSE(QFile::exists(QStringLiteral("pwned")));
}
