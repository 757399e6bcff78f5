/*
 * Checks a static store of integers kept in one JSON file, from plain reads and writes to killed,
 * failing, simultaneous and damaged ones. Each test points PlayerPrefs at a new folder, changes
 * values through its static calls and judges the result by the bytes and file names on disk, the
 * lines logged and the values read back. Pointing it at the same folder again drops its cache,
 * which tells a saved value from one only remembered. Two hooks, one before the rename and one
 * after a finished save, are plain functions here and report through globals.
 */
#include "engine/runtime/PlayerPrefs.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "engine/scene/Debug.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// The JSON texts below spell this key out, so a change here has to be made there too.
const std::string k_level = "Level No.";

// A file that cannot be opened gives nullopt, which keeps it apart from a file that is there but
// empty.
std::optional<std::string> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes the whole string, zero bytes included. The ASSERT ends only this helper when it fails;
// the calling test is marked failed but runs on.
void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    ASSERT_TRUE(out.good()) << path;
}

// Sorted because the order of a directory listing is unspecified. A folder that cannot be listed
// gives an empty result instead of throwing.
std::vector<std::string> FileNames(const std::string& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The name must match as a whole: eight digits, six digits and, when that name was already taken,
// a counter. A change to how the store names its damaged copies has to be made here and in
// DamagedNameAt.
std::vector<std::string> DamagedCopies(const std::string& dir) {
    static const std::regex k_damagedName(R"(settings\.json\.damaged-\d{8}-\d{6}(-\d+)?)");
    std::vector<std::string> found;
    for (const std::string& name : FileNames(dir)) {
        if (std::regex_match(name, k_damagedName)) found.push_back(dir + "/" + name);
    }
    return found;
}

// Lines logged since the test began that contain every one of the given fragments.
int LinesMentioning(const std::vector<std::string>& fragments) {
    // The fragments may stand in any order within a line, and one line is counted once however
    // often it holds them.
    int count = 0;
    for (const std::string& line : Debug::frameLines()) {
        bool all = true;
        for (const std::string& fragment : fragments)
            all = all && line.find(fragment) != std::string::npos;
        if (all) ++count;
    }
    return count;
}

// A match on the start of the name takes in both the fixed name of TempPath and names that carry
// something after it.
std::vector<std::string> TempFilesIn(const std::string& dir) {
    std::vector<std::string> found;
    for (const std::string& name : FileNames(dir))
        if (name.rfind("settings.json.tmp", 0) == 0) found.push_back(dir + "/" + name);
    return found;
}

// Makes a file look as if it had been left there an hour ago.
void MakeAnHourOld(const std::string& path) {
    std::error_code ec;
    // An hour is beyond the age at which a save treats a temporary file as abandoned; a file just
    // written is not.
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(1), ec);
    ASSERT_FALSE(ec) << path << ": " << ec.message();
}

// Without exceptions a missing or malformed file gives a discarded value, for which is_object() is
// false.
nlohmann::json ParseFile(const std::string& path) {
    return nlohmann::json::parse(ReadBytes(path).value_or(""), nullptr, false);
}

class PlayerPrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name into this array, so it cannot be a pointer to a literal.
        char pattern[] = "/tmp/kestmoor-prefs-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
        PlayerPrefs::SetBeforeRenameHookForTesting(nullptr);
        PlayerPrefs::SetSavedHook(nullptr);
        // Also drops whatever the store cached in an earlier test. The log is cleared last, so a
        // test that expects no line starts from none.
        PlayerPrefs::SetDataDirectory(m_dir);
        Debug::SetEchoToStderr(false);
        Debug::ClearFrameLines();
    }

    // Hooks go first, so none set by a test outlives it; the folder goes last, without throwing if
    // that fails.
    void TearDown() override {
        PlayerPrefs::SetBeforeRenameHookForTesting(nullptr);
        PlayerPrefs::SetSavedHook(nullptr);
        Debug::SetEchoToStderr(true);
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }

    std::string SettingsPath() const { return m_dir + "/settings.json"; }
    // The temporary file of earlier builds, which every write used.
    std::string TempPath() const { return m_dir + "/settings.json.tmp"; }
    // The temporary files of writes in the folder, whichever process made them.
    std::vector<std::string> TempFiles() const { return TempFilesIn(m_dir); }
    // Forgets the cache so the next access reads the file again.
    void DropCache() const { PlayerPrefs::SetDataDirectory(m_dir); }

    std::string m_dir;
};

// --- Reading and writing values ---------------------------------------------------------------------------

TEST_F(PlayerPrefsTest, SetIntIsVisibleAtOnceAndAfterRereadingTheFile) {
    PlayerPrefs::SetInt(k_level, 3);
    EXPECT_EQ(PlayerPrefs::GetInt(k_level), 3);
    EXPECT_TRUE(PlayerPrefs::HasKey(k_level));

    DropCache();
    // The fallback differs from both the stored value and the default of 0, so a lost key cannot
    // pass.
    EXPECT_EQ(PlayerPrefs::GetInt(k_level, -1), 3);

    PlayerPrefs::SetInt(k_level, 4);
    DropCache();
    EXPECT_EQ(PlayerPrefs::GetInt(k_level, -1), 4);
    EXPECT_TRUE(Debug::frameLines().empty());
}

TEST_F(PlayerPrefsTest, FileUsesTheVersionedIntsLayout) {
    PlayerPrefs::SetInt(k_level, 3);
    PlayerPrefs::SetInt("Coins", -12);

    nlohmann::json doc = ParseFile(SettingsPath());
    ASSERT_TRUE(doc.is_object());
    // Compared as a whole document, so an extra member would fail too; the order of members does
    // not count in this comparison.
    EXPECT_EQ(doc, nlohmann::json::parse(R"({"version": 1, "ints": {"Level No.": 3, "Coins": -12}})"));
    EXPECT_TRUE(TempFiles().empty());
}

