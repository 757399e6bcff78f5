#include "engine/runtime/StorageSync.h"

namespace engine {

void StorageSync::Request() {
    if (m_copying) {
        m_pending = true;
        return;
    }
    m_copying = true;
    m_start();
}

void StorageSync::Finished() {
    if (!m_copying) return; // no copy was under way: nothing of ours ended
    m_copying = false;
    if (!m_pending) return;
    m_pending = false;
    m_copying = true;
    m_start();
}

} // namespace engine
