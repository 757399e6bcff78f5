#include "engine/runtime/PlayerPrefs.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <system_error>
#include <vector>

#include "engine/data/JsonFile.h"
#include "engine/scene/Debug.h"

namespace engine {

namespace {

// Ordered so the file reads version first and members written by other builds keep their place.
using Json = nlohmann::ordered_json;

constexpr int k_formatVersion = 1;
constexpr const char* k_fileName = "settings.json";
// Each write goes through a temporary file of its own beside the settings file, settings.json.tmp-<pid>-<n>:
// several games on one folder never write into, remove or rename each other's.
constexpr const char* k_tempSuffix = ".tmp";
// A name already taken (a process of the same id on another machine sharing the folder) tries the next one.
constexpr int k_maxTempAttempts = 100;
// A temporary file this old was left by a write that never finished (a crash, a power cut between writing and
// renaming it); a write holds its own for milliseconds.
constexpr std::time_t k_abandonedTempSeconds = 10 * 60;
constexpr const char* k_damagedInfix = ".damaged-";
// Damaged files set aside within the same second get -1, -2, ...; past this something else is wrong.
constexpr int k_maxAsideAttempts = 1000;

enum class LoadState {
    Unloaded,
    Loaded,
    // The file exists but this session must not replace it (unreadable, newer format, could not be set
    // aside): values live in memory only.
    ReadOnly,
};

struct State {
    std::mutex m_mutex;
    std::optional<std::string> m_directory;
    LoadState m_load = LoadState::Unloaded;
    std::string m_readOnlyReason;
    std::map<std::string, int> m_ints;
    // Top-level members this build does not use; written back unchanged so nothing is lost on rewrite.
    Json m_extra = Json::object();
    void (*m_beforeRename)() = nullptr;
    void (*m_saved)() = nullptr;
    std::uint64_t m_writes = 0; // numbers this process's temporary files
};

State& Prefs() {
    static State state;
    return state;
}

std::string OsError(int err) {
    return std::error_code(err, std::generic_category()).message();
}

std::string DefaultDirectory() {
    // A relative XDG_DATA_HOME is ignored, as XDG asks: it would depend on where the game was started from.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/kestmoor";
    const char* home = std::getenv("HOME");
    if (home && home[0] != '\0') return std::string(home) + "/.local/share/kestmoor";
    return "./kestmoor-data";
}

const std::string& DirectoryOf(State& s) {
    if (!s.m_directory) s.m_directory = DefaultDirectory();
    return *s.m_directory;
}

std::string FilePathOf(State& s) {
    return (std::filesystem::path(DirectoryOf(s)) / k_fileName).string();
}

void DropCache(State& s) {
    s.m_load = LoadState::Unloaded;
    s.m_readOnlyReason.clear();
    s.m_ints.clear();
    s.m_extra = Json::object();
}

bool IsValidUtf8(const std::string& text) {
    try {
        (void)Json(text).dump();
        return true;
    } catch (const Json::exception&) {
        return false;
    }
}

// Returns 0 or the errno of the failing call.
int ReadWholeFile(const std::string& path, std::string& out) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    out.clear();
    char buffer[4096];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            out.append(buffer, size_t(n));
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            int err = errno;
            ::close(fd);
            return err;
        }
    }
    ::close(fd);
    return 0;
}

int WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        done += size_t(n);
    }
    return 0;
}

// Makes a finished rename in the folder durable; without it a power cut can bring back the old entry.
int SyncDirectory(const std::string& dir) {
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    int err = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    // Some filesystems cannot sync a folder at all; that is not a failure of this write.
    return err == EINVAL ? 0 : err;
}

// Like rename() but never replaces an existing file, so one damaged copy cannot overwrite another.
int RenameNoReplace(const std::string& from, const std::string& to) {
#ifdef __EMSCRIPTEN__
    // The browser's file system has no renameat2 and no hard links; it is the page's own memory, used by
    // this one thread, so nothing can take the name between the look and the rename.
    struct stat st {};
    if (::lstat(to.c_str(), &st) == 0) return EEXIST;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
#else
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // The filesystem lacks the flag; a hard link refuses an existing name just the same.
    if (::link(from.c_str(), to.c_str()) != 0) return errno;
    ::unlink(from.c_str());
    return 0;
#endif
}

