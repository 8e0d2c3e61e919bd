#include "samplescenes.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

// Writes every sample scene into the folder given, replacing what is there.
int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: scenegen FOLDER\n"
                             "Writes the sample scenes (tunnel.txt, corridor.txt, ...) into FOLDER.\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        std::fprintf(stderr, "scenegen: cannot create %s: %s\n", folder.string().c_str(),
                     ec.message().c_str());
        return 1;
    }
    for (const SampleScene& scene : SampleScenes()) {
        const std::filesystem::path file = folder / (scene.name + ".txt");
        const std::string text = SceneFileText(scene);
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.close();
        if (!out) {
            std::fprintf(stderr, "scenegen: cannot write %s\n", file.string().c_str());
            return 1;
        }
        std::printf("%s: %zu segments\n", file.string().c_str(), scene.segments.size());
    }
    return 0;
}
