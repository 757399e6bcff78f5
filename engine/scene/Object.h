#pragma once
// The base of everything a scene or the asset cache owns: game objects, components and assets. Every object
// has a slot in one process-wide table with a generation count, so a handle to it (Ref<T>) can tell, in
// constant time and without dangling, whether the object still exists.
#include <cstdint>
#include <string>

namespace engine {

// A weak name for an object: slot index and the slot's generation when the object was made. Index 0 is none.
struct ObjectHandle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;

    bool isNone() const { return index == 0; }
    std::uint64_t key() const { return (std::uint64_t(generation) << 32) | index; }
    bool operator==(const ObjectHandle&) const = default;
};

class Object;

namespace detail {
// A slot of the process-wide object table: the object in it (null when free) and the slot's generation.
struct ObjectSlot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
    std::uint32_t nextFree = 0;
};
// The table's slots where they lie now (they move when the table grows) and how many there are: read by
// Object::Resolve in place, which every Ref check calls.
extern const ObjectSlot* g_objectSlots;
extern std::uint32_t g_objectSlotCount;
} // namespace detail

class Object {
public:
    Object();
    // A copy is a new object with a slot of its own; the handle is never copied.
    Object(const Object& other);
    Object& operator=(const Object&) { return *this; }
    virtual ~Object();

    ObjectHandle handle() const { return m_handle; }
    // A stable number for logs and traces; unique among the objects alive at one time.
    std::uint32_t instanceId() const { return m_handle.index; }

    // The live object behind a handle, or null once it has been destroyed (or for none).
    static Object* Resolve(ObjectHandle handle) {
        if (handle.index == 0 || handle.index >= detail::g_objectSlotCount) return nullptr;
        const detail::ObjectSlot& s = detail::g_objectSlots[handle.index];
        return s.generation == handle.generation ? s.object : nullptr;
    }
    // Number of objects alive in the whole process (tests use it to see that nothing leaked or half-loaded).
    static std::size_t liveCount();

private:
    ObjectHandle m_handle;
};

} // namespace engine
