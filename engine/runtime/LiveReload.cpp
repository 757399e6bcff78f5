/*
 * Compares file stamps at the end of frames and takes in what changed. EndFrame decides when to
 * look and Poll does the look: it has Refresh bring the list up to date, collects the indices of
 * changed files, reloads data assets one by one and hands the rest to a single ReloadScene. Both
 * routes record a refusal through Fail and drop it once the file loads, and ShowFailures then puts
 * what is left on screen. The indices in m_changed point into m_watched, so they hold only until
 * Refresh next replaces that list.
 */
#include "engine/runtime/LiveReload.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <thread>

#include "engine/data/Assets.h"
#include "engine/runtime/Host.h"
#include "engine/runtime/SceneManager.h"
#include "engine/scene/Debug.h"
#include "engine/scene/Time.h"

namespace engine {

namespace {
namespace fs = std::filesystem;

// How often a frame held by WaitAt looks again.
constexpr auto k_waitStep = std::chrono::milliseconds(50);

std::chrono::steady_clock::duration Seconds(double s) {
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(s));
}
} // namespace

LiveReload::LiveReload(Host& host) : m_host(host) {
    m_host.AddSubsystem(*this);
}

LiveReload::~LiveReload() {
    m_host.RemoveSubsystem(*this);
    if (!m_failures.empty()) Debug::SetScreenMessage({});
}

void LiveReload::WaitAt(std::vector<std::uint64_t> frames) {
    m_waitFrames = std::move(frames);
}

LiveReload::Stamp LiveReload::StampOf(const std::string& path) {
    struct stat st;
    // The default stamp has size -1, which no real file has, so a file that vanishes or comes back
    // counts as changed.
    if (::stat(path.c_str(), &st) != 0) return {};
    return {.modified = st.st_mtim.tv_sec,
            .modifiedNanos = st.st_mtim.tv_nsec,
            .changed = st.st_ctim.tv_sec,
            .changedNanos = st.st_ctim.tv_nsec,
            .size = st.st_size,
            .fileNumber = st.st_ino};
}

void LiveReload::EndFrame() {
    // Host::Frame has already advanced the count for this frame; one less gives the numbering from
    // 0 that WaitAt uses.
    const std::uint64_t frame = Time::frameCount() - 1;
    const auto now = std::chrono::steady_clock::now();
    if (std::find(m_waitFrames.begin(), m_waitFrames.end(), frame) != m_waitFrames.end()) {
        Debug::Log("watch: frame " + std::to_string(frame) + ": waiting for a watched file to change");
        const auto giveUp = now + Seconds(k_waitLimitSeconds);
        // The first look comes before any sleep, so a change made since the last look ends the
        // wait at once.
        while (!Poll()) {
            if (std::chrono::steady_clock::now() > giveUp) {
                Debug::LogWarning("watch: frame " + std::to_string(frame) +
                                  ": no watched file changed; going on");
                break;
            }
            std::this_thread::sleep_for(k_waitStep);
        }
        // The clock is read again because the wait may have outlasted the poll interval counted
        // from `now`.
        m_nextPoll = std::chrono::steady_clock::now() + Seconds(k_pollSeconds);
        return;
    }
    if (now < m_nextPoll) return;
    // Counted from this look, not from when it was due, so a long frame is not followed by a burst
    // of looks.
    m_nextPoll = now + Seconds(k_pollSeconds);
    Poll();
}

void LiveReload::Refresh() {
    if (m_loads == SceneManager::loadCount() && m_generation == Assets::generation()) return;
    m_loads = SceneManager::loadCount();
    m_generation = Assets::generation();
    std::vector<Watched> next;
    const Scene active = SceneManager::GetActiveScene();
    if (active.isValid()) {
        std::string full = active.path;
        if (fs::path(full).is_relative()) full = (fs::path(Assets::root()) / full).string();
        next.push_back({full, Assets::DisplayPath(full), {}, Kind::Scene, {}});
    }
    Assets::ForEachCached([&](const Asset& a) {
        if (!a.path().ends_with(".json")) return; // sounds and the like are no scene data
        next.push_back({(fs::path(Assets::root()) / a.path()).string(),
                        "assets/" + a.path(),
                        a.path(),
                        Assets::CanReloadInPlace(a) ? Kind::InPlace : Kind::Rebuild,
                        {}});
    });
    // A file watched before keeps the stamp it was last seen with, so a change is never taken for the start.
    for (Watched& w : next) {
        auto old = std::find_if(m_watched.begin(), m_watched.end(),
                                [&](const Watched& o) { return o.full == w.full; });
        // A path new to the list is stamped here, so merely joining it is no change.
        w.stamp = old != m_watched.end() ? old->stamp : StampOf(w.full);
    }
    m_watched = std::move(next);
    // A look adds at most one index per file, so with this room Poll's push_back never has to grow
    // the vector.
    m_changed.reserve(m_watched.size());
}