TEST_F(PlayerPrefsTest, MissingFileAndMissingKeysReadAsDefaults) {
    EXPECT_EQ(PlayerPrefs::GetInt(k_level), 0);
    EXPECT_EQ(PlayerPrefs::GetInt(k_level, 42), 42);
    EXPECT_FALSE(PlayerPrefs::HasKey(k_level));

    // Now the file exists but lacks the key, which is a different situation from having no file at
    // all.
    PlayerPrefs::SetInt("Other", 1);
    EXPECT_EQ(PlayerPrefs::GetInt(k_level, 42), 42);
    EXPECT_FALSE(PlayerPrefs::HasKey(k_level));
    EXPECT_TRUE(Debug::frameLines().empty());
}

TEST_F(PlayerPrefsTest, ReadingNeverCreatesFiles) {
    (void)PlayerPrefs::GetInt(k_level);
    (void)PlayerPrefs::HasKey(k_level);
    // Deleting a key that is not there changes nothing and so must not write, or a file would
    // appear.
    PlayerPrefs::DeleteKey(k_level);
    EXPECT_TRUE(FileNames(m_dir).empty());
}

TEST_F(PlayerPrefsTest, DeleteKeyRemovesTheKeyFromMemoryAndFile) {
    PlayerPrefs::SetInt(k_level, 3);
    PlayerPrefs::SetInt("Coins", 9);

    PlayerPrefs::DeleteKey(k_level);
    EXPECT_FALSE(PlayerPrefs::HasKey(k_level));
    EXPECT_EQ(PlayerPrefs::GetInt(k_level, -1), -1);

    DropCache();
    EXPECT_FALSE(PlayerPrefs::HasKey(k_level));
    EXPECT_TRUE(PlayerPrefs::HasKey("Coins"));
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 9);
}

TEST_F(PlayerPrefsTest, ValuesRoundTripThroughTheFile) {
    struct Case {
        const char* name;
        int value;
    };
    const Case cases[] = {
        {.name = "zero", .value = 0},
        {.name = "negative", .value = -1},
        {.name = "largest int", .value = INT_MAX},
        {.name = "smallest int", .value = INT_MIN},
        {.name = "typical", .value = 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerPrefs::SetInt(k_level, c.value);
        DropCache();
        // No case uses 12345, so a value that was not saved shows.
        EXPECT_EQ(PlayerPrefs::GetInt(k_level, 12345), c.value);
    }
}

TEST_F(PlayerPrefsTest, KeysAreStoredVerbatimAndNeverBecomePaths) {
    struct Case {
        const char* name;
        std::string key;
    };
    const Case cases[] = {
        {.name = "plain", .key = "Level No."},
        {.name = "utf-8", .key = "Stufe \xC3\xBC \xE2\x98\x85"},
        {.name = "parent path", .key = "../../outside"},
        {.name = "absolute path", .key = "/tmp/kestmoor-key"},
        {.name = "slashes", .key = "a/b/settings.json"},
        {.name = "quotes and backslashes", .key = "say \"hi\"\\"},
        {.name = "control characters", .key = "line\nbreak\ttab"},
        {.name = "empty", .key = ""},
    };
    int value = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each key gets a value of its own, 101 for the first to 108 for the last, so two keys
        // stored as one would show in the second pass.
        PlayerPrefs::SetInt(c.key, ++value);
        DropCache();
        EXPECT_EQ(PlayerPrefs::GetInt(c.key, -1), value);
        // The folder holds the settings file alone after each key, so neither a slash nor a
        // leading path made a file or folder here.
        EXPECT_EQ(FileNames(m_dir), std::vector<std::string>{"settings.json"});
    }
    EXPECT_FALSE(fs::exists("/tmp/kestmoor-key"));
    // Every key is still there together, not only the last one written.
    DropCache();
    value = 100;
    for (const Case& c : cases)
        EXPECT_EQ(PlayerPrefs::GetInt(c.key, -1), ++value) << c.name;
}

TEST_F(PlayerPrefsTest, KeyThatIsNotUtf8IsRefusedWithoutTouchingTheFile) {
    PlayerPrefs::SetInt(k_level, 3);
    const auto before = ReadBytes(SettingsPath());
    Debug::ClearFrameLines();

    // The bytes FF and FE occur in no UTF-8 text, and JSON strings have to be Unicode. The key is
    // refused outright, from memory as well, and costs one logged line.
    const std::string bad = "bad\xFF\xFEkey";
    PlayerPrefs::SetInt(bad, 5);
    EXPECT_FALSE(PlayerPrefs::HasKey(bad));
    EXPECT_EQ(ReadBytes(SettingsPath()), before);
    EXPECT_EQ(Debug::frameLines().size(), 1u);
    EXPECT_EQ(PlayerPrefs::GetInt(k_level), 3);
}

TEST_F(PlayerPrefsTest, HandWrittenValidFileIsLoaded) {
    WriteBytes(SettingsPath(),
               R"({"version": 1, "ints": {"Level No.": 2147483647, "Low": -2147483648, "Zero": 0}})");
    // The file was written behind the store's back; without this the store could go on answering
    // from its cache.
    DropCache();
    EXPECT_EQ(PlayerPrefs::GetInt(k_level), INT_MAX);
    EXPECT_EQ(PlayerPrefs::GetInt("Low"), INT_MIN);
    // A stored 0 is present, although GetInt with its default would not tell it from a missing
    // key.
    EXPECT_TRUE(PlayerPrefs::HasKey("Zero"));
    EXPECT_TRUE(Debug::frameLines().empty());
    EXPECT_TRUE(DamagedCopies(m_dir).empty());
}

