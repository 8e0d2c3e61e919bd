#include "samplescenes.h"

#include "io/filereplacer.h"

#include <cstdio>
#include <filesystem>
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
        try {
            WriteFileReplacing(file, text);
        } catch (const std::system_error& error) {
            std::fprintf(stderr, "scenegen: %s\n", error.what());
            return 1;
        }
        std::printf("%s: %zu segments\n", file.string().c_str(), scene.segments.size());
    }
    return 0;
}