bool LiveReload::Poll() {
    Refresh();
    m_changed.clear();
    for (std::size_t i = 0; i < m_watched.size(); ++i) {
        Stamp now = StampOf(m_watched[i].full);
        if (now == m_watched[i].stamp) continue;
        // Stored before the load is tried: a refused file is not tried again at every look, only
        // once its stamp differs again.
        m_watched[i].stamp = now;
        m_changed.push_back(i);
    }
    if (m_changed.empty()) return false;

    // Data assets first, each on its own; then one scene reload for everything else that changed.
    std::string rebuildFor;
    for (std::size_t i : m_changed) {
        const Watched& w = m_watched[i];
        if (w.kind != Kind::InPlace) {
            rebuildFor += (rebuildFor.empty() ? "" : ", ") + w.display;
            continue;
        }
        std::string error;
        if (Assets::ReloadInPlace(w.assetPath, &error)) {
            Debug::Log("watch: reloaded " + w.display);
            Resolved(w.display);
        } else {
            Fail(w.display, error, true);
        }
    }
    if (!rebuildFor.empty()) ReloadScene(rebuildFor);
    ShowFailures();
    return true;
}

void LiveReload::ReloadScene(const std::string& because) {
    // Every prefab is read again: one that changed may be inside any other. A changed data asset that cannot
    // be read in place is replaced the same way.
    std::vector<std::string> replaced, changedFiles;
    for (std::size_t i : m_changed) {
        const Watched& w = m_watched[i];
        if (w.kind == Kind::InPlace) continue;
        changedFiles.push_back(w.display);
        // The scene's own file has no key in the asset cache, so there is nothing to set aside for
        // it.
        if (w.kind == Kind::Rebuild) replaced.push_back(w.assetPath);
    }
    Assets::SetAside aside;
    aside.TakeAllPrefabs();
    for (const std::string& path : replaced)
        aside.Take(path);
    std::string error;
    // Data assets read in place were not set aside above, so their refusals outlast a successful
    // reload.
    if (SceneManager::ReloadActiveScene(&error)) {
        Debug::Log("watch: reloaded the scene for " + because);
        // The scene and every prefab in it were read afresh: whatever of them was refused before is mended.
        std::erase_if(m_failures, [](const Failure& f) { return !f.inPlace; });
        return;
    }
    // The old assets go back into the cache, to match the scene that stays.
    aside.Restore();
    for (const std::string& file : changedFiles)
        Fail(file, error, false);
}

void LiveReload::Fail(const std::string& file, const std::string& message, bool inPlace) {
    Debug::LogError("watch: " + message + " (the running version stays)");
    // Dropping the earlier entry first keeps one per file, and the new one joins at the end, which
    // keeps the list oldest first.
    Resolved(file);
    m_failures.push_back({file, message, inPlace});
}

void LiveReload::Resolved(const std::string& file) {
    std::erase_if(m_failures, [&](const Failure& f) { return f.file == file; });
}

void LiveReload::ShowFailures() {
    std::string text;
    for (std::size_t i = 0; i < m_failures.size(); ++i) {
        // Files refused by one scene reload share its message: shown once.
        const std::string& message = m_failures[i].message;
        auto earlier = m_failures.begin() + std::ptrdiff_t(i);
        // Only entries before this one are searched, so the first of equal messages is kept: A, B,
        // A shows as A, then B.
        if (std::any_of(m_failures.begin(), earlier, [&](const Failure& o) { return o.message == message; }))
            continue;
        text += (text.empty() ? "" : "\n") + message;
    }
    if (!text.empty()) text = "Not reloaded (the running version stays): " + text;
    // With no refusals left the text is empty, which takes the old message off the screen.
    Debug::SetScreenMessage(std::move(text));
}

} // namespace engine