TEST_F(PlayerPrefsTest, UnknownTopLevelMembersSurviveARewrite) {
    WriteBytes(SettingsPath(), R"({"version": 1, "ints": {"Level No.": 2}, "strings": {"Name": "Ada"}})");
    DropCache();
    // The save that this causes rewrites the whole file, so the member beside ints must have been
    // carried over from the load.
    PlayerPrefs::SetInt(k_level, 3);

    nlohmann::json doc = ParseFile(SettingsPath());
    EXPECT_EQ(doc["ints"][k_level], 3);
    EXPECT_EQ(doc["strings"]["Name"], "Ada");
}

// Many keys: each one read, and written back in the same layout, in the order the store keeps them.
TEST_F(PlayerPrefsTest, AFileOfManyKeysLoadsWholeAndSavesInTheSameLayout) {
    constexpr int k_keys = 5000;
    nlohmann::json ints = nlohmann::json::object();
    // Values run from -2500 to 2499, one for each key, so keys that swapped values would show; the
    // fallback 99999 lies outside them.
    for (int i = 0; i < k_keys; ++i)
        ints["level." + std::to_string(i)] = i - 2500;
    WriteBytes(SettingsPath(),
               nlohmann::json{{"version", 1}, {"ints", ints}, {"strings", {{"Name", "Ada"}}}}.dump());
    DropCache();
    for (int i = 0; i < k_keys; ++i)
        ASSERT_EQ(PlayerPrefs::GetInt("level." + std::to_string(i), 99999), i - 2500) << i;
    PlayerPrefs::SetInt("level.0", 7);
    ints["level.0"] = 7;
    EXPECT_EQ(ParseFile(SettingsPath()),
              (nlohmann::json{{"version", 1}, {"ints", ints}, {"strings", {{"Name", "Ada"}}}}));
    std::string text = ReadBytes(SettingsPath()).value_or("");
    // The parsed comparison ignores order, so the order is checked in the text itself: version
    // ahead of ints, which sorting by name would turn round.
    EXPECT_LT(text.find("\"version\""), text.find("\"ints\""));
    EXPECT_LT(text.find("\"level.0\""), text.find("\"level.1\""));
}

TEST_F(PlayerPrefsTest, MissingDataFolderIsCreatedWithItsParents) {
    const std::string nested = m_dir + "/a/b/c";
    PlayerPrefs::SetDataDirectory(nested);
    EXPECT_EQ(PlayerPrefs::filePath(), nested + "/settings.json");

    PlayerPrefs::SetInt(k_level, 8);
    PlayerPrefs::SetDataDirectory(nested);
    EXPECT_EQ(PlayerPrefs::GetInt(k_level), 8);
    EXPECT_TRUE(fs::is_regular_file(nested + "/settings.json"));
}

TEST_F(PlayerPrefsTest, SwitchingFolderReadsThatFolder) {
    const std::string other = m_dir + "/other";
    PlayerPrefs::SetInt(k_level, 1);
    PlayerPrefs::SetDataDirectory(other);
    EXPECT_FALSE(PlayerPrefs::HasKey(k_level));
    PlayerPrefs::SetInt(k_level, 2);

    // Back to the first folder, where the 2 saved in the other one must not have reached.
    DropCache();
    EXPECT_EQ(PlayerPrefs::GetInt(k_level), 1);
}

TEST_F(PlayerPrefsTest, DefaultFolderFollowsXdgThenHome) {
    struct SavedVariable {
        const char* name;
        std::optional<std::string> value;
    };
    SavedVariable saved[] = {{.name = "XDG_DATA_HOME", .value = std::nullopt},
                             {.name = "HOME", .value = std::nullopt}};
    for (SavedVariable& v : saved) {
        // Copied into a string, since the pointer from getenv may stop being valid when the
        // variable is set.
        if (const char* current = std::getenv(v.name)) v.value = current;
    }

    struct Case {
        const char* name;
        const char* xdg;
        const char* home;
        std::string expected;
    };
    const Case cases[] = {
        {.name = "xdg wins over home",
         .xdg = "/xdg/data",
         .home = "/home/ada",
         .expected = "/xdg/data/kestmoor"},
        {.name = "home when xdg unset",
         .xdg = nullptr,
         .home = "/home/ada",
         .expected = "/home/ada/.local/share/kestmoor"},
        {.name = "home when xdg empty",
         .xdg = "",
         .home = "/home/ada",
         .expected = "/home/ada/.local/share/kestmoor"},
        {.name = "relative xdg is ignored",
         .xdg = "rel/data",
         .home = "/home/ada",
         .expected = "/home/ada/.local/share/kestmoor"},
        {.name = "neither set", .xdg = nullptr, .home = nullptr, .expected = "./kestmoor-data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Null takes the variable out of the environment, which is not the same as setting it to
        // nothing.
        c.xdg ? setenv("XDG_DATA_HOME", c.xdg, 1) : unsetenv("XDG_DATA_HOME");
        c.home ? setenv("HOME", c.home, 1) : unsetenv("HOME");
        // Called after the variables are set, so the folder is worked out from this case's
        // environment. Only the paths are asked for; no value is saved there.
        PlayerPrefs::SetDataDirectory("");
        EXPECT_EQ(PlayerPrefs::dataDirectory(), c.expected);
        EXPECT_EQ(PlayerPrefs::filePath(), c.expected + "/settings.json");
    }

    // The environment belongs to the whole process. The checks above are EXPECTs, which do not
    // return, so this is reached after a failed case too.
    for (const SavedVariable& v : saved) {
        v.value ? setenv(v.name, v.value->c_str(), 1) : unsetenv(v.name);
    }
}

// --- Interrupted and failed writes ------------------------------------------------------------------------

[[noreturn]] void ExitWithStatus3() {
    // _exit ends the process on the spot: no destructors, no exit handlers, no cleanup by the save
    // under way. Status 3 tells this end from the child's normal 0.
    _exit(3);
}

TEST_F(PlayerPrefsTest, ProcessKilledBeforeRenameLeavesTheOldValue) {
    PlayerPrefs::SetInt(k_level, 4);
    const auto before = ReadBytes(SettingsPath());

    // The child works on a copy of this process's memory but on the same folder, so the hook it
    // sets is its own while its files are seen here.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        PlayerPrefs::SetBeforeRenameHookForTesting(&ExitWithStatus3);
        PlayerPrefs::SetInt(k_level, 5);
        _exit(0); // only reached when the hook never ran
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);

    EXPECT_EQ(ReadBytes(SettingsPath()), before);
    const std::vector<std::string> left = TempFiles();
    ASSERT_EQ(left.size(), 1u) << "the child should have died with its temporary file written";
    DropCache();
    EXPECT_EQ(PlayerPrefs::GetInt(k_level), 4);

    // A fresh one may be another game's write under way: left alone. One an hour old is abandoned: removed.
    PlayerPrefs::SetInt(k_level, 6);
    // The list is the same as before: the child's file was neither removed nor reused, and the
    // save left none of its own.
    EXPECT_EQ(TempFiles(), left);
    DropCache();
    EXPECT_EQ(PlayerPrefs::GetInt(k_level), 6);
    MakeAnHourOld(left[0]);
    PlayerPrefs::SetInt(k_level, 7);
    EXPECT_TRUE(TempFiles().empty());
    DropCache();
    EXPECT_EQ(PlayerPrefs::GetInt(k_level), 7);
}

