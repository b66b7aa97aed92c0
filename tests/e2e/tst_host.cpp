#include "instance/SingleInstance.h"
#include "support/Sandbox.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

// The built client on an X display, started a second time while it runs: the second start
// hands its arguments over and ends, the first keeps its one window as it was.
class TestHost : public QObject {
    Q_OBJECT

    tivora::test::Sandbox sandbox;
    QTemporaryDir profile;
    QProcess first;
    QString firstLog;

    QProcessEnvironment clientEnvironment(const QString &dataDir = {}) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("TIVORA_DATA_DIR", dataDir.isEmpty() ? profile.path() : dataDir);
        environment.insert("TIVORA_API_BASE_URL", sandbox.apiBaseUrl());
        environment.insert("QT_QPA_PLATFORM", "xcb");
        environment.insert("QT_LOGGING_RULES", "tivora.host*.debug=true");
        return environment;
    }

    // The exit code, or -1 when it did not end on its own within 20 s.
    int secondStart(const QStringList &arguments) const
    {
        QProcess second;
        second.setProcessEnvironment(clientEnvironment());
        second.start(TIVORA_CLIENT_PATH, arguments);
        if (!second.waitForFinished(20000)) {
            second.kill();
            second.waitForFinished();
            return -1;
        }
        return second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -1;
    }

    static QString x11(const QString &tool, const QStringList &arguments)
    {
        QProcess process;
        process.start(tool, arguments);
        process.waitForFinished(10000);
        return QString::fromLocal8Bit(process.readAllStandardOutput());
    }

    // The client's top-level windows (Qt's helper windows have no class), each as
    // "WxH+x+y  +absX+absY".
    static QStringList windows()
    {
        static const QRegularExpression line("\\(\"tivora\" \"Tivora\"\\)\\s+(\\S+\\s+\\S+)");
        QStringList found;
        for (const QString &entry : x11("xwininfo", {"-root", "-tree"}).split('\n')) {
            if (const QRegularExpressionMatch match = line.match(entry); match.hasMatch())
                found.append(match.captured(1));
        }
        return found;
    }

    static int windowCount() { return int(windows().size()); }

    // xwininfo walks the tree while windows are being mapped and may miss one, so a count
    // is trusted only when two reads 200 ms apart agree.
    static bool settlesAtWindowCount(int expected, int timeoutMs)
    {
        QDeadlineTimer deadline(timeoutMs);
        int previous = windowCount();
        while (!deadline.hasExpired()) {
            QTest::qWait(200);
            const int current = windowCount();
            if (current == expected && previous == expected)
                return true;
            previous = current;
        }
        return false;
    }

    static QSize windowSize()
    {
        const QRegularExpressionMatch match = QRegularExpression("^(\\d+)x(\\d+)").match(windows().value(0));
        return match.hasMatch() ? QSize(match.captured(1).toInt(), match.captured(2).toInt()) : QSize();
    }

    int linksDelivered(const QString &link = {}) const
    {
        return int(firstLog.count("deep link received: " + link));
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(qEnvironmentVariableIsSet("DISPLAY"), "runs on an X display (xvfb-run)");
        QVERIFY(sandbox.start());
        first.setProcessEnvironment(clientEnvironment());
        first.setProcessChannelMode(QProcess::MergedChannels);
        connect(&first, &QProcess::readyRead, this,
                [this] { firstLog += QString::fromLocal8Bit(first.readAll()); });
        first.start(TIVORA_CLIENT_PATH, {"tivora://events/first-start"});
        QTRY_VERIFY_WITH_TIMEOUT(firstLog.contains("taking hand-overs"), 30000);
        QVERIFY2(settlesAtWindowCount(1, 30000), qPrintable(windows().join(" | ")));
    }

    void cleanupTestCase()
    {
        first.terminate();
        QVERIFY(first.waitForFinished(10000));
    }

    void firstStartDeliversItsOwnLink() { QTRY_COMPARE(linksDelivered("tivora://events/first-start"), 1); }

    void windowSizeAndMinimum()
    {
        QTRY_COMPARE(windowSize(), QSize(1280, 840));
        // What the window manager is told; it keeps the window from getting smaller.
        QVERIFY(x11("xprop", {"-name", "Tivora", "WM_NORMAL_HINTS"})
                    .contains("program specified minimum size: 960 by 640"));
    }

    void windowIconAtEverySize()
    {
        // What the window manager and task bar are given (xprop cuts long properties short).
        const QString icon = x11("xprop", {"-len", "1000000", "-name", "Tivora", "_NET_WM_ICON"});
        for (const char *size : {"32 x 32", "128 x 128", "256 x 256"})
            QVERIFY2(icon.contains(QLatin1String("Icon (") + QLatin1String(size) + QLatin1Char(')')),
                     qPrintable(icon.left(200)));
    }

    // A first start that could not take later starts' links ends at once and gives the claim
    // up, rather than making every later start wait for it and fail.
    void firstStartThatCannotListenEnds()
    {
        QTemporaryDir otherProfile;
        tivora::SingleInstance probe(otherProfile.path());
        // Something that is no socket sits where the socket goes, and cannot be removed.
        QVERIFY(QDir().mkpath(probe.socketPath() + "/occupied"));
        const auto unblock = qScopeGuard([&probe] { QDir(probe.socketPath()).removeRecursively(); });
        const int windowsBefore = windowCount();

        QProcess blocked;
        blocked.setProcessEnvironment(clientEnvironment(otherProfile.path()));
        blocked.start(TIVORA_CLIENT_PATH, {"tivora://auth/apple?state=x"});
        QVERIFY2(blocked.waitForFinished(20000), "the client kept running without taking hand-overs");
        QCOMPARE(blocked.exitStatus(), QProcess::NormalExit);
        QVERIFY(blocked.exitCode() != 0);
        QVERIFY2(blocked.readAllStandardError().contains("cannot start"), "no message said why");
        QCOMPARE(windowCount(), windowsBefore);
        QVERIFY(probe.claim());
    }

    // Without a runtime folder the claim is made in a closed folder of our own; one that
    // others can enter ends the start with the reason, before any window or hand-over.
    void startWithoutRuntimeFolder()
    {
        QTemporaryDir cache;
        QTemporaryDir otherProfile;
        QProcessEnvironment environment = clientEnvironment(otherProfile.path());
        environment.remove("XDG_RUNTIME_DIR");
        environment.insert("XDG_CACHE_HOME", cache.path());
        const QString folder = cache.filePath("tivora-runtime");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                  QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                                  QFile::ExeOther));
        const int windowsBefore = windowCount();

        QProcess refused;
        refused.setProcessEnvironment(environment);
        refused.start(TIVORA_CLIENT_PATH, {"tivora://auth/apple?state=x"});
        QVERIFY2(refused.waitForFinished(20000), "the client started in a folder others can enter");
        QCOMPARE(refused.exitStatus(), QProcess::NormalExit);
        QVERIFY(refused.exitCode() != 0);
        const QByteArray why = refused.readAllStandardError();
        QVERIFY2(why.contains("cannot start") && why.contains("open to other users"), why.constData());
        QCOMPARE(windowCount(), windowsBefore);
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
                 QStringList());
    }

    void secondStartHandsOver_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("delivered");
        QTest::newRow("no arguments") << QStringList{} << QString();
        QTest::newRow("sign-in answer") << QStringList{"tivora://auth/apple?state=abc&id_token=x"}
                                        << "tivora://auth/apple (query: state, id_token)";
        QTest::newRow("another scheme") << QStringList{"https://x"} << QString();
        QTest::newRow("plain word") << QStringList{"word"} << QString();
    }

    void secondStartHandsOver()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, delivered);
        const QStringList before = windows();
        const int linksBefore = linksDelivered();

        QCOMPARE(secondStart(arguments), 0);
        if (delivered.isEmpty())
            QTest::qWait(500);
        else
            QTRY_COMPARE(linksDelivered(delivered), 1);
        QTest::qWait(200);
        QCOMPARE(linksDelivered(), linksBefore + (delivered.isEmpty() ? 0 : 1));
        QCOMPARE(windowCount(), 1);
        QCOMPARE(windows(), before);
        QCOMPARE(first.state(), QProcess::Running);
    }
};

QTEST_GUILESS_MAIN(TestHost)
#include "tst_host.moc"
