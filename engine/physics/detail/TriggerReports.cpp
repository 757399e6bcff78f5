// Trigger reports after each physics step. Every trigger's shape is tested against the colliders the
// broadphase finds near it: first by hierarchy and by exact bounds, then by an exact yes/no overlap test
// (detail/Overlap.h), never by a penetration depth. The pairs found are compared with the step before's to
// tell Enter, Stay and Exit, and both sides of each pair are told.
#include <algorithm>

#include "engine/physics/Collider.h"
#include "engine/physics/detail/Overlap.h"
#include "engine/physics/detail/PhysicsScene.h"
#include "engine/scene/Behaviour.h"

namespace engine::detail {

namespace {

bool SameHierarchy(const Transform& a, const Transform& b) {
    return a.IsChildOf(b) || b.IsChildOf(a);
}

// A box, sphere, capsule or hull collider's shape where the Bullet world holds it now; false for other kinds.
bool SolidShapeOf(const ColliderProxy& p, SolidShape& out) {
    btTransform w = PhysicsScene::ShapeWorld(p);
    Vector3 c = FromBt(w.getOrigin());
    const btMatrix3x3& basis = w.getBasis();
    switch (p.desc.kind) {
    case ShapeKind::Box: {
        const Vector3 axis[3] = {FromBt(basis.getColumn(0)), FromBt(basis.getColumn(1)),
                                 FromBt(basis.getColumn(2))};
        out = BoxShape(c, axis, FromBt(p.scaled.halfExtents));
        return true;
    }
    case ShapeKind::Sphere:
        out = RoundShape(c, c, p.scaled.radius);
        return true;
    case ShapeKind::Capsule: {
        Vector3 half = FromBt(basis.getColumn(p.scaled.axis)) * p.scaled.halfSegment;
        out = RoundShape(c - half, c + half, p.scaled.radius);
        return true;
    }
    case ShapeKind::Hull: {
        if (!p.hull) return false;
        const Vector3 axis[3] = {FromBt(basis.getColumn(0)), FromBt(basis.getColumn(1)),
                                 FromBt(basis.getColumn(2))};
        out = HullShape(c, axis, *p.hull);
        return true;
    }
    default:
        return false;
    }
}

// Whether a trigger's shape overlaps another collider: a mesh through any of its triangles near the shape.
bool Touches(const SolidShape& shape, const ColliderProxy& other) {
    if (other.desc.kind == ShapeKind::Mesh) {
        bool hit = false;
        ForEachTriangle(other, ToBt(shape.min), ToBt(shape.max), [&](const btVector3(&tri)[3], int) {
            hit = hit || OverlapTriangle(shape, FromBt(tri[0]), FromBt(tri[1]), FromBt(tri[2]));
        });
        return hit;
    }
    SolidShape o;
    return SolidShapeOf(other, o) && Overlap(shape, o);
}

enum class TriggerCall { Enter, Stay, Exit };

bool Handles(const ComponentType& type, TriggerCall call) {
    switch (call) {
    case TriggerCall::Enter:
        return type.hasTriggerEnter;
    case TriggerCall::Stay:
        return type.hasTriggerStay;
    case TriggerCall::Exit:
        return type.hasTriggerExit;
    }
    return false;
}

// Only behaviours whose class overrides the hook are called: the others' hooks are empty.
void Send(Collider& target, Collider& other, TriggerCall call) {
    Ref<Collider> self(target), them(other);
    GameObject& go = target.gameObject();
    for (std::size_t i = 0; i < go.componentCount(); ++i) {
        Component& c = go.componentAt(i);
        if (!Handles(c.type(), call)) continue;
        if (!self || !them) return;
        auto& b = static_cast<Behaviour&>(c);
        if (!b.isActiveAndEnabled()) continue;
        if (call == TriggerCall::Enter)
            b.OnTriggerEnter(other);
        else if (call == TriggerCall::Stay)
            b.OnTriggerStay(other);
        else
            b.OnTriggerExit(other);
    }
}

void SendBoth(ColliderProxy& a, ColliderProxy& b, TriggerCall call) {
    if (a.dead || b.dead) return;
    Send(*a.collider, *b.collider, call);
    if (a.dead || b.dead) return;
    Send(*b.collider, *a.collider, call);
}

} // namespace

TriggerTracker::TriggerTracker() {
    m_pairs.reserve(256);
    m_newPairs.reserve(256);
    m_oldPairs.reserve(256);
    m_movers.reserve(256);
}

void TriggerTracker::ForgetDead() {
    std::erase_if(m_pairs, [](const Pair& p) { return p.a->dead || p.b->dead; });
    std::erase_if(m_oldPairs, [](const Pair& p) { return p.a->dead || p.b->dead; });
}

void TriggerTracker::Report(PhysicsScene& scene, const std::vector<ColliderProxy*>& triggers,
                            const std::vector<std::unique_ptr<ColliderProxy>>& proxies) {
    m_newPairs.clear();
    // Whether a collider may have come to or gone from a trigger since the last report: it moved, joined or
    // changed shape since, or it is one that moves without being placed (a body's part, a controller).
    auto stays = [&](const ColliderProxy& p) {
        return p.movedBeforeReport != m_reportStep && !p.body && !p.isController;
    };
    // A pair of two colliders that both stayed is as it was at the last report.
    for (const Pair& pair : m_pairs)
        if (!pair.a->dead && !pair.b->dead && stays(*pair.a) && stays(*pair.b)) m_newPairs.push_back(pair);
    // The others are all a trigger that stayed can have come to touch or have stopped touching.
    // (Gathered when the first trigger that stayed needs them: a scene without one gathers nothing.)
    m_movers.clear();
    bool moversGathered = false;

    for (ColliderProxy* t : triggers) {
        if (t->dead || !t->object || t->desc.kind == ShapeKind::Mesh) continue;
        SolidShape shape;
        if (!SolidShapeOf(*t, shape)) continue;
        // A hull projects itself onto its own faces once for all the colliders it is tested against.
        FaceExtents faces;
        if (shape.hull) shape.hullFaces = &faces;
        auto test = [&](ColliderProxy& other) {
            if (&other == t || other.dead || !other.shape) return;
            // The cheap refusals first: the broadphase boxes carry Bullet's margins, the exact bounds do not.
            if (SameHierarchy(*t->transform, *other.transform)) return;
            if (!Touches(shape, other)) return;
            ColliderProxy* a = t->id < other.id ? t : &other;
            ColliderProxy* b = t->id < other.id ? &other : t;
            m_newPairs.push_back({(std::uint64_t(a->id) << 32) | b->id, a, b});
        };
        if (!stays(*t)) {
            scene.ForEachCandidate(ToBt(shape.min), ToBt(shape.max),
                                   [&](ColliderProxy& other) { test(other); });
            continue;
        }
        // The candidates the broadphase would have offered among the movers: those whose leaf box meets the
        // trigger's box.
        const btDbvtVolume volume = btDbvtVolume::FromMM(ToBt(shape.min), ToBt(shape.max));
        if (!moversGathered) {
            moversGathered = true;
            for (const auto& up : proxies)
                if (!up->dead && up->shape && !stays(*up)) m_movers.push_back(up.get());
        }
        for (ColliderProxy* other : m_movers) {
            const btCollisionObject* o = other->body
                                             ? static_cast<const btCollisionObject*>(other->body->body.get())
                                             : other->object.get();
            if (!o || (other->body && !other->body->inWorld)) continue;
            const auto* handle = static_cast<const btDbvtProxy*>(o->getBroadphaseHandle());
            if (!handle || !handle->leaf || !Intersect(handle->leaf->volume, volume)) continue;
            test(*other);
        }
    }
    ++m_reportStep;
    std::sort(m_newPairs.begin(), m_newPairs.end());
    m_newPairs.erase(std::unique(m_newPairs.begin(), m_newPairs.end(),
                                 [](const Pair& x, const Pair& y) { return x.key == y.key; }),
                     m_newPairs.end());
    m_oldPairs.swap(m_pairs);
    m_pairs.swap(m_newPairs);

    m_dispatching = true;
    for (std::size_t i = 0; i < m_pairs.size(); ++i) {
        Pair pair = m_pairs[i];
        if (pair.a->dead || pair.b->dead) continue;
        bool known = std::binary_search(m_oldPairs.begin(), m_oldPairs.end(), pair);
        if (!known) SendBoth(*pair.a, *pair.b, TriggerCall::Enter);
        SendBoth(*pair.a, *pair.b, TriggerCall::Stay);
    }
    for (std::size_t i = 0; i < m_oldPairs.size(); ++i) {
        Pair pair = m_oldPairs[i];
        if (pair.a->dead || pair.b->dead) continue;
        if (!std::binary_search(m_pairs.begin(), m_pairs.end(), pair))
            SendBoth(*pair.a, *pair.b, TriggerCall::Exit);
    }
    m_dispatching = false;
    m_oldPairs.clear();
}

void TriggerTracker::Clear() {
    m_pairs.clear();
    m_oldPairs.clear();
}

void PhysicsScene::SceneUnloaded() {
    m_triggerReports.Clear();
}

} // namespace engine::detail