// What the hook found on disk. An empty optional means there was nothing to read, so the test
// requires both before it looks inside.
struct RenameMoment {
    bool ran = false;
    std::optional<std::string> temp;
    std::optional<std::string> settings;
};
RenameMoment g_renameMoment;
std::string g_watchedDir;

void RecordFilesBeforeRename() {
    g_renameMoment.ran = true;
    const std::vector<std::string> temps = TempFilesIn(g_watchedDir);
    // With no temporary file or more than one, temp stays empty and the test fails on it.
    if (temps.size() == 1) g_renameMoment.temp = ReadBytes(temps[0]);
    g_renameMoment.settings = ReadBytes(g_watchedDir + "/settings.json");
}

TEST_F(PlayerPrefsTest, TemporaryFileIsCompleteBeforeItReplacesTheOldOne) {
    // Puts 8 on disk first, so that the hook can find the old file whole beside the new one with
    // 9.
    PlayerPrefs::SetInt(k_level, 8);
    g_renameMoment = {};
    g_watchedDir = m_dir;
    PlayerPrefs::SetBeforeRenameHookForTesting(&RecordFilesBeforeRename);
    PlayerPrefs::SetInt(k_level, 9);

    ASSERT_TRUE(g_renameMoment.ran);
    ASSERT_TRUE(g_renameMoment.temp && g_renameMoment.settings);
    nlohmann::json temp = nlohmann::json::parse(*g_renameMoment.temp, nullptr, false);
    nlohmann::json settings = nlohmann::json::parse(*g_renameMoment.settings, nullptr, false);
    ASSERT_TRUE(temp.is_object());
    ASSERT_TRUE(settings.is_object());
    EXPECT_EQ(temp["ints"][k_level], 9);
    EXPECT_EQ(settings["ints"][k_level], 8);
}

TEST_F(PlayerPrefsTest, LeftoverTemporaryFileIsIgnoredOnLoad) {
    WriteBytes(SettingsPath(), R"({"version": 1, "ints": {"Level No.": 2}})");
    // Cut off before its braces close and holding 9: had it been loaded in place of the settings,
    // the value or a damaged copy would show it.
    WriteBytes(TempPath(), R"({"version": 1, "ints": {"Level No.": 9)");
    DropCache();
    EXPECT_EQ(PlayerPrefs::GetInt(k_level), 2);
    EXPECT_TRUE(DamagedCopies(m_dir).empty());
    EXPECT_TRUE(Debug::frameLines().empty());

    // Never renamed into place, whatever its age; once abandoned it goes with the next write.
    PlayerPrefs::SetInt(k_level, 3);
    EXPECT_EQ(TempFiles(), std::vector<std::string>{TempPath()});
    MakeAnHourOld(TempPath());
    PlayerPrefs::SetInt(k_level, 4);
    EXPECT_TRUE(TempFiles().empty());
    DropCache();
    EXPECT_EQ(PlayerPrefs::GetInt(k_level), 4);
}

// A write that runs out of room halfway (here: a file size limit, which fails write() the way a full disk
// does) must leave the old file as it was and no partial temporary file.
TEST_F(PlayerPrefsTest, WriteFailingHalfwayKeepsTheOldFileAndRemovesThePartialTemp) {
    PlayerPrefs::SetInt(k_level, 1);
    const auto before = ReadBytes(SettingsPath());
    ASSERT_TRUE(before);
    // Makes the file far longer than the 16 bytes the child is allowed.
    const std::string longKey(200, 'k');

    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Passing the limit raises SIGXFSZ, which ends the process by default. Ignored, it leaves
        // write() to fail with the error the log spells as File too large.
        std::signal(SIGXFSZ, SIG_IGN);
        // The limit covers every file the process writes from here on, so it is set in the child
        // and ends with it.
        rlimit limit{16, 16};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(20);
        PlayerPrefs::SetInt(longKey, 2);
        // The failed save must not cost the child its value: it is in memory though not on disk.
        if (PlayerPrefs::GetInt(longKey) != 2) _exit(10);
        if (LinesMentioning({SettingsPath(), "File too large"}) != 1) _exit(11);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0)
        << "10: value lost from memory, 11: no error line, 20: setrlimit failed";

    EXPECT_EQ(ReadBytes(SettingsPath()), before);
    EXPECT_TRUE(TempFiles().empty());
    DropCache();
    EXPECT_EQ(PlayerPrefs::GetInt(k_level), 1);
    EXPECT_FALSE(PlayerPrefs::HasKey(longKey));
}

