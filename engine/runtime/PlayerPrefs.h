#pragma once
// Small integer settings that outlive the process, such as the number of levels the player has won. They live
// in one JSON file in the player's data folder. Every change is written through at once and atomically, so a
// crash or a full disk mid-write leaves the previous file readable, and a file that cannot be trusted is set
// aside under a new name (settings.json.damaged-<local time>) rather than overwritten. A file from a newer
// build is left untouched. One that is not valid JSON, or not an object with "version" 1 and an "ints"
// member, reads as defaults. One that is, but holds bad entries (a value that is not an int, or an "ints"
// that is not an object), keeps every good entry: they are read, and written at once to a new file beside the
// copy set aside, and the warning names each entry dropped. Top-level members other builds wrote are kept and
// written back unchanged. Each write goes through a temporary file of its own
// (settings.json.tmp-<process>-<n>), so several games sharing the folder never touch each other's writes: the
// file always holds one whole write, the last one made (each game writes all the values it holds).
#include <string>

namespace engine {

class PlayerPrefs {
public:
    // Folder that holds the settings file. Default: $XDG_DATA_HOME/kestmoor, else
    // $HOME/.local/share/kestmoor, else ./kestmoor-data. An empty string goes back to that default. Setting
    // it drops what is cached in memory; the file is (re)read on next access.
    static void SetDataDirectory(const std::string& dir);
    static std::string dataDirectory();
    // dataDirectory()/settings.json
    static std::string filePath();

    static int GetInt(const std::string& key, int defaultValue = 0);
    // Writes the file at once, atomically. If the write fails the value is still kept in memory for this
    // session (and written with the next change that succeeds); the file on disk keeps its previous contents.
    // A key that is not valid UTF-8 cannot be stored in JSON and is refused.
    static void SetInt(const std::string& key, int value);
    static bool HasKey(const std::string& key);
    // Also written at once. Deleting a key that is not there writes nothing.
    static void DeleteKey(const std::string& key);

    // Called after every write that has put the whole new file in place (renamed over the old one), and
    // after no other: the browser build copies its in-memory folder to the page's lasting storage from here,
    // so that what it copies is always one complete file. nullptr removes it.
    static void SetSavedHook(void (*hook)());

    // Called after the temporary file is fully written and flushed, before it is renamed over the settings
    // file; lets a test stop the process at the one moment a power cut would hurt most. nullptr removes it.
    static void SetBeforeRenameHookForTesting(void (*hook)());
};

} // namespace engine
