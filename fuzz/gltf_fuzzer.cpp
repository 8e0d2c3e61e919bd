// Feeds arbitrary bytes to the world reader as glTF, its JSON and its .glb, and checks what
// every reader promises (worldcheck.h).

#include "worldcheck.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzReadModel(std::string_view(reinterpret_cast<const char*>(data), size), WorldFormat::Gltf);
    return 0;
}