// A folder where an earlier build put its temporary file is not ours: it stays, however old, and the save
// goes through beside it.
TEST_F(PlayerPrefsTest, AFolderAtATemporaryNameIsLeftAloneAndTheSaveGoesThrough) {
    PlayerPrefs::SetInt(k_level, 1);
    fs::create_directory(TempPath());
    WriteBytes(TempPath() + "/keep.txt", "not ours");
    // Set after keep.txt is written, since adding a file to a folder renews the folder's time. By
    // age alone the folder would now count as abandoned.
    MakeAnHourOld(TempPath());
    Debug::ClearFrameLines();

    PlayerPrefs::SetInt(k_level, 2);
    EXPECT_EQ(PlayerPrefs::GetInt(k_level), 2);
    EXPECT_TRUE(Debug::frameLines().empty());
    DropCache();
    EXPECT_EQ(PlayerPrefs::GetInt(k_level), 2);
    EXPECT_EQ(ReadBytes(TempPath() + "/keep.txt"), "not ours");
}

TEST_F(PlayerPrefsTest, LeftoverTemporarySymlinkIsNotWrittenThrough) {
    const std::string outside = m_dir + "/outside.txt";
    WriteBytes(outside, "someone else's file");
    // Opening this name for writing would follow the link and overwrite outside.txt.
    fs::create_symlink(outside, TempPath());

    PlayerPrefs::SetInt(k_level, 2);
    EXPECT_EQ(ReadBytes(outside), "someone else's file");
    DropCache();
    EXPECT_EQ(PlayerPrefs::GetInt(k_level), 2);
    // symlink_status does not follow links, so this fails if the link itself had been renamed into
    // place.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(SettingsPath())));
}

// Something that exists but cannot be read as a file is neither damaged nor ours to replace.
TEST_F(PlayerPrefsTest, UnreadableSettingsPathIsLeftAlone) {
    // A folder in place of the file: it exists, but there are no bytes to read or set aside.
    fs::create_directory(SettingsPath());
    WriteBytes(SettingsPath() + "/keep.txt", "not ours");
    DropCache();

    EXPECT_EQ(PlayerPrefs::GetInt(k_level, -1), -1);
    PlayerPrefs::SetInt(k_level, 3);
    EXPECT_EQ(PlayerPrefs::GetInt(k_level), 3);
    EXPECT_EQ(ReadBytes(SettingsPath() + "/keep.txt"), "not ours");
    EXPECT_TRUE(DamagedCopies(m_dir).empty());
    EXPECT_TRUE(TempFiles().empty());
    EXPECT_EQ(LinesMentioning({SettingsPath()}), 2)
        << "one line for the failed read, one for the unsaved change";
}

TEST_F(PlayerPrefsTest, UnwritableFolderKeepsValuesInMemoryAndLogsTheError) {
    // A plain file in the place of a parent folder stops the write with Not a directory, for root
    // as well, whom missing permissions would not stop.
    WriteBytes(m_dir + "/plain-file", "x");
    const std::string impossible = m_dir + "/plain-file/prefs";
    PlayerPrefs::SetDataDirectory(impossible);

    PlayerPrefs::SetInt(k_level, 4);
    EXPECT_EQ(PlayerPrefs::GetInt(k_level), 4);
    EXPECT_TRUE(PlayerPrefs::HasKey(k_level));
    EXPECT_EQ(Debug::frameLines().size(), 1u);
    EXPECT_EQ(LinesMentioning({impossible + "/settings.json", "Not a directory"}), 1);

    // Deleting saves too, so it fails in the same way and adds the second line.
    PlayerPrefs::DeleteKey(k_level);
    EXPECT_FALSE(PlayerPrefs::HasKey(k_level));
    EXPECT_EQ(Debug::frameLines().size(), 2u);
    EXPECT_EQ(ReadBytes(m_dir + "/plain-file"), "x");
}

TEST_F(PlayerPrefsTest, ValueKeptAfterFailedWriteIsSavedByTheNextGoodWrite) {
    const std::string blocked = m_dir + "/later";
    WriteBytes(blocked, "x");
    PlayerPrefs::SetDataDirectory(blocked);
    PlayerPrefs::SetInt(k_level, 4);

    // The obstacle goes away mid-session; the earlier change must not be forgotten.
    fs::remove(blocked);
    // Each save writes the whole store, not only the key just set, so this one brings Level No. to
    // disk as well.
    PlayerPrefs::SetInt("Coins", 1);
    PlayerPrefs::SetDataDirectory(blocked);
    EXPECT_EQ(PlayerPrefs::GetInt(k_level), 4);
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 1);
}

// --- Telling the platform of a finished write -------------------------------------------------------------

// What the settings folder held each time the saved hook ran.
struct SavedMoment {
    std::optional<std::string> settings;
    std::vector<std::string> temps;
};
std::vector<SavedMoment> g_savedMoments;

// Runs inside the save, so it sees the folder as it stands at the moment the platform is told.
void RecordFilesWhenSaved() {
    g_savedMoments.push_back({ReadBytes(g_watchedDir + "/settings.json"), TempFilesIn(g_watchedDir)});
}

