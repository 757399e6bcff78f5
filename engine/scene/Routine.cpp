/*
 * Runs coroutines as timed sequences, with one heap entry for each started routine. Start takes
 * over the coroutine frame and runs it to its first wait; the awaiters note in the entry what it
 * waits for, and Step resumes the entries that are due. Nested routines share the outermost
 * routine's entry, whose current handle moves down on an await and back up at the end. Stopped
 * entries stay in the list until Compact, which waits while Step is looping over it.
 */
#include "engine/scene/Routine.h"

#include <algorithm>

#include "engine/scene/Behaviour.h"
#include "engine/scene/RoutineRunner.h"

namespace engine {

// Hands control straight to the awaiting routine, which goes on within the same Resume call. The
// outermost routine has none and returns to Resume, its frame left suspended so that done() can be
// asked.
coro::coroutine_handle<>
Routine::promise_type::FinalAwaiter::await_suspend(coro::coroutine_handle<promise_type> h) noexcept {
    promise_type& p = h.promise();
    if (p.continuation) {
        if (p.entry) p.entry->current = p.continuation;
        return p.continuation;
    }
    return coro::noop_coroutine();
}

coro::coroutine_handle<> Routine::await_suspend(coro::coroutine_handle<promise_type> parent) noexcept {
    promise_type& child = m_handle.promise();
    child.entry = parent.promise().entry;
    child.continuation = parent;
    if (child.entry) child.entry->current = m_handle;
    return m_handle; // run the nested routine's first step now
}

void WaitForSeconds::await_suspend(coro::coroutine_handle<Routine::promise_type> h) const noexcept {
    RoutineEntry* e = h.promise().entry;
    if (!e) return;
    e->current = h;
    e->wait = RoutineEntry::Wait::Seconds;
    // At time 2.0 a wait of 0.5 gives 2.5: a frame at 2.4 passes it over, one at 2.6 resumes it.
    e->wakeTime = e->runner->time() + double(seconds);
    e->suspendFrame = e->runner->frame();
}

void NextFrame::await_suspend(coro::coroutine_handle<Routine::promise_type> h) const noexcept {
    RoutineEntry* e = h.promise().entry;
    if (!e) return;
    e->current = h;
    e->wait = RoutineEntry::Wait::Frame;
    e->suspendFrame = e->runner->frame();
}

RoutineRunner::~RoutineRunner() {
    Clear();
}

RoutineHandle RoutineRunner::Start(Behaviour& owner, Routine routine) {
    auto h = routine.release();
    // An empty routine gets id 0, which no entry bears, as ids count from 1.
    if (!h) return {};
    auto entry = std::make_unique<RoutineEntry>();
    RoutineEntry& e = *entry;
    e.runner = this;
    e.root = h;
    e.current = h;
    e.owner = owner.handle();
    e.id = m_nextId++;
    h.promise().entry = &e;
    m_entries.push_back(std::move(entry));
    RoutineHandle handle{e.id};
    Resume(e);
    if (m_stepping == 0) Compact();
    return handle;
}

void RoutineRunner::Resume(RoutineEntry& e) {
    e.running = true;
    e.wait = RoutineEntry::Wait::None;
    e.current.resume();
    e.running = false;
    if (e.stopped || e.root.done()) Finish(e);
}

void RoutineRunner::Finish(RoutineEntry& e) {
    e.stopped = true;
    if (e.root) {
        // Emptied before the destroy, so a second Finish on this entry finds no frame to destroy.
        auto root = std::exchange(e.root, {});
        root.destroy(); // destroys every nested routine frame with it
    }
    m_needsCompact = true;
}

void RoutineRunner::Stop(RoutineHandle handle) {
    for (auto& e : m_entries)
        if (e->id == handle.id && !e->stopped) {
            e->stopped = true;
            // A routine that stops itself is still executing, so its frame cannot be destroyed
            // yet; Resume finishes it once it suspends.
            if (!e->running) Finish(*e);
        }
    if (m_stepping == 0) Compact();
}

void RoutineRunner::StopAll(const Behaviour& owner) {
    ObjectHandle h = owner.handle();
    for (auto& e : m_entries)
        if (e->owner == h && !e->stopped) {
            e->stopped = true;
            if (!e->running) Finish(*e);
        }
    if (m_stepping == 0) Compact();
}

void RoutineRunner::Step() {
    ++m_stepping;
    std::size_t n = m_entries.size(); // routines started during this step already ran their first step
    for (std::size_t i = 0; i < n; ++i) {
        // A Start inside Resume may reallocate the list, but entries sit on the heap and this
        // reference stays valid.
        RoutineEntry& e = *m_entries[i];
        // A wait begun in frame 10 is skipped while m_frame is 10, even one of zero seconds.
        if (e.stopped || e.running || e.suspendFrame >= m_frame) continue;
        bool due = (e.wait == RoutineEntry::Wait::Frame) ||
                   (e.wait == RoutineEntry::Wait::Seconds && m_time >= e.wakeTime);
        if (due) Resume(e);
    }
    --m_stepping;
    Compact();
}

void RoutineRunner::Compact() {
    if (!m_needsCompact) return;
    m_needsCompact = false;
    std::erase_if(m_entries,
                  [](const std::unique_ptr<RoutineEntry>& e) { return e->stopped && !e->running; });
}

void RoutineRunner::Clear() {
    for (auto& e : m_entries) {
        e->stopped = true;
        if (!e->running) Finish(*e);
    }
    if (m_stepping == 0) Compact();
}

std::size_t RoutineRunner::count() const {
    return std::size_t(std::count_if(m_entries.begin(), m_entries.end(),
                                     [](const std::unique_ptr<RoutineEntry>& e) { return !e->stopped; }));
}

} // namespace engine