std::string QuotedKey(const std::string& key) {
    return Json(key).dump();
}

// Empty when the value fits an int (stored in out), else what is wrong with it.
std::string ToInt(const Json& value, int& out) {
    if (value.is_number_unsigned()) {
        std::uint64_t u = value.get<std::uint64_t>();
        if (u > std::uint64_t(INT_MAX)) return "is outside the int range";
        out = int(u);
        return {};
    }
    if (value.is_number_integer()) {
        std::int64_t i = value.get<std::int64_t>();
        if (i < INT_MIN || i > INT_MAX) return "is outside the int range";
        out = int(i);
        return {};
    }
    return "is not an integer";
}

// Adds a member the object does not have yet, in constant time: the ordered object's own insert searches
// every earlier key, which makes a file of many keys quadratic to load and to save.
void AppendMember(Json& object, const std::string& key, Json value) {
    static_cast<Json::object_t::Container&>(*object.get_ptr<Json::object_t*>())
        .emplace_back(key, std::move(value));
}

struct ParsedFile {
    int version = 0;
    std::map<std::string, int> ints;
    Json extra = Json::object();
    // What is wrong with each entry left out of `ints`, or with the "ints" section as a whole.
    std::vector<std::string> dropped;
};

// Empty when the text is a settings file: an object with a known "version" and an "ints" member. Its
// entries that do not hold an int (and the section itself when it is not an object) are left out and listed
// in out.dropped; every good entry is read. A file from a newer format is taken as it is (out.version
// tells). Otherwise what is wrong with the file, which is then not used at all.
std::string ReadSettings(Json& doc, ParsedFile& out) {
    if (!doc.is_object()) return "the top level is not an object";

    auto version = doc.find("version");
    if (version == doc.end() || !version->is_number_integer())
        return "\"version\" is missing or not an integer";
    if (version->is_number_unsigned() ? version->get<std::uint64_t>() > std::uint64_t(k_formatVersion)
                                      : version->get<std::int64_t>() > k_formatVersion) {
        out.version = k_formatVersion + 1;
        return {};
    }
    if (version->get<std::int64_t>() < 1) return "\"version\" is not a known format";
    out.version = k_formatVersion;

    auto ints = doc.find("ints");
    if (ints == doc.end()) return "\"ints\" is missing";
    if (ints->is_object()) {
        for (const auto& [key, value] : ints->items()) {
            int number = 0;
            std::string problem = ToInt(value, number);
            if (problem.empty()) {
                out.ints.emplace(key, number);
            } else {
                out.dropped.push_back("the value of " + QuotedKey(key) + " " + problem);
            }
        }
    } else {
        out.dropped.push_back("\"ints\" is not an object");
    }
    for (auto& [key, value] : doc.items()) {
        if (key != "version" && key != "ints") AppendMember(out.extra, key, std::move(value));
    }
    return {};
}

// Empty when the text is a settings file this build understands, or one from a newer format (out.version
// tells); otherwise what is wrong with it. A repeated key, which would silently keep only one of its values,
// is refused by the parse.
std::string ParseSettings(const std::string& text, ParsedFile& out) {
    Json doc;
    std::string problem;
    if (!ParseJsonText(text, doc, problem)) return problem;
    RunJsonReader(
        [&] {
            problem = ReadSettings(doc, out);
            return problem.empty();
        },
        problem);
    return problem;
}

void EnterReadOnly(State& s, std::string reason) {
    s.m_load = LoadState::ReadOnly;
    s.m_readOnlyReason = std::move(reason);
}

std::string LocalTimestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// Moves a damaged settings file out of the way so the player's data stays on disk for a later look. `problem`
// says what is wrong with it and `outcome` how this session goes on once it is aside. True when it was moved;
// otherwise the file is left in place and this session writes nothing.
bool SetAside(State& s, const std::string& path, const std::string& problem, const std::string& outcome) {
    const std::string base = path + k_damagedInfix + LocalTimestamp();
    std::string aside = base;
    int err = 0;
    for (int attempt = 1; attempt <= k_maxAsideAttempts; ++attempt) {
        err = RenameNoReplace(path, aside);
        if (err != EEXIST) break;
        aside = base + "-" + std::to_string(attempt);
    }
    if (err != 0) {
        EnterReadOnly(s, path + " is damaged and could not be moved aside");
        Debug::LogError("PlayerPrefs: " + path + " is damaged (" + problem + ") and could not be moved to " +
                        aside + " (" + OsError(err) + "); it is left in place and changes stay in memory");
        return false;
    }
    SyncDirectory(DirectoryOf(s));
    Debug::LogWarning("PlayerPrefs: " + path + " is damaged (" + problem + "); moved it to " + aside +
                      " and " + outcome);
    return true;
}

