#include "engine/physics/CharacterController.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "engine/data/Registry.h"
#include "engine/physics/ControllerColliderHit.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/Depenetration.h"
#include "engine/physics/detail/PhysicsScene.h"
#include "engine/scene/Time.h"

namespace engine {

using detail::ColliderProxy;
using detail::PhysicsScene;
using detail::QueryCapsule;
using detail::QueryHit;

void detail::RegisterCharacterController() {
    Register<CharacterController>("CharacterController")
        .Field("height", &CharacterController::height)
        .Field("radius", &CharacterController::radius)
        .Field("center", &CharacterController::center)
        .Field("stepOffset", &CharacterController::stepOffset)
        .Field("slopeLimit", &CharacterController::slopeLimit)
        .Field("skinWidth", &CharacterController::skinWidth)
        .Field("minMoveDistance", &CharacterController::minMoveDistance);
}

namespace {

// Collide-and-slide passes per part of a move: a corner takes two, a wedge three; more only repeats them.
constexpr int k_maxSlideIterations = 5;
// The resting gap: the skin width, kept between these. Below 2 mm a cast of the controller's own capsule
// would start within Bullet's contact tolerance of the surface it rests on.
constexpr float k_minContactOffset = 0.002f;
constexpr float k_maxContactOffset = 0.01f;
// Contacts remembered during one move; more distinct colliders than this in one frame are not reported.
constexpr int k_maxContacts = 16;
// How far a capsule found inside something may be carried out of it: at least this, and at least twice its
// height (out of a stack of crates it was dropped into).
constexpr float k_minEscapeReach = 4.0f;
// Sweeps reach this many gaps past the motion, so a surface met at a shallow angle still counts as touched.
constexpr float k_touchReach = 5.0f;
// A step-up that lands on a steep contact (a ledge's rounded edge against the capsule's cap) is accepted
// when a short ray just past that contact finds walkable ground: the top of the ledge.
constexpr float k_ledgeInset = 0.02f;
constexpr float k_ledgeProbeAbove = 0.05f;
constexpr float k_ledgeProbeBelow = 0.05f;
// Slack on the step height: a ledge exactly stepOffset high is stepped onto despite rounding.
constexpr float k_stepTolerance = 1e-3f;
// Moves shorter than this do nothing whatever minMoveDistance says.
constexpr float k_minMotion = 1e-7f;
// Obstacle changes this far beyond a settled capsule's box are counted as reaching it, against rounding.
constexpr float k_settledCheckMargin = 0.01f;

// The same vector to the bit (0 and -0 apart): a move is repeated only for exactly the same motion.
bool SameBits(Vector3 a, Vector3 b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

struct Contact {
    ColliderProxy* proxy = nullptr;
    Vector3 point;
    Vector3 normal;
    Vector3 direction;
    float length = 0.0f;
};

// Wall-like contacts of a lateral pass remembered for deciding whether a step-up could clear them.
constexpr int k_maxBlocks = 4;

struct Path {
    Vector3 pos;
    std::array<Contact, k_maxContacts> contacts;
    int count = 0;
    CollisionFlags flags = CollisionFlags::None;
    bool sideBlocked = false;                // a wall-like surface stopped part of the lateral motion
    bool landed = false;                     // the downward pass ended on ground that can be stood on
    bool tied = false;                       // a sweep met two colliders at exactly the same distance
    std::array<Contact, k_maxBlocks> blocks; // what stopped the lateral motion
    int blockCount = 0;
};

enum class Pass { Up, Side, Down, StepDown };

Vector3 Horizontal(Vector3 v) {
    return {v.x, 0.0f, v.z};
}

// What a controller collides with: every solid collider on any layer, except its own and those of its
// object's hierarchy.
detail::QueryFilter ObstacleFilter(const CharacterController& cc, const ColliderProxy* self) {
    detail::QueryFilter filter;
    filter.solidsOnly = true;
    filter.hitTriggers = false;
    filter.layerMask = -1;
    filter.ignore = self;
    filter.ignoreHierarchy = &cc.transform();
    return filter;
}

class Mover {
public:
    PhysicsScene& scene;
    detail::QueryFilter filter;
    float radius = 0.5f;
    float halfSegment = 0.5f;
    float gap = 0.01f;
    float walkableCos = 0.7071f;
    float ledgeTopLimit = 0.0f; // the highest ledge top a step-up may land on (world y)

    Mover(PhysicsScene& s, const CharacterController& cc, ColliderProxy* self) : scene(s) {
        filter = ObstacleFilter(cc, self);
        radius = cc.worldRadius();
        halfSegment = std::max(0.0f, cc.worldHeight() * 0.5f - radius);
        gap = cc.contactOffset();
        walkableCos = std::cos(std::clamp(cc.slopeLimit, 0.0f, 180.0f) * 0.017453292f);
    }

    QueryCapsule At(Vector3 c) const {
        return {c + Vector3::up() * halfSegment, c - Vector3::up() * halfSegment, radius};
    }
    bool Walkable(Vector3 n) const { return n.y >= walkableCos - 1e-5f; }

    void Record(Path& path, const QueryHit& hit, Vector3 pos, Vector3 dir, float length) const {
        Vector3 n = hit.normal;
        float bottom = pos.y - halfSegment, top = pos.y + halfSegment;
        constexpr float k_capTolerance = 1e-3f;
        if (n.y > 1e-3f && hit.point.y <= bottom + k_capTolerance)
            path.flags = path.flags | CollisionFlags::Below;
        else if (n.y < -1e-3f && hit.point.y >= top - k_capTolerance)
            path.flags = path.flags | CollisionFlags::Above;
        else
            path.flags = path.flags | CollisionFlags::Sides;
        if (path.count < k_maxContacts)
            path.contacts[std::size_t(path.count++)] = {hit.proxy, hit.point, n, dir, length};
    }

    // Whether the ground just past a steep contact, toward the obstacle, is walkable: the contact is then
    // the capsule's cap on a ledge's edge, not a steep slope.
    bool LedgeWalkable(const QueryHit& hit) const {
        Vector3 away = Horizontal(hit.normal).normalized();
        Vector3 origin = hit.point - away * k_ledgeInset + Vector3::up() * k_ledgeProbeAbove;
        QueryHit ground;
        if (!scene.Raycast(origin, Vector3::down(), k_ledgeProbeAbove + k_ledgeProbeBelow, filter, ground))
            return false;
        return Walkable(ground.normal) && ground.point.y <= ledgeTopLimit;
    }

    // Moves 'pos' by 'motion' with collide-and-slide; the pass decides how surfaces are slid along.
    void Slide(Path& path, Vector3& pos, Vector3 motion, Pass pass) const {
        Vector3 remaining = motion;
        std::array<Vector3, k_maxSlideIterations> planes;
        int planeCount = 0;
        for (int iter = 0; iter < k_maxSlideIterations; ++iter) {
            float len = remaining.magnitude();
            if (len < 1e-6f) return;
            Vector3 dir = remaining / len;
            QueryHit hit;
            if (!scene.Sweep(At(pos), dir, len + gap * k_touchReach, filter, hit)) {
                pos += remaining;
                return;
            }
            if (hit.tied) path.tied = true;
            Vector3 n = hit.normal;
            // Stop 'gap' short of the surface, measured along its normal. Already closer than that (it
            // started touching), back away along the normal instead of advancing.
            float approach = std::max(-Vector3::Dot(dir, n), 1e-6f);
            float clearance = hit.distance * approach - gap;
            float advance = std::min(clearance / approach, len);
            if (clearance / approach > len) { // not reached within the motion: nothing in the way
                pos += remaining;
                return;
            }
            if (clearance < 0.0f) {
                pos -= n * clearance;
                advance = 0.0f;
            }
            pos += dir * advance;
            Record(path, hit, pos, dir, advance);
            remaining = dir * (len - advance);

            Vector3 plane = n;
            switch (pass) {
            case Pass::Up:
                return; // a ceiling ends the rise
            case Pass::Side:
                if (!Walkable(n)) {
                    // Steep surfaces act as walls: slide along them level, never up them.
                    Vector3 h = Horizontal(n);
                    if (h.sqrMagnitude() > 1e-8f) plane = h.normalized();
                    path.sideBlocked = true;
                    if (path.blockCount < k_maxBlocks)
                        path.blocks[std::size_t(path.blockCount++)] = {hit.proxy, hit.point, n, dir, advance};
                    else
                        path.blockCount = k_maxBlocks + 1; // too many to judge: try the step
                }
                break;
            case Pass::Down:
            case Pass::StepDown:
                if (Walkable(n) || (pass == Pass::StepDown && LedgeWalkable(hit))) {
                    path.landed = true;
                    return;
                }
                break;
            }
            float into = Vector3::Dot(remaining, plane);
            if (into < 0.0f) remaining -= plane * into;
            // Two planes at once (an inside corner, a wedge): move along their crease, or stop.
            for (int j = 0; j < planeCount; ++j) {
                if (Vector3::Dot(remaining, planes[std::size_t(j)]) >= -1e-6f) continue;
                Vector3 crease = Vector3::Cross(planes[std::size_t(j)], plane);
                float c = crease.magnitude();
                if (c < 1e-4f) {
                    remaining = Vector3::zero();
                    break;
                }
                crease /= c;
                remaining = crease * Vector3::Dot(remaining, crease);
                for (int k = 0; k < planeCount; ++k)
                    if (k != j && Vector3::Dot(remaining, planes[std::size_t(k)]) < -1e-6f)
                        remaining = Vector3::zero();
                break;
            }
            if (pass != Pass::Side && remaining.y > 0.0f) remaining.y = 0.0f; // sliding down never climbs
            if (planeCount < k_maxSlideIterations) planes[std::size_t(planeCount++)] = plane;
        }
    }

    // Up (the motion's rise plus a step lift), across, then down (the motion's fall plus what was lifted).
    Path Run(Vector3 start, Vector3 motion, float step) const {
        Path path;
        path.pos = start;
        float rise = std::max(motion.y, 0.0f);
        float lift = 0.0f;
        if (rise + step > 0.0f) {
            Vector3 before = path.pos;
            Slide(path, path.pos, Vector3::up() * (rise + step), Pass::Up);
            lift = std::max(0.0f, path.pos.y - before.y - rise);
        }
        Vector3 side = Horizontal(motion);
        if (side.sqrMagnitude() > 0.0f) Slide(path, path.pos, side, Pass::Side);
        float fall = std::max(-motion.y, 0.0f) + lift;
        if (fall > 0.0f)
            Slide(path, path.pos, Vector3::down() * fall, step > 0.0f ? Pass::StepDown : Pass::Down);
        return path;
    }

    // Whether every obstacle that stopped a lateral pass is solid just past where it was touched, from the
    // step height up to where a capsule lifted by the step is widest: the lifted capsule would meet it at
    // once, so trying the step-up cannot get further.
    bool TallerThanStep(const Path& path, float stepTop) const {
        if (path.blockCount == 0 || path.blockCount > k_maxBlocks) return false;
        for (int i = 0; i < path.blockCount; ++i) {
            const Contact& b = path.blocks[std::size_t(i)];
            if (!b.proxy) return false;
            Vector3 into = Horizontal(-b.normal).normalized();
            Vector3 probe{b.point.x + into.x * k_ledgeInset, stepTop, b.point.z + into.z * k_ledgeInset};
            if (!PhysicsScene::Contains(*b.proxy, probe)) return false;
            probe.y = stepTop + radius;
            if (!PhysicsScene::Contains(*b.proxy, probe)) return false;
        }
        return true;
    }

    // Frees the capsule from what it overlaps, all contacts at once (detail/Depenetration.h), and records
    // what it was pushed out of. Returns whether it is clear; if no way out was found 'pos' is unchanged.
    bool Depenetrate(Path& path, Vector3& pos) const {
        detail::PushOut out;
        float reach = std::max(k_minEscapeReach, 4.0f * (halfSegment + radius));
        bool clear = detail::Depenetrate(scene, filter, {halfSegment, radius}, gap, reach, pos, out);
        float length = out.displacement.magnitude();
        Vector3 dir = length > 0.0f ? out.displacement / length : Vector3::zero();
        for (int i = 0; i < out.count; ++i) {
            const detail::Penetration& p = out.contacts[std::size_t(i)];
            QueryHit hit;
            hit.proxy = p.proxy;
            hit.point = p.point;
            hit.normal = p.normal;
            Record(path, hit, pos, dir, length);
        }
        return clear;
    }

    bool Clear(Vector3 pos) const {
        detail::Penetration found[1];
        return scene.Penetrations(At(pos), filter, detail::k_minPenetration, found, 1) == 0;
    }
};

} // namespace

CharacterController::CharacterController(const CharacterController& other)
    : Collider(other), height(other.height), radius(other.radius), center(other.center),
      stepOffset(other.stepOffset), slopeLimit(other.slopeLimit), skinWidth(other.skinWidth),
      minMoveDistance(other.minMoveDistance) {}

CharacterController::~CharacterController() = default;

void CharacterController::IgnoreCollider(Collider* collider) {
    m_ignored = collider;
    m_settled = false; // what it may overlap changed: the next move looks again
    m_repeatable = false;
}

Vector3 CharacterController::worldCenter() const {
    const Transform& t = transform();
    return t.position() + t.rotation() * Vector3::Scale(t.lossyScale(), center);
}

float CharacterController::worldRadius() const {
    Vector3 s = transform().lossyScale();
    return std::fabs(radius) * std::max(std::fabs(s.x), std::fabs(s.z));
}

float CharacterController::worldHeight() const {
    return std::max(std::fabs(height) * std::fabs(transform().lossyScale().y), 2.0f * worldRadius());
}

float CharacterController::contactOffset() const {
    return std::clamp(skinWidth, k_minContactOffset, k_maxContactOffset);
}

bool CharacterController::Fits(float newHeight, Vector3 newCenter) const {
    World& world = gameObject().world();
    if (world.isInert()) return true;
    PhysicsScene& scene = world.extension<PhysicsScene>();
    scene.Sync();
    const Transform& t = transform();
    Vector3 middle = t.position() + t.rotation() * Vector3::Scale(t.lossyScale(), newCenter);
    float r = worldRadius();
    float half = std::max(std::fabs(newHeight) * std::fabs(t.lossyScale().y), 2.0f * r) * 0.5f - r;
    Vector3 axis = Vector3::up() * half;
    Collider* found[1];
    return scene.OverlapCapsule({middle + axis, middle - axis, r - detail::k_minPenetration},
                                ObstacleFilter(*this, scene.proxyOf(*this)), found, 1) == 0;
}

void CharacterController::DescribeShape(detail::ShapeDesc& out) const {
    out = {};
    out.kind = detail::ShapeKind::Capsule;
    out.center = center;
    out.radius = radius;
    out.height = height;
    out.direction = 1;
    out.uprightCapsule = true;
}

CollisionFlags CharacterController::Move(Vector3 motion) {
    if (!isActiveAndEnabled()) return CollisionFlags::None;
    float length = motion.magnitude();
    if (!(length >= std::max(minMoveDistance, k_minMotion))) return CollisionFlags::None;
    World& world = gameObject().world();
    if (world.isInert()) return CollisionFlags::None;
    PhysicsScene& scene = world.extension<PhysicsScene>();
    scene.Sync(scene.proxyOf(*this));
    ColliderProxy* own = scene.proxyOf(*this);
    Mover mover(scene, *this, own);
    if (Collider* ignored = m_ignored.get()) mover.filter.ignoreAlso = scene.proxyOf(*ignored);

    const Vector3 start = worldCenter();
    Vector3 pos = start;
    Path resolved; // push-outs from what the capsule started inside
    resolved.pos = pos;
    bool nearBody = scene.TakeControllerOverlapFlag(scene.proxyOf(*this));
    bool clean = m_settled && !nearBody && m_settledVersion == transform().worldVersion() &&
                 m_settledHeight == height && m_settledRadius == radius && m_settledCenter == center;
    if (clean) {
        // Only an obstacle that came to where the capsule rests can be inside it now.
        Vector3 reach = Vector3::one() * (mover.radius + mover.gap + k_settledCheckMargin);
        Vector3 axis = Vector3::up() * mover.halfSegment;
        clean = !scene.ObstaclesChangedNear(m_settledEpoch, start - axis - reach, start + axis + reach);
    }
    bool pushed = false;
    if (!clean) {
        if (!mover.Depenetrate(resolved, pos)) {
            // No way out from here: back to where it last stood clear, if it still is clear there.
            if (m_hasLastClear && m_lastClearHalfSegment == mover.halfSegment &&
                m_lastClearRadius == mover.radius && mover.Clear(m_lastClear))
                pos = m_lastClear;
        }
        pushed = !(pos == start) || resolved.count > 0;
    }

    // The same move as the last from where it ended, with nothing changed within reach of its sweeps: the
    // sweeps would meet what they met then, so the last move's path is taken again (a character standing
    // still, pressed onto the ground, does this every frame).
    detail::MoveMemo* memo = own ? own->memo.get() : nullptr;
    bool repeat = false;
    if (clean && m_repeatable && memo && SameBits(motion, m_lastMotion) && stepOffset == m_lastStepOffset &&
        slopeLimit == m_lastSlopeLimit && skinWidth == m_lastSkinWidth) {
        Vector3 reach = Vector3::one() *
                        (mover.radius + motion.magnitude() + mover.gap * k_touchReach + k_settledCheckMargin);
        Vector3 axis = Vector3::up() * mover.halfSegment;
        Vector3 mn = start - axis - reach, mx = start + axis + reach;
        repeat = !scene.ObstaclesChangedNear(m_settledEpoch, mn, mx) &&
                 !scene.MotionNear(m_lastMotionCount, mn, mx, own);
    }

    Path level;
    const Path* chosen = &level;
    Vector3 lateral = Horizontal(motion);
    Path stepped;
    if (repeat) {
        level.pos = pos;
        level.flags = CollisionFlags(memo->flags);
        level.count = memo->count;
        for (int i = 0; i < memo->count; ++i) {
            const detail::MoveMemo::Contact& c = memo->contacts[i];
            level.contacts[std::size_t(i)] = {c.proxy, c.point, c.normal, c.direction, c.length};
        }
    } else {
        level = mover.Run(pos, motion, 0.0f);
    }
    if (!repeat && level.sideBlocked && stepOffset > 0.0f && m_isGrounded && motion.y <= 0.0f &&
        lateral.sqrMagnitude() > 1e-12f) {
        float step = stepOffset * std::fabs(transform().lossyScale().y);
        float feet = pos.y - mover.halfSegment - mover.radius;
        mover.ledgeTopLimit = feet + step + k_stepTolerance;
        if (!mover.TallerThanStep(level, feet + step + k_stepTolerance))
            stepped = mover.Run(pos, motion, step);
        Vector3 along = lateral.normalized();
        float levelProgress = Vector3::Dot(Horizontal(level.pos - pos), along);
        float stepProgress = Vector3::Dot(Horizontal(stepped.pos - pos), along);
        // Only a step no higher than the step offset, onto something it can stand on, and only if it got
        // further than walking into the obstacle did.
        bool low = stepped.pos.y - pos.y <= step + k_stepTolerance;
        if (stepped.landed && low && stepProgress > levelProgress + 1e-5f) chosen = &stepped;
    }
    Vector3 end = chosen->pos;
    // Sweeps never end inside what they see, so only a start inside something leaves doubt: make sure.
    bool settled = true;
    if (pushed) {
        Vector3 before = end;
        settled = mover.Depenetrate(resolved, end) && end == before;
    }

    Vector3 delta = end - start;
    std::uint64_t changesBefore = Transform::changeCount();
    if (delta.sqrMagnitude() > 0.0f) transform().setPosition(transform().position() + delta);
    scene.ControllerMoved(*this, changesBefore);
    m_repeatable = memo && !pushed && settled && chosen == &level && !level.sideBlocked && !level.tied &&
                   delta == Vector3::zero() && level.count <= detail::MoveMemo::k_capacity;
    if (m_repeatable && !repeat) {
        memo->flags = std::uint8_t(level.flags);
        memo->count = level.count;
        for (int i = 0; i < level.count; ++i) {
            const Contact& c = level.contacts[std::size_t(i)];
            memo->contacts[i] = {c.proxy, c.point, c.normal, c.direction, c.length};
        }
    }
    m_lastMotion = motion;
    m_lastStepOffset = stepOffset;
    m_lastSlopeLimit = slopeLimit;
    m_lastSkinWidth = skinWidth;
    m_lastMotionCount = scene.motionCount();
    m_settled = settled;
    m_settledVersion = transform().worldVersion();
    m_settledEpoch = scene.obstacleEpoch();
    m_settledHeight = height;
    m_settledRadius = radius;
    m_settledCenter = center;
    if (settled) {
        m_hasLastClear = true;
        m_lastClear = end;
        m_lastClearHalfSegment = mover.halfSegment;
        m_lastClearRadius = mover.radius;
    }

    m_flags = resolved.flags | chosen->flags;
    m_isGrounded = HasFlag(m_flags, CollisionFlags::Below);
    float dt = Time::deltaTime();
    m_velocity = dt > 0.0f ? delta / dt : Vector3::zero();

    // Report each distinct collider once, in contact order. Hooks may destroy or disable anything, so the
    // records hold handles from here on.
    struct Report {
        Ref<Collider> collider;
        Vector3 point, normal, direction;
        float length;
    };
    std::array<Report, 2 * k_maxContacts> reports;
    std::size_t count = 0;
    auto gather = [&](const Path& p) {
        for (int i = 0; i < p.count; ++i) {
            const Contact& c = p.contacts[std::size_t(i)];
            if (!c.proxy || c.proxy->dead || !c.proxy->collider) continue;
            bool seen = false;
            for (std::size_t k = 0; k < count && !seen; ++k)
                seen = reports[k].collider.get() == c.proxy->collider;
            if (!seen && count < reports.size())
                reports[count++] = {Ref<Collider>(c.proxy->collider), c.point, c.normal, c.direction,
                                    c.length};
        }
    };
    gather(resolved);
    gather(*chosen);
    CollisionFlags flags = m_flags;
    if (count == 0) return flags;

    Ref<CharacterController> self(this);
    for (std::size_t i = 0; i < count; ++i) {
        const Report& r = reports[i];
        if (!self) break;
        Collider* other = r.collider.get();
        if (!other) continue;
        ControllerColliderHit hit;
        hit.controller = self;
        hit.collider = r.collider;
        hit.rigidbody = other->attachedRigidbody();
        hit.gameObject = &other->gameObject();
        hit.transform = &other->transform();
        hit.point = r.point;
        hit.normal = r.normal;
        hit.moveDirection = r.direction;
        hit.moveLength = r.length;
        GameObject& go = gameObject();
        for (std::size_t k = 0; k < go.componentCount(); ++k) {
            Component& c = go.componentAt(k);
            if (!c.type().hasControllerColliderHit) continue; // the hook of every other class is empty
            if (!self) break;
            auto& b = static_cast<Behaviour&>(c);
            if (b.isActiveAndEnabled()) b.OnControllerColliderHit(hit);
        }
    }
    return flags;
}

} // namespace engine
