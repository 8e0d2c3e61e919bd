/*
 * Command-line generator that writes the built-in sample scenes as .txt files, or the sample
 * worlds as .obj files, into a folder it creates if needed. The exit code is 0 on success, 1 when
 * the folder or a file can't be written and 2 for wrong arguments.
 */
#include "samplescenes.h"
#include "sampleworlds.h"

#include "io/filereplacer.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

bool writeFile(const std::filesystem::path& file, const std::string& text)
{
    // Only system errors become a message and false; the std::logic_error a sample builder may
    // throw passes through.
    try {
        WriteFileReplacing(file, text);
        return true;
    } catch (const std::system_error& error) {
        std::fprintf(stderr, "scenegen: %s\n", error.what());
        return false;
    }
}

} // namespace

// Writes every sample scene (or, with --worlds, every sample world) into the
// folder given, replacing what is there.
int main(int argc, char* argv[])
{
    // Tested only when there are exactly two arguments, so argv[1] exists and the folder is the
    // last argument in both forms.
    const bool worlds = argc == 3 && std::string(argv[1]) == "--worlds";
    if (argc != 2 && !worlds) {
        std::fprintf(stderr, "usage: scenegen FOLDER\n"
                             "       scenegen --worlds FOLDER\n"
                             "Writes the sample scenes (tunnel.txt, corridor.txt, ...) or the sample\n"
                             "worlds (city.obj, ...) into FOLDER.\n");
        return 2;
    }
    const std::filesystem::path folder = argv[argc - 1];
    std::error_code ec;
    // A folder that already exists is not an error here.
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        std::fprintf(stderr, "scenegen: cannot create %s: %s\n", folder.string().c_str(),
                     ec.message().c_str());
        return 1;
    }
    if (worlds) {
        for (const SampleWorld& world : SampleWorlds()) {
            // The first failure ends the run, and files written before it stay in place.
            if (!writeFile(folder / (world.name + ".obj"), ObjFileText(world)))
                return 1;
            std::printf("%s.obj: %zu vertices\n", world.name.c_str(), world.vertices.size());
        }
        return 0;
    }
    for (const SampleScene& scene : SampleScenes()) {
        const std::filesystem::path file = folder / (scene.name + ".txt");
        if (!writeFile(file, SceneFileText(scene)))
            return 1;
        std::printf("%s: %zu segments\n", file.string().c_str(), scene.segments.size());
    }
    return 0;
}
