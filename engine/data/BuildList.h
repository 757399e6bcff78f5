#pragma once
// The build list: which scenes the game ships, in build-index order. Read from assets/build.json:
//   {"scenes": ["scenes/street.json", "scenes/roof.json"]}
// A scene's name is its file name without the extension.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct BuildScene {
    std::string name; // "street"
    std::string path; // "scenes/street.json", relative to the assets folder
};

class BuildList {
public:
    // Reads assets/build.json; false with a message naming the file and the JSON path.
    bool Load(std::string* error);
    const std::vector<BuildScene>& scenes() const { return m_scenes; }
    int IndexOfName(std::string_view name) const;
    int IndexOfPath(std::string_view path) const;

private:
    std::vector<BuildScene> m_scenes;
};

} // namespace engine
