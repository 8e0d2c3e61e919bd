#include "platform/appobject.h"
#include "tempdir.h"

#include <QLockFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

// Long enough for a start or an end on a loaded machine; each wait ends as
// soon as what it waits for has happened.
constexpr int kDeadlineMs = 60000;

// Runs copies of the real executable, each from a folder of its own, so that
// every copy has its own settings file beside it.
class KestrunProcess {
public:
    explicit KestrunProcess(const TempDir& dir)
    {
        const std::filesystem::path exe = dir.file(std::filesystem::path(KESTRUN_EXECUTABLE).filename().string());
        std::filesystem::copy_file(KESTRUN_EXECUTABLE, exe,
                                   std::filesystem::copy_options::overwrite_existing);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        m_process.setProcessEnvironment(env);
        m_process.setProgram(QString::fromStdString(exe.string()));
    }
    ~KestrunProcess()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(kDeadlineMs);
        }
    }

    QProcess& process() { return m_process; }

    bool start() { m_process.start(); return m_process.waitForStarted(kDeadlineMs); }

    // Starts the instance and waits until it holds the single-instance lock
    // (a lock left by a killed instance does not count).
    bool startAndHoldTheLock() { return start() && waitUntilHoldingTheLock(); }

    bool waitUntilHoldingTheLock()
    {
        const QLockFile lock(SingleInstance::lockPath());
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDeadlineMs);
        while (std::chrono::steady_clock::now() < deadline) {
            if (m_process.state() != QProcess::Running)
                return false;
            qint64 owner = 0;
            QString host;
            QString app;
            if (lock.getLockInfo(&owner, &host, &app) && owner == m_process.processId())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        return false;
    }

private:
    QProcess m_process;
};

TEST(SingleInstance, ASecondStartEndsAtOnceAndTouchesNoFile)
{
    TempDir firstDir;
    TempDir secondDir;
    KestrunProcess first(firstDir);
    ASSERT_TRUE(first.startAndHoldTheLock());

    KestrunProcess second(secondDir);
    ASSERT_TRUE(second.start());
    ASSERT_TRUE(second.process().waitForFinished(kDeadlineMs)) << "the second instance kept running";
    EXPECT_EQ(second.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.process().exitCode(), 0);
    EXPECT_FALSE(std::filesystem::exists(secondDir.file("Kestrun.ini")));
    EXPECT_EQ(first.process().state(), QProcess::Running);
}

TEST(SingleInstance, AKilledInstanceDoesNotKeepTheNextOneFromStarting)
{
    TempDir firstDir;
    TempDir nextDir;
    {
        KestrunProcess killed(firstDir);
        ASSERT_TRUE(killed.startAndHoldTheLock());
        killed.process().kill();
        ASSERT_TRUE(killed.process().waitForFinished(kDeadlineMs));
    }
    // The next one runs and takes the lock over: a second instance would have
    // ended at once instead.
    KestrunProcess next(nextDir);
    EXPECT_TRUE(next.startAndHoldTheLock()) << "the stale lock stopped the next start";
    EXPECT_FALSE(std::filesystem::exists(firstDir.file("Kestrun.ini")))
        << "a killed instance writes nothing";
}

// A log-off or shut-down ends what still runs with SIGTERM: the window
// unloads as by its close box and writes the settings (the file's 0.37 read
// as 0.35 shows that it was written anew), and the run ends normally.
TEST(SessionEnd, SigtermClosesTheWindowAndWritesTheSettings)
{
    TempDir dir;
    dir.write("Kestrun.ini", "0.37,45,1\r\n");
    KestrunProcess program(dir);
    ASSERT_TRUE(program.startAndHoldTheLock());
    program.process().terminate();
    ASSERT_TRUE(program.process().waitForFinished(kDeadlineMs)) << "SIGTERM did not end the run";
    EXPECT_EQ(program.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.process().exitCode(), 0);
    EXPECT_EQ(TempDir::read(dir.file("Kestrun.ini")), "0.35,45,1\r\n");
}

} // namespace
