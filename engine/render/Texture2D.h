#pragma once
// A single-channel image kept in memory for the GPU to sample, such as the font atlas the UI builds. Whoever
// owns it fills `pixels` and bumps `version` after a change; the renderer uploads it again when the version
// it last uploaded differs.
#include <cstdint>
#include <vector>

namespace engine {

struct Texture2D {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels; // width * height bytes, rows bottom to top
    std::uint32_t version = 0;
};

} // namespace engine
