#pragma once
// Copies of a folder that lives in memory to the storage that outlasts the process, one at a time: the
// browser build keeps the settings file in a folder of its in-memory file system and copies that folder
// into the page's IndexedDB after each write. A copy is asynchronous, and two at once could finish in the
// wrong order, so a write that comes while one copy runs is carried by exactly one more copy once that one
// ends; any number of writes meanwhile fold into it. The platform's copy is a function it hands in, and it
// reports the end of each copy back (Finished).
namespace engine {

class StorageSync {
public:
    using StartCopy = void (*)();

    explicit StorageSync(StartCopy start) : m_start(start) {}

    // Something was written: a copy starts now, or after the one under way.
    void Request();
    // The copy under way has ended (stored or failed; a failure is retried with the next write or the
    // copy that follows): starts the next one when a write came in meanwhile.
    void Finished();

    bool copying() const { return m_copying; }
    // A write waits for the copy under way to end.
    bool pending() const { return m_pending; }

private:
    StartCopy m_start;
    bool m_copying = false;
    bool m_pending = false;
};

} // namespace engine