// The browser build copies the folder to lasting storage from the hook: each copy must see the whole new
// file and no temporary one, and a write that failed must not be copied at all.
TEST_F(PlayerPrefsTest, TheSavedHookRunsAfterEachWriteIsInPlaceAndOnlyThen) {
    g_savedMoments.clear();
    g_watchedDir = m_dir;
    PlayerPrefs::SetSavedHook(&RecordFilesWhenSaved);

    PlayerPrefs::SetInt(k_level, 1);
    PlayerPrefs::SetInt(k_level, 2);
    PlayerPrefs::DeleteKey("not there"); // writes nothing
    PlayerPrefs::DeleteKey(k_level);
    ASSERT_EQ(g_savedMoments.size(), 3u);
    // Four calls, three writes: the file holds 1, then 2, then no such key.
    const std::optional<int> expected[] = {1, 2, std::nullopt};
    for (std::size_t i = 0; i < g_savedMoments.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(g_savedMoments[i].settings);
        nlohmann::json file = nlohmann::json::parse(*g_savedMoments[i].settings, nullptr, false);
        ASSERT_TRUE(file.is_object());
        if (expected[i])
            EXPECT_EQ(file["ints"][k_level], *expected[i]);
        else
            EXPECT_FALSE(file["ints"].contains(k_level));
        EXPECT_TRUE(g_savedMoments[i].temps.empty());
    }

    // A write that cannot reach the folder keeps the value in memory and tells the platform nothing.
    WriteBytes(m_dir + "/plain-file", "x");
    PlayerPrefs::SetDataDirectory(m_dir + "/plain-file/prefs");
    PlayerPrefs::SetInt(k_level, 3);
    EXPECT_EQ(PlayerPrefs::GetInt(k_level), 3);
    EXPECT_EQ(g_savedMoments.size(), 3u);
}

// --- Several games on one folder ---------------------------------------------------------------------------

// Games side by side on one data folder (two windows, an autoplay beside a game) each save on every change.
// Every save is whole: whenever another game reads the file it reads one complete write, never an empty or
// a partial file, and no game's save fails because another saves at the same moment.
TEST_F(PlayerPrefsTest, SeveralProcessesSavingAtOnceAlwaysLeaveOneCompleteFile) {
    constexpr int k_writers = 4;
    constexpr int k_writes = 40;
    // The file has to exist before the writers start, as the reader below counts a missing file as
    // incomplete.
    PlayerPrefs::SetInt(k_level, 0);
    std::vector<pid_t> writers;
    for (int w = 0; w < k_writers; ++w) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Forgets the cache inherited from the parent, so each writer reads the file as a
            // newly started game does.
            DropCache();
            for (int i = 1; i <= k_writes; ++i)
                PlayerPrefs::SetInt(k_level, i);
            // _exit skips the rest of the test program, TearDown included, which would remove the
            // folder while the others still use it.
            _exit(LinesMentioning({"PlayerPrefs"}) == 0 ? 0 : 10);
        }
        writers.push_back(child);
    }
    // The file read over and over while they write, as a game starting up beside them reads it.
    int reads = 0, incomplete = 0;
    std::string firstIncomplete;
    std::vector<int> statuses;
    while (statuses.size() < writers.size()) {
        std::optional<std::string> bytes = ReadBytes(SettingsPath());
        ++reads;
        nlohmann::json doc = nlohmann::json::parse(bytes.value_or(""), nullptr, false);
        // is_object() comes first because indexing a discarded value by name would throw; the
        // checks on the level rely on ints being an object in the same way.
        const bool whole = doc.is_object() && doc["version"] == 1 && doc["ints"].is_object() &&
                           doc["ints"][k_level].is_number_integer() && doc["ints"][k_level] >= 0 &&
                           doc["ints"][k_level] <= k_writes;
        // The counter moves only for incomplete reads, and the text of the first one is kept for
        // the message.
        if (!whole && incomplete++ == 0) firstIncomplete = bytes.value_or("(no file)");
        for (pid_t& pid : writers) {
            int status = 0;
            // WNOHANG returns at once, so reading goes on while the writers run. A finished
            // writer's entry becomes 0 and is skipped from then on, as waitpid(0) would wait for
            // other children.
            if (pid > 0 && waitpid(pid, &status, WNOHANG) == pid) {
                statuses.push_back(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
                pid = 0;
            }
        }
    }
    for (int status : statuses)
        EXPECT_EQ(status, 0) << "10: a save logged a failure";
    EXPECT_EQ(incomplete, 0) << "of " << reads << " reads; the first: '" << firstIncomplete << "'";
    DropCache();
    // Each writer counts from 1 to 40, so whichever of them renames last leaves 40.
    EXPECT_EQ(PlayerPrefs::GetInt(k_level, -1), k_writes) << "the last write of every writer";
    EXPECT_TRUE(DamagedCopies(m_dir).empty());
    EXPECT_EQ(FileNames(m_dir), std::vector<std::string>{"settings.json"}) << "no temporary file is left";
}

// --- Damaged and foreign files ----------------------------------------------------------------------------

