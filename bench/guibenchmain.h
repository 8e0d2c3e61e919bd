#pragma once

#include "toolkitmessages.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>

// The benchmarks that draw through the tool need a toolkit application, on
// the offscreen platform unless the caller chose one.
inline int RunGuiBenchmarks(int argc, char** argv)
{
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    InstallToolkitMessageFilter();
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
