#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char* argv[])
{
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A runtime folder of this test's own, inherited by every program it
    // starts: the single-instance lock lives there, so a Kestrun the user
    // is running, or another test suite, cannot take it from the test.
    QTemporaryDir runtimeDir(QDir::tempPath() + QStringLiteral("/orvane-runtime-XXXXXX"));
    if (runtimeDir.isValid())
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir.path()));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