// A damaged file is set aside byte for byte. When it is still a settings file (valid JSON, an object with a
// known "version" and its "ints"), every good entry is read and written back to a new file at once, and the
// warning names each entry it dropped; anything else is not a settings file and reads as defaults.
TEST_F(PlayerPrefsTest, DamagedFilesAreSetAsideIntactAndEveryGoodEntryIsKept) {
    using Json = nlohmann::json;
    struct Case {
        const char* name;
        std::string bytes;
        // The entries read back; every other key reads as absent.
        std::map<std::string, int> kept;
        // Members of other builds written back beside the kept entries.
        Json others = Json::object();
        // The keys (or the section) the warning names as dropped; empty when the whole file is refused.
        std::vector<std::string> dropped;
    };
    // A good entry with its trailing comma, put ahead of the bad one in many cases.
    const std::string good = R"("Level No.": 7, )";
    // The bounds are tried one step outside: 2147483648 and -2147483649 do not fit an int. 80.0 is
    // dropped although its value is whole, since it is written as a float.
    const Case cases[] = {
        // Still a settings file: each bad entry is dropped, every good one kept.
        {.name = "string value",
         .bytes = R"({"version": 1, "ints": {"Level No.": 7, "Master Volume": "abc"}})",
         .kept = {{k_level, 7}},
         .dropped = {"Master Volume"}},
        {.name = "fractional value",
         .bytes = R"({"version": 1, "ints": {)" + good + R"("Master Volume": 3.5}})",
         .kept = {{k_level, 7}},
         .dropped = {"Master Volume"}},
        {.name = "whole number written as a float",
         .bytes = R"({"version": 1, "ints": {"Master Volume": 80.0, )" + good + R"("Mute": 0}})",
         .kept = {{k_level, 7}, {"Mute", 0}},
         .dropped = {"Master Volume"}},
        {.name = "boolean value",
         .bytes = R"({"version": 1, "ints": {)" + good + R"("Mute": true}})",
         .kept = {{k_level, 7}},
         .dropped = {"Mute"}},
        {.name = "null value",
         .bytes = R"({"version": 1, "ints": {)" + good + R"("Mute": null}})",
         .kept = {{k_level, 7}},
         .dropped = {"Mute"}},
        {.name = "array value",
         .bytes = R"({"version": 1, "ints": {)" + good + R"("Mute": [0]}})",
         .kept = {{k_level, 7}},
         .dropped = {"Mute"}},
        {.name = "object value",
         .bytes = R"({"version": 1, "ints": {)" + good + R"("Mute": {"on": 0}}})",
         .kept = {{k_level, 7}},
         .dropped = {"Mute"}},
        {.name = "beyond int max",
         .bytes = R"({"version": 1, "ints": {)" + good + R"("Coins": 2147483648}})",
         .kept = {{k_level, 7}},
         .dropped = {"Coins"}},
        {.name = "below int min",
         .bytes = R"({"version": 1, "ints": {)" + good + R"("Coins": -2147483649}})",
         .kept = {{k_level, 7}},
         .dropped = {"Coins"}},
        {.name = "beyond 64 bits",
         .bytes = R"({"version": 1, "ints": {)" + good + R"("Coins": 99999999999999999999999}})",
         .kept = {{k_level, 7}},
         .dropped = {"Coins"}},
        {.name = "several bad entries among good ones",
         .bytes = R"({"version": 1, "ints": {"Coins": "x", )" + good +
                  R"("Master Volume": 80, "Mute": 2147483648, "Frame Times": 1}})",
         .kept = {{k_level, 7}, {"Master Volume", 80}, {"Frame Times", 1}},
         .dropped = {"Coins", "Mute"}},
        {.name = "the level number itself bad",
         .bytes = R"({"version": 1, "ints": {"Level No.": "7", "Master Volume": 80}})",
         .kept = {{"Master Volume", 80}},
         .dropped = {k_level}},
        {.name = "bad entry beside another build's section",
         .bytes = R"({"version": 1, "ints": {)" + good + R"("Mute": false}, "strings": {"Name": "Ada"}})",
         .kept = {{k_level, 7}},
         .others = {{"strings", {{"Name", "Ada"}}}},
         .dropped = {"Mute"}},
        {.name = "ints not an object",
         .bytes = R"({"version": 1, "ints": [7], "strings": {"Name": "Ada"}})",
         .others = {{"strings", {{"Name", "Ada"}}}},
         .dropped = {"ints"}},
        {.name = "ints null", .bytes = R"({"version": 1, "ints": null})", .dropped = {"ints"}},
        // Not a settings file: set aside whole, defaults read.
        {.name = "not JSON", .bytes = "this is not json"},
        {.name = "empty file", .bytes = ""},
        {.name = "zero-filled", .bytes = std::string(64, '\0')},
        {.name = "truncated JSON", .bytes = R"({"version": 1, "ints": {"Good": 7, "Level No.": 3)"},
        {.name = "truncated after a good entry", .bytes = R"({"version": 1, "ints": {"Level No.": 7, )"},
        {.name = "trailing garbage", .bytes = R"({"version": 1, "ints": {"Level No.": 3}} x)"},
        {.name = "top-level array", .bytes = R"([{"version": 1, "ints": {"Level No.": 3}}])"},
        {.name = "top-level number", .bytes = "3"},
        {.name = "top-level string", .bytes = R"("{\"version\": 1, \"ints\": {\"Level No.\": 3}}")"},
        {.name = "ints missing", .bytes = R"({"version": 1})"},
        {.name = "version missing", .bytes = R"({"ints": {"Level No.": 3}})"},
        {.name = "version a string", .bytes = R"({"version": "1", "ints": {"Level No.": 3}})"},
        {.name = "version zero", .bytes = R"({"version": 0, "ints": {"Level No.": 3}})"},
        {.name = "repeated key", .bytes = R"({"version": 1, "ints": {"Level No.": 3, "Level No.": 4}})"},
        {.name = "key not UTF-8", .bytes = "{\"version\": 1, \"ints\": {\"Level No.\": 3, \"\xFF\": 3}}"},
        {.name = "number beyond the double range",
         .bytes = R"({"version": 1, "ints": {"Level No.": 3}, "floats": {"x": 1e309}})"},
        // Another build's member nested past any need: kept aside whole, not copied until the stack runs out.
        {.name = "nested past any need",
         .bytes = R"({"version": 1, "ints": {"Level No.": 3}, "lists": )" + std::string(100000, '[') +
                  std::string(100000, ']') + "}"},
        {.name = "repeated member of another build",
         .bytes = R"({"version": 1, "ints": {"Level No.": 3}, "strings": {"a": "x", "a": "y"}})"},
    };
    // The file the store writes for these entries and members.
    auto fileOf = [](std::map<std::string, int> ints, const Json& others) {
        Json doc = others;
        doc["version"] = 1;
        doc["ints"] = Json::object();
        for (const auto& [key, value] : ints)
            doc["ints"][key] = value;
        return doc;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A damaged copy from the case before would otherwise be counted with this one's.
        for (const std::string& name : FileNames(m_dir))
            fs::remove(m_dir + "/" + name);
        WriteBytes(SettingsPath(), c.bytes);
        DropCache();
        // The damaged file is read at the first access below, so its warning comes after this
        // clear.
        Debug::ClearFrameLines();
        const bool whole = c.dropped.empty();

        for (const auto& [key, value] : c.kept)
            EXPECT_EQ(PlayerPrefs::GetInt(key, -7), value) << key;
        for (const std::string& key : c.dropped)
            EXPECT_FALSE(PlayerPrefs::HasKey(key)) << key;
        // When the level is not among the kept entries it must read as the fallback, and -7 is no
        // kept value.
        if (!c.kept.count(k_level)) {
            EXPECT_EQ(PlayerPrefs::GetInt(k_level, -7), -7);
        }
        EXPECT_FALSE(PlayerPrefs::HasKey("Good")) << "a refused file must not be half-loaded";

        const std::vector<std::string> aside = DamagedCopies(m_dir);
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(ReadBytes(aside[0]), c.bytes);
        ASSERT_EQ(Debug::frameLines().size(), 1u);
        const std::string& warning = Debug::frameLines()[0];
        // The space after the path matters: the name of the damaged copy begins with the same
        // path, and without it that name alone would match.
        EXPECT_EQ(LinesMentioning({SettingsPath() + " ", aside[0]}), 1);
        EXPECT_EQ(warning.find("starting from defaults") != std::string::npos, whole) << warning;
        // dump() puts the key in JSON quotes, the form in which the warning has to name it.
        for (const std::string& key : c.dropped)
            EXPECT_NE(warning.find(nlohmann::json(key).dump()), std::string::npos) << key << ": " << warning;
        // A refused file is moved away and leaves no settings file until the next save.
        if (whole) {
            EXPECT_FALSE(fs::exists(SettingsPath()));
        } else {
            // Written back at once: a game that ends before its next change still finds them next time.
            EXPECT_EQ(ParseFile(SettingsPath()), fileOf(c.kept, c.others));
            EXPECT_TRUE(TempFiles().empty());
        }

        PlayerPrefs::SetInt(k_level, 5);
        // Later saves build on the entries kept: the level is added or replaced, the rest stay.
        std::map<std::string, int> after = c.kept;
        after[k_level] = 5;
        EXPECT_EQ(ParseFile(SettingsPath()), fileOf(after, c.others));
        EXPECT_EQ(ReadBytes(aside[0]), c.bytes);
        DropCache();
        EXPECT_EQ(PlayerPrefs::GetInt(k_level), 5);
        for (const auto& [key, value] : after)
            EXPECT_EQ(PlayerPrefs::GetInt(key, -7), value) << key;
        EXPECT_EQ(DamagedCopies(m_dir), aside) << "the file written back is whole";
        // The log was not cleared since the first load, so one line means that neither the save
        // nor the second load added any.
        EXPECT_EQ(Debug::frameLines().size(), 1u);
    }
}

// Has to give the name the store would choose at that second, in local time. The date and time
// take 15 characters, so 32 leave room.
std::string DamagedNameAt(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return std::string("settings.json.damaged-") + text;
}

TEST_F(PlayerPrefsTest, SettingAsideNeverReplacesAnEarlierDamagedCopy) {
    // Copies already named for the next seconds force the counter suffix; whatever the clock does, none of
    // them may change and both new damaged files must survive.
    const std::time_t now = std::time(nullptr);
    std::vector<std::pair<std::string, std::string>> earlier;
    // Takes the names of five seconds from now on, so a file set aside within them finds its first
    // choice in use.
    for (int i = 0; i < 5; ++i) {
        earlier.emplace_back(m_dir + "/" + DamagedNameAt(now + i), "earlier copy " + std::to_string(i));
        WriteBytes(earlier.back().first, earlier.back().second);
    }

    for (const std::string bytes : {"first damage", "second damage"}) {
        WriteBytes(SettingsPath(), bytes);
        DropCache();
        // The read is what sets the damaged file aside, leaving the path free for the next damage.
        EXPECT_EQ(PlayerPrefs::GetInt(k_level, -1), -1);
    }

    for (const auto& [path, bytes] : earlier)
        EXPECT_EQ(ReadBytes(path), bytes) << path;
    // Checked by content because the names of the two new copies depend on the clock. 5 + 2 gives
    // 7 copies, with each damage present once.
    std::multiset<std::string> contents;
    for (const std::string& path : DamagedCopies(m_dir))
        contents.insert(ReadBytes(path).value_or("<unreadable>"));
    EXPECT_EQ(contents.size(), earlier.size() + 2);
    EXPECT_EQ(contents.count("first damage"), 1u);
    EXPECT_EQ(contents.count("second damage"), 1u);
}

TEST_F(PlayerPrefsTest, FileFromANewerVersionIsLeftUntouched) {
    // Well formed, but of a version past the known one: that is not damage, so no copy is set
    // aside.
    const std::string newer = R"({"version": 2, "ints": {"Level No.": 30}, "more": []})";
    WriteBytes(SettingsPath(), newer);
    DropCache();

    EXPECT_FALSE(PlayerPrefs::HasKey(k_level));
    // The change stays in memory: saving it would overwrite what a newer build wrote.
    PlayerPrefs::SetInt(k_level, 31);
    EXPECT_EQ(PlayerPrefs::GetInt(k_level), 31);
    EXPECT_EQ(ReadBytes(SettingsPath()), newer);
    EXPECT_TRUE(DamagedCopies(m_dir).empty());
    EXPECT_TRUE(TempFiles().empty());
    EXPECT_GE(LinesMentioning({SettingsPath()}), 1);
}

} // namespace
} // namespace engine
