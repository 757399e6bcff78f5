#pragma once
// Live reload (the app's --watch): while the game runs, the files it was built from are watched, and a change
// is taken in at the end of the frame it is seen in, without a restart:
//  - a data asset (a player's tuning set, enemy stats, the house ads, a trap plan) is read and checked aside,
//    then its values are copied into the asset in use: every holder reads the new figures from the next
//    frame on, and nothing else changes (the player keeps its place and its state);
//  - a prefab, or a data asset that something was built from when it loaded (a mesh), sets every cached
//    prefab aside and reloads the scene, which reads them all again;
//  - the active scene's file reloads the scene.
// A file that fails to load leaves the running version in place: its message goes to the log and stays on
// screen (Debug::SetScreenMessage) until a later change of it loads. Every reload and every refusal writes
// one log line ("watch: ..."), so a trace shows the frame it took effect in.
//
// Watched are the active scene's file and every JSON file in the asset cache. Their stamps (modification and
// change times, size and file number: an editor that saves by renaming a new file over the old one changes
// the last) are compared every k_pollSeconds of real time, at the end of a frame. While nothing changes a
// look allocates nothing; the list of files is made again only when the cache or the scene has changed.
// Without a watcher (no --watch) none of this runs.
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/runtime/Subsystem.h"

namespace engine {

class Host;

class LiveReload final : public Subsystem {
public:
    // Real time between two looks at the files: quick enough to feel at once, a few dozen file stamps a go.
    static constexpr double k_pollSeconds = 0.25;
    // A frame given to WaitAt goes on after this much real time without a change (a check that never came).
    static constexpr double k_waitLimitSeconds = 120.0;

    // Registers with the host; the app makes it before the trace, so a frame's reload is in that frame's
    // line.
    explicit LiveReload(Host& host);
    ~LiveReload() override;
    LiveReload(const LiveReload&) = delete;
    LiveReload& operator=(const LiveReload&) = delete;

    // Looks at the files when k_pollSeconds have passed since the last look, or waits at a WaitAt frame.
    void EndFrame() override;
    // Looks at every watched file now and takes in what changed; true when anything had changed (taken in or
    // refused).
    bool Poll();
    // At the end of each of these frames (counted from 0, as the trace numbers them) the frame does not end
    // until a watched file has changed and been taken in or refused; the log first says
    // "watch: frame <n>: waiting for a watched file to change". For checks that change a file at a known
    // point of a scripted headless run, whatever the machine's speed.
    void WaitAt(std::vector<std::uint64_t> frames);

    struct Failure {
        std::string file;    // as messages name it ("assets/data/PlayerStats.json")
        std::string message; // the loader's, naming the file and the JSON path
        bool inPlace;        // a data asset read where it is; else the scene or a prefab
    };
    // Changes refused and not yet put right, oldest first.
    const std::vector<Failure>& failures() const { return m_failures; }
    // The files watched as of the last look.
    std::size_t watchedCount() const { return m_watched.size(); }

private:
    enum class Kind { Scene, InPlace, Rebuild };
    // What a look at a file sees; all zero for a file that is not there.
    struct Stamp {
        long long modified = 0, modifiedNanos = 0, changed = 0, changedNanos = 0, size = -1;
        unsigned long long fileNumber = 0;
        bool operator==(const Stamp&) const = default;
    };
    struct Watched {
        std::string full;      // on disk
        std::string display;   // as messages name it
        std::string assetPath; // the asset cache's key; empty for the scene
        Kind kind;
        Stamp stamp;
    };

    static Stamp StampOf(const std::string& path);
    void Refresh();
    void ReloadScene(const std::string& because);
    void Fail(const std::string& file, const std::string& message, bool inPlace);
    void Resolved(const std::string& file);
    void ShowFailures();

    Host& m_host;
    std::vector<Watched> m_watched;
    std::vector<std::size_t> m_changed; // reused by every look
    std::vector<Failure> m_failures;
    std::vector<std::uint64_t> m_waitFrames;
    std::uint64_t m_generation = 0;
    int m_loads = -1; // the scene manager's load count the list was made for; -1 before the first look
    std::chrono::steady_clock::time_point m_nextPoll{};
};

} // namespace engine
