// Reading a model of 100,352 triangles in each format, beside its floor in
// the same run: for a text format, converting every number of the file with
// std::from_chars and nothing else; for a binary one, copying its bytes. The
// peak memory of a read beyond the file is counted at every allocation (this
// program replaces operator new), as bytes a segment. Each model is read for
// its lines alone, as a front end drawing wires reads it, and with the faces
// a solid drawing needs.

#include "countedheap.h"
#include "meshfiles.h"

#include "world/worldreader.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>


namespace {

constexpr int kSide = 224; // 2 · 224² = 100,352 triangles

struct Model {
    const char* name;
    WorldFormat format;
    bool text;
    std::string (*write)(const TriangleMesh&);
};

const Model kModels[] = {
    {"obj", WorldFormat::Obj, true, [](const TriangleMesh& m) { return ObjText(m); }},
    {"ply_text", WorldFormat::Ply, true, [](const TriangleMesh& m) { return PlyText(m); }},
    {"ply_binary", WorldFormat::Ply, false, [](const TriangleMesh& m) { return PlyBinary(m, false); }},
    {"stl_text", WorldFormat::Stl, true, [](const TriangleMesh& m) { return StlText(m); }},
    {"stl_binary", WorldFormat::Stl, false, [](const TriangleMesh& m) { return StlBinary(m); }},
    {"glb", WorldFormat::Gltf, false, [](const TriangleMesh& m) { return Glb(m); }},
};

const std::string& fileOf(int index)
{
    static std::vector<std::string> files;
    if (files.empty()) {
        const TriangleMesh sheet = RippledSheet(kSide);
        for (const Model& m : kModels)
            files.push_back(m.write(sheet));
    }
    return files[static_cast<std::size_t>(index)];
}

bool startsNumber(char c) { return (c >= '0' && c <= '9') || c == '-' || c == '.'; }

// Every number of the text converted, as a reader must at the least.
double convertEveryNumber(const std::string& text)
{
    double sum = 0;
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        if (!startsNumber(*p)) {
            ++p;
            continue;
        }
        double value = 0;
        const auto [next, error] = std::from_chars(p, end, value);
        if (error == std::errc())
            sum += value;
        p = next == p ? p + 1 : next;
        while (p < end && *p != ' ' && *p != '\n' && *p != '\t' && *p != '\r')
            ++p;
    }
    return sum;
}

void BM_ReadModel(benchmark::State& st)
{
    const int index = static_cast<int>(st.range(0));
    const Model& model = kModels[index];
    const std::string& file = fileOf(index);
    WorldLimits limits;
    limits.keepFaces = st.range(1) != 0;
    std::size_t segments = 0;
    long long peak = 0;
    {
        World w;
        const long long before = countedheap::InUse();
        countedheap::StartPeak();
        if (!ReadWorld(file, model.format, w, limits).ok())
            std::abort();
        peak = countedheap::Peak() - before;
        segments = w.segments.size();
    }
    for (auto _ : st) {
        World w;
        (void)ReadWorld(file, model.format, w, limits);
        benchmark::DoNotOptimize(w.segments.data());
    }
    st.SetLabel(std::string(model.name) + (limits.keepFaces ? ", with faces" : ", lines only"));
    st.counters["segments"] = static_cast<double>(segments);
    st.counters["file_MB"] = static_cast<double>(file.size()) / 1e6;
    st.counters["peak_B_per_segment"] = static_cast<double>(peak) / static_cast<double>(segments);
}

void BM_ReadFloor(benchmark::State& st)
{
    const int index = static_cast<int>(st.range(0));
    const Model& model = kModels[index];
    const std::string& file = fileOf(index);
    std::vector<char> copy(file.size());
    for (auto _ : st) {
        if (model.text) {
            benchmark::DoNotOptimize(convertEveryNumber(file));
        } else {
            std::memcpy(copy.data(), file.data(), file.size());
            benchmark::DoNotOptimize(copy.data());
            benchmark::ClobberMemory();
        }
    }
    st.SetLabel(std::string(model.name) + (model.text ? ": from_chars of every number" : ": copying the bytes"));
}

void everyModel(benchmark::internal::Benchmark* b)
{
    for (int i = 0; i < static_cast<int>(std::size(kModels)); ++i)
        b->Arg(i);
    b->Unit(benchmark::kMillisecond);
}

void everyModelWithAndWithoutFaces(benchmark::internal::Benchmark* b)
{
    for (int i = 0; i < static_cast<int>(std::size(kModels)); ++i)
        for (const int faces : {0, 1})
            b->Args({i, faces});
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_ReadModel)->Apply(everyModelWithAndWithoutFaces);
BENCHMARK(BM_ReadFloor)->Apply(everyModel);

} // namespace

BENCHMARK_MAIN();
