#include "app/OptionPaths.h"

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace kestmoor {

namespace {
namespace fs = std::filesystem;

// A path that cannot even be looked at (a loop of links, a name too long for a path) is told as what it is,
// not as a file that is not there.
bool Unreachable(const std::string& path, const std::error_code& ec, std::string& error) {
    if (!ec || ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory) return false;
    error = path + ": cannot be read (" + ec.message() + ")";
    return true;
}

bool CheckReadable(const std::string& path, std::string& error) {
    std::error_code ec;
    fs::file_status st = fs::status(path, ec);
    if (Unreachable(path, ec, error)) return false;
    if (fs::is_directory(st)) {
        error = path + ": is a folder, not a file";
        return false;
    }
    if (!fs::exists(st)) {
        error = path + ": no such file";
        return false;
    }
    return true;
}

bool CheckWritable(const std::string& path, std::string& error) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        error = path + ": is a folder, not a file";
        return false;
    }
    fs::path folder = fs::path(path).parent_path();
    // A bare name such as "run.json" has an empty parent path, which is_directory would not find,
    // so the working folder stands in for it.
    if (folder.empty()) folder = ".";
    if (!fs::is_directory(folder, ec)) {
        error = path + ": no folder " + folder.string();
        return false;
    }
    if (::access(folder.c_str(), W_OK) != 0) {
        error = path + ": the folder " + folder.string() + " cannot be written to";
        return false;
    }
    return true;
}

// A build-list name ("testlevel") is never a path; anything with a folder in it or a file's extension is.
bool LooksLikePath(const std::string& scene) {
    return scene.find('/') != std::string::npos || fs::path(scene).has_extension();
}

bool SettleScene(std::string& scene, const std::string& assetsRoot, std::string& error) {
    if (scene.empty()) return true;
    std::error_code ec;
    if (fs::is_directory(scene, ec)) {
        error = scene + ": is a folder, not a scene file";
        return false;
    }
    if (!LooksLikePath(scene) || !fs::is_regular_file(scene, ec)) return true; // a name, or an assets path
    fs::path full = fs::weakly_canonical(fs::absolute(scene, ec), ec);
    if (ec) return true;
    fs::path rel = full.lexically_relative(fs::weakly_canonical(assetsRoot, ec));
    // With a root of /g/assets, /g/assets/a/b.scene becomes "a/b.scene", while /g/b.scene gives
    // "../b.scene" relative to the root and so keeps its absolute form.
    scene = !ec && !rel.empty() && *rel.begin() != ".." ? rel.generic_string() : full.string();
    return true;
}
} // namespace

bool CheckDataFolder(const std::string& dir, std::string& error) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (!ec && !fs::is_directory(dir, ec) && !ec) ec = std::make_error_code(std::errc::not_a_directory);
    if (!ec && ::access(dir.c_str(), W_OK) != 0) ec = std::error_code(errno, std::generic_category());
    if (!ec) return true;
    error = dir + ": the data folder cannot be written (" + ec.message() + ")";
    return false;
}

bool CheckOptionPaths(Options& o, const std::string& assetsRoot, std::string& error) {
    // An empty string means the option was not given, so it is skipped.
    for (const std::string* in : {&o.input, &o.replay})
        if (!in->empty() && !CheckReadable(*in, error)) return false;
    for (const std::string* out : {&o.record, &o.trace, &o.screenshot})
        if (!out->empty() && !CheckWritable(*out, error)) return false;
    return SettleScene(o.scene, assetsRoot, error);
}

} // namespace kestmoor