std::string JoinProblems(const std::vector<std::string>& problems) {
    std::string joined;
    for (const std::string& problem : problems)
        joined += (joined.empty() ? "" : "; ") + problem;
    return joined;
}

void Save(State& s);

void EnsureLoaded(State& s) {
    if (s.m_load != LoadState::Unloaded) return;
    DropCache(s);
    s.m_load = LoadState::Loaded;
    const std::string path = FilePathOf(s);
    std::string text;
    int err = ReadWholeFile(path, text);
    // No file, or not even its folder yet: the first run.
    if (err == ENOENT || err == ENOTDIR) return;
    if (err != 0) {
        EnterReadOnly(s, path + " could not be read (" + OsError(err) + ")");
        Debug::LogError("PlayerPrefs: could not read " + path + " (" + OsError(err) +
                        "); starting from defaults and changes stay in memory");
        return;
    }
    ParsedFile parsed;
    std::string problem = ParseSettings(text, parsed);
    if (!problem.empty()) {
        SetAside(s, path, problem, "starting from defaults");
        return;
    }
    if (parsed.version > k_formatVersion) {
        // Written by a newer build: not damaged, just not ours to rewrite.
        EnterReadOnly(s, path + " was written by a newer version of the game");
        Debug::LogWarning(
            "PlayerPrefs: " + path +
            " was written by a newer version of the game; it is left untouched and changes stay "
            "in memory");
        return;
    }
    s.m_ints = std::move(parsed.ints);
    s.m_extra = std::move(parsed.extra);
    if (parsed.dropped.empty()) return;
    // Some entries are bad: the file is kept aside as it is, and the good entries go into a new one at once,
    // so that a session ending before its first change still leaves them to the next.
    const std::string which = parsed.dropped.size() == 1 ? "that entry" : "those entries";
    if (SetAside(s, path, JoinProblems(parsed.dropped), "kept the rest, dropping " + which)) Save(s);
}

std::string Serialize(const State& s) {
    Json doc = Json::object();
    doc["version"] = k_formatVersion;
    Json ints = Json::object();
    for (const auto& [key, value] : s.m_ints)
        AppendMember(ints, key, value);
    doc["ints"] = std::move(ints);
    for (const auto& [key, value] : s.m_extra.items())
        doc[key] = value;
    return doc.dump(4) + "\n";
}

// Removes the temporary files that interrupted writes left in the folder (of this game or another one on the
// same folder), once they are old enough that no write can still be using them. Folders are left alone.
void RemoveAbandonedTemps(const std::string& dir) {
    const std::string prefix = std::string(k_fileName) + k_tempSuffix;
    const std::time_t now = std::time(nullptr);
    std::error_code ec;
    // Stepped with an error code: a folder that cannot be listed (or changes while listed) ends the sweep.
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::filesystem::path& entry = it->path();
        if (entry.filename().string().rfind(prefix, 0) != 0) continue;
        struct stat st {};
        if (::lstat(entry.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
        if (now - st.st_mtime >= k_abandonedTempSeconds) ::unlink(entry.c_str());
    }
}

// Creates this write's own temporary file, never an existing one (nor through a link); the descriptor, or -1
// with errno set. `temp` is the name tried last.
int CreateTemp(State& s, const std::string& path, std::string& temp) {
    const std::string base = path + k_tempSuffix + "-" + std::to_string(::getpid()) + "-";
    int fd = -1;
    for (int attempt = 0; attempt < k_maxTempAttempts; ++attempt) {
        temp = base + std::to_string(++s.m_writes);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0 || errno != EEXIST) break;
    }
    return fd;
}

