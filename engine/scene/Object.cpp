#include "engine/scene/Object.h"

#include <cassert>
#include <vector>

namespace engine {

namespace detail {
const ObjectSlot* g_objectSlots = nullptr;
std::uint32_t g_objectSlotCount = 0;
} // namespace detail

namespace {

using Slot = detail::ObjectSlot;

// Slot 0 is reserved for "none". Freed slots are reused last-in first-out with a bumped generation.
struct ObjectTable {
    std::vector<Slot> slots = std::vector<Slot>(1);
    std::uint32_t freeHead = 0;
    std::size_t live = 0;

    ObjectTable() { Publish(); }

    // Where Object::Resolve reads the slots.
    void Publish() {
        detail::g_objectSlots = slots.data();
        detail::g_objectSlotCount = std::uint32_t(slots.size());
    }

    ObjectHandle Add(Object* o) {
        std::uint32_t index;
        if (freeHead != 0) {
            index = freeHead;
            freeHead = slots[index].nextFree;
        } else {
            index = std::uint32_t(slots.size());
            slots.emplace_back();
            Publish();
        }
        slots[index].object = o;
        ++live;
        return {index, slots[index].generation};
    }

    void Remove(ObjectHandle h) {
        Slot& s = slots[h.index];
        assert(s.generation == h.generation);
        s.object = nullptr;
        ++s.generation;
        if (s.generation == 0) s.generation = 1; // wrapped: generation 0 never names a live object
        s.nextFree = freeHead;
        freeHead = h.index;
        --live;
    }
};

ObjectTable& Table() {
    static ObjectTable* table = new ObjectTable(); // never destroyed: objects may die during static teardown
    return *table;
}

} // namespace

Object::Object() : m_handle(Table().Add(this)) {}
Object::Object(const Object&) : m_handle(Table().Add(this)) {}
Object::~Object() {
    Table().Remove(m_handle);
}

std::size_t Object::liveCount() {
    return Table().live;
}

} // namespace engine