// Empty on success, else which step failed and the OS error. On failure the settings file is as it was and no
// temporary file of ours is left behind.
std::string WriteAtomically(State& s, const std::string& dir, const std::string& path,
                            const std::string& bytes, void (*beforeRename)()) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) return "cannot create folder " + dir + " (" + ec.message() + ")";

    RemoveAbandonedTemps(dir);
    std::string temp;
    int fd = CreateTemp(s, path, temp);
    if (fd < 0) return "cannot create " + temp + " (" + OsError(errno) + ")";

    std::string failure;
    if (int err = WriteAll(fd, bytes)) {
        failure = "cannot write " + temp + " (" + OsError(err) + ")";
    } else if (::fsync(fd) != 0) {
        failure = "cannot flush " + temp + " (" + OsError(errno) + ")";
    }
    if (::close(fd) != 0 && failure.empty()) failure = "cannot close " + temp + " (" + OsError(errno) + ")";
    if (failure.empty()) {
        if (beforeRename) beforeRename();
        if (::rename(temp.c_str(), path.c_str()) != 0) {
            failure = "cannot rename " + temp + " over it (" + OsError(errno) + ")";
        }
    }
    if (!failure.empty()) {
        ::unlink(temp.c_str());
        return failure;
    }
    if (int err = SyncDirectory(dir)) {
        // The new file is already in place; only its survival of a power cut is in doubt.
        Debug::LogWarning("PlayerPrefs: saved " + path + " but could not flush folder " + dir + " (" +
                          OsError(err) + ")");
    }
    return {};
}

void Save(State& s) {
    const std::string path = FilePathOf(s);
    if (s.m_load == LoadState::ReadOnly) {
        Debug::LogError("PlayerPrefs: not saved to " + path + ": " + s.m_readOnlyReason +
                        "; the change stays in memory");
        return;
    }
    std::string failure = WriteAtomically(s, DirectoryOf(s), path, Serialize(s), s.m_beforeRename);
    if (!failure.empty()) {
        Debug::LogError("PlayerPrefs: could not save " + path + ": " + failure +
                        "; the change stays in memory");
        return;
    }
    if (s.m_saved) s.m_saved();
}

} // namespace

void PlayerPrefs::SetDataDirectory(const std::string& dir) {
    State& s = Prefs();
    std::lock_guard lock(s.m_mutex);
    if (dir.empty()) {
        s.m_directory.reset();
    } else {
        s.m_directory = dir;
    }
    DropCache(s);
}

std::string PlayerPrefs::dataDirectory() {
    State& s = Prefs();
    std::lock_guard lock(s.m_mutex);
    return DirectoryOf(s);
}

std::string PlayerPrefs::filePath() {
    State& s = Prefs();
    std::lock_guard lock(s.m_mutex);
    return FilePathOf(s);
}

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
    State& s = Prefs();
    std::lock_guard lock(s.m_mutex);
    EnsureLoaded(s);
    auto it = s.m_ints.find(key);
    return it == s.m_ints.end() ? defaultValue : it->second;
}

void PlayerPrefs::SetInt(const std::string& key, int value) {
    State& s = Prefs();
    std::lock_guard lock(s.m_mutex);
    if (!IsValidUtf8(key)) {
        Debug::LogError("PlayerPrefs: SetInt ignored: the key is not valid UTF-8 and cannot be stored");
        return;
    }
    EnsureLoaded(s);
    s.m_ints[key] = value;
    Save(s);
}

bool PlayerPrefs::HasKey(const std::string& key) {
    State& s = Prefs();
    std::lock_guard lock(s.m_mutex);
    EnsureLoaded(s);
    return s.m_ints.count(key) != 0;
}

void PlayerPrefs::DeleteKey(const std::string& key) {
    State& s = Prefs();
    std::lock_guard lock(s.m_mutex);
    EnsureLoaded(s);
    if (s.m_ints.erase(key) == 0) return;
    Save(s);
}

void PlayerPrefs::SetSavedHook(void (*hook)()) {
    State& s = Prefs();
    std::lock_guard lock(s.m_mutex);
    s.m_saved = hook;
}

void PlayerPrefs::SetBeforeRenameHookForTesting(void (*hook)()) {
    State& s = Prefs();
    std::lock_guard lock(s.m_mutex);
    s.m_beforeRename = hook;
}

} // namespace engine
