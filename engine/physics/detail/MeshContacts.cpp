#include "engine/physics/detail/MeshContacts.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>

#include <initializer_list>
#include <new>
#include <utility>

#include "engine/physics/detail/PhysicsScene.h"

namespace engine::detail {

namespace {

// Set while a triangle-face contact is handed to a manifold, for the contact-added hook to see.
thread_local bool t_addingFaceContact = false;

// An edge-against-edge axis must separate by this much more than a face's to be taken, and a box face's more
// than the triangle's: on near ties the face contact is the steadier one (a box resting on a triangle keeps
// the triangle's normal, not one from a corner).
constexpr btScalar k_boxFaceBias = 1e-3f;
// With the best separation so far at -0.010, an edge axis has to exceed -0.008 to replace it.
constexpr btScalar k_edgeBias = 2e-3f;

enum class AxisKind { TriangleFace, BoxFace, Edges };

// The best candidate so far in the separating-axis test. The greatest separation, which is the
// least overlap, is the cheapest way to part the shapes. The very low starting value lets the
// first tested axis in.
struct Axis {
    btVector3 normal{0, 0, 0}; // toward the box
    btScalar separation = -BT_LARGE_FLOAT;
    AxisKind kind = AxisKind::TriangleFace;
    int i = 0, j = 0; // the box axis; for edges, the box axis and the triangle edge
};

// A convex polygon clipped to the half-space dot(normal, p) >= offset (Sutherland-Hodgman).
int ClipPolygon(const btVector3* in, int count, const btVector3& normal, btScalar offset, btVector3* out) {
    // 'in' and 'out' must be different arrays, because input corners are still read after output
    // has been written. Cutting a convex polygon adds at most one corner, so 'out' needs room for
    // count + 1.
    int n = 0;
    for (int k = 0; k < count; ++k) {
        const btVector3& a = in[k];
        const btVector3& b = in[(k + 1) % count];
        btScalar da = normal.dot(a) - offset, db = normal.dot(b) - offset;
        if (da >= 0) out[n++] = a;
        // The edge from a to b crosses the plane, so the crossing point is added. With da = 1 and
        // db = -3 it lies a quarter of the way from a to b.
        if ((da >= 0) != (db >= 0)) out[n++] = a + (b - a) * (da / (da - db));
    }
    return n;
}

// Closest points of segments p0-p1 and q0-q1.
void ClosestOnSegments(const btVector3& p0, const btVector3& p1, const btVector3& q0, const btVector3& q1,
                       btVector3& onP, btVector3& onQ) {
    // The same clamped solve as ClosestBetweenSegments, on Bullet's vectors: s first, then t, then
    // s again if t was clamped.
    btVector3 d1 = p1 - p0, d2 = q1 - q0, r = p0 - q0;
    btScalar a = d1.length2(), e = d2.length2(), f = d2.dot(r);
    btScalar s = 0, t = 0;
    if (a <= 1e-12f && e <= 1e-12f) {
        s = t = 0;
    } else if (a <= 1e-12f) {
        t = btClamped(f / e, btScalar(0), btScalar(1));
    } else {
        btScalar c = d1.dot(r);
        if (e <= 1e-12f) {
            s = btClamped(-c / a, btScalar(0), btScalar(1));
        } else {
            btScalar b = d1.dot(d2), denom = a * e - b * b;
            // Parallel segments leave s open, so it starts at 0 and t is fitted to it.
            s = denom > 1e-12f ? btClamped((b * f - c * e) / denom, btScalar(0), btScalar(1)) : 0;
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = btClamped(-c / a, btScalar(0), btScalar(1));
            } else if (t > 1) {
                t = 1;
                s = btClamped((b - c) / a, btScalar(0), btScalar(1));
            }
        }
    }
    onP = p0 + d1 * s;
    onQ = q0 + d2 * t;
}

// The contacts in Bullet's vector type.
struct Contacts {
    bool triangleFace = false; // the normal is the triangle's own
    btVector3 normal;
    // Points on the bare triangle in the box's frame. The algorithms add the margin and the box's
    // pose later.
    btVector3 points[BoxTriangleContacts::k_capacity];
    // Distance along the normal from the triangle to the box, negative when they overlap.
    btScalar separations[BoxTriangleContacts::k_capacity];
    int count = 0;
};

bool Collide(const btVector3& half, const btVector3 (&v)[3], btScalar reach, Contacts& out) {
    out.count = 0;
    // The box's face axes first, as the tests below measure them (along a unit axis a corner's projection
    // is its coordinate): a triangle beyond a face by more than 'reach' has no contact, whichever axis is
    // tried first.
    btScalar faceLo[3], faceHi[3];
    for (int i = 0; i < 3; ++i) {
        faceLo[i] = btMin(v[0][i], btMin(v[1][i], v[2][i]));
        faceHi[i] = btMax(v[0][i], btMax(v[1][i], v[2][i]));
        if (btMax(faceLo[i] - half[i], -half[i] - faceHi[i]) > reach) return false;
    }
    const btVector3 edges[3] = {v[1] - v[0], v[2] - v[1], v[0] - v[2]};
    btVector3 n = edges[0].cross(v[2] - v[0]);
    btScalar area = n.length();
    if (!(area > 1e-12f)) return false;
    n /= area;

    Axis best;
    // Tests one axis; false when it separates them by more than 'reach'.
    // Inlined: called for each of the 13 axes of every triangle near a box.
    auto test = [&](btVector3 axis, AxisKind kind, int i, int j, btScalar bias)
        __attribute__((always_inline)) {
        btScalar len = axis.length();
        if (len < 1e-6f) return true; // parallel edges: another axis covers it
        axis /= len;
        btScalar radius = half.dot(axis.absolute());
        btScalar p0 = axis.dot(v[0]), p1 = axis.dot(v[1]), p2 = axis.dot(v[2]);
        btScalar lo = btMin(p0, btMin(p1, p2)), hi = btMax(p0, btMax(p1, p2));
        // The triangle beyond the box along +axis (the box is pushed along -axis), or along -axis.
        btScalar above = lo - radius;
        btScalar below = -radius - hi;
        btScalar separation = btMax(above, below);
        if (separation > reach) return false;
        if (separation > best.separation + bias)
            best = {above > below ? -axis : axis, separation, kind, i, j};
        return true;
    };
    if (!test(n, AxisKind::TriangleFace, 0, 0, 0)) return false;
    // The box's face axes as the test measures them, from the extents found above: along a unit axis the
    // box's radius is its half extent, and the separation was within reach there.
    for (int i = 0; i < 3; ++i) {
        btScalar above = faceLo[i] - half[i];
        btScalar below = -half[i] - faceHi[i];
        btScalar separation = btMax(above, below);
        if (separation > best.separation + k_boxFaceBias) {
            btVector3 e(0, 0, 0);
            e[i] = 1;
            best = {above > below ? -e : e, separation, AxisKind::BoxFace, i, 0};
        }
    }
    for (int i = 0; i < 3; ++i) {
        btVector3 e(0, 0, 0);
        e[i] = 1;
        for (int j = 0; j < 3; ++j)
            if (!test(e.cross(edges[j]), AxisKind::Edges, i, j, k_edgeBias)) return false;
    }

    const btVector3& normal = best.normal;
    out.normal = normal;
    out.triangleFace = best.kind == AxisKind::TriangleFace;
    auto add = [&](const btVector3& onTriangle, btScalar separation) {
        if (separation <= reach && out.count < BoxTriangleContacts::k_capacity) {
            out.points[out.count] = onTriangle;
            out.separations[out.count++] = separation;
        }
    };
    switch (best.kind) {
    case AxisKind::TriangleFace: {
        // The box face turned most against the normal, clipped to the triangle's prism.
        int k = normal.absolute().maxAxis();
        btScalar side = normal[k] > 0 ? -half[k] : half[k];
        int a = (k + 1) % 3, b = (k + 2) % 3;
        btVector3 buffers[2][8];
        int count = 4;
        for (int c = 0; c < 4; ++c) {
            btVector3& p = buffers[0][c];
            p[k] = side;
            p[a] = (c == 0 || c == 3) ? -half[a] : half[a];
            p[b] = c < 2 ? -half[b] : half[b];
        }
        int from = 0;
        for (int e = 0; e < 3 && count > 0; ++e) {
            btVector3 inward = normal.cross(edges[e]);
            if (inward.dot(v[(e + 2) % 3] - v[e]) < 0) inward = -inward;
            count = ClipPolygon(buffers[from], count, inward, inward.dot(v[e]), buffers[1 - from]);
            from = 1 - from;
        }
        for (int c = 0; c < count; ++c) {
            btScalar separation = normal.dot(buffers[from][c] - v[0]);
            add(buffers[from][c] - normal * separation, separation);
        }
        break;
    }
    case AxisKind::BoxFace: {
        // The triangle clipped to the box face that faces it.
        int k = best.i, a = (k + 1) % 3, b = (k + 2) % 3;
        btVector3 buffers[2][8] = {{v[0], v[1], v[2]}, {}};
        int count = 3, from = 0;
        for (int axis : {a, b})
            for (btScalar sign : {btScalar(1), btScalar(-1)}) {
                if (count == 0) break;
                btVector3 inward(0, 0, 0);
                inward[axis] = -sign; // keeps sign * p[axis] <= half[axis]
                count = ClipPolygon(buffers[from], count, inward, -half[axis], buffers[1 - from]);
                from = 1 - from;
            }
        for (int c = 0; c < count; ++c)
            add(buffers[from][c], -normal.dot(buffers[from][c]) - half[k]);
        break;
    }
    case AxisKind::Edges: {
        // The box edge along axis i nearest the triangle against the triangle's edge j.
        int i = best.i;
        btVector3 p0, p1;
        for (int m = 0; m < 3; ++m) {
            btScalar c = normal[m] > 0 ? -half[m] : half[m];
            p0[m] = c;
            p1[m] = c;
        }
        p0[i] = -half[i];
        p1[i] = half[i];
        btVector3 onBox, onTriangle;
        ClosestOnSegments(p0, p1, v[best.j], v[best.j] + edges[best.j], onBox, onTriangle);
        add(onTriangle, normal.dot(onBox - onTriangle));
        break;
    }
    }
    return out.count > 0;
}

// Handles one box against one triangle, as when a mesh or compound test hands its parts to the
// dispatcher. It works in the manifold supplied at construction and does not own it.
class BoxTriangleAlgorithm final : public btCollisionAlgorithm {
public:
    explicit BoxTriangleAlgorithm(const btCollisionAlgorithmConstructionInfo& info)
        : btCollisionAlgorithm(info), m_manifold(info.m_manifold) {}

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo&, btManifoldResult* result) override {
        const btCollisionObjectWrapper* boxWrap = body0;
        const btCollisionObjectWrapper* triWrap = body1;
        // The create function is registered for both orders, so the box may arrive as either body.
        if (boxWrap->getCollisionShape()->getShapeType() != BOX_SHAPE_PROXYTYPE) std::swap(boxWrap, triWrap);
        // If no manifold was supplied at construction, the one already set in the result is used.
        if (m_manifold) result->setPersistentManifold(m_manifold);
        btPersistentManifold* manifold = result->getPersistentManifold();
        if (!manifold) return;
        const auto* box = static_cast<const btBoxShape*>(boxWrap->getCollisionShape());
        const auto* tri = static_cast<const btTriangleShape*>(triWrap->getCollisionShape());
        const btTransform& boxPose = boxWrap->getWorldTransform();
        btTransform toBox = boxPose.inverseTimes(triWrap->getWorldTransform());
        const btVector3 corners[3] = {toBox(tri->m_vertices1[0]), toBox(tri->m_vertices1[1]),
                                      toBox(tri->m_vertices1[2])};
        // The triangle's margin thickens it, as it does in Bullet's general test.
        btScalar thickness = tri->getMargin();
        btScalar reach = manifold->getContactBreakingThreshold();
        Contacts contacts;
        // Collide measures from the bare triangle, so the range is widened by the margin that is
        // subtracted from the separations below.
        if (!Collide(box->getHalfExtentsWithMargin(), corners, reach + thickness, contacts)) return;
        btVector3 normal = boxPose.getBasis() * contacts.normal;
        // Contacts are given as the manifold orders the pair (the result maps them to its own order): the
        // point on its second body, the normal from there toward its first.
        bool boxFirst = manifold->getBody0() == boxWrap->getCollisionObject();
        // The hook runs inside addContactPoint, so the flag has to be set before the loop and
        // cleared after it.
        t_addingFaceContact = contacts.triangleFace;
        for (int c = 0; c < contacts.count; ++c) {
            // The margin brings the surface closer to the box: a bare distance of 0.03 with a
            // margin of 0.04 becomes an overlap of 0.01, and the point moves 0.04 along the
            // normal.
            btScalar separation = contacts.separations[c] - thickness;
            if (separation > reach) continue;
            btVector3 onTriangle = boxPose(contacts.points[c]) + normal * thickness;
            // The point must lie on the manifold's second body. With the box first that is the
            // triangle. Otherwise the point is carried along the normal by the separation onto the
            // box, and the normal is reversed.
            if (boxFirst)
                result->addContactPoint(normal, onTriangle, separation);
            else
                result->addContactPoint(-normal, onTriangle + normal * separation, separation);
        }
        t_addingFaceContact = false;
    }

    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1;
    }

    void getAllContactManifolds(btManifoldArray&) override {} // the mesh's own test holds the manifold

private:
    // Borrowed from the construction info, so there is no destructor to release it.
    btPersistentManifold* m_manifold;
};

// A box against a whole triangle mesh: the triangles near the box straight from the mesh's tree into the
// closed-form test, without a general test object made and dropped per triangle.
class BoxMeshAlgorithm final : public btCollisionAlgorithm {
public:
    // Takes a manifold from the dispatcher for the life of the pair, with the box as its first
    // body whichever order the pair came in. Contact points can then persist from step to step.
    BoxMeshAlgorithm(const btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* body0,
                     const btCollisionObjectWrapper* body1)
        : btCollisionAlgorithm(info) {
        const btCollisionObjectWrapper* boxWrap = body0;
        const btCollisionObjectWrapper* meshWrap = body1;
        if (boxWrap->getCollisionShape()->getShapeType() != BOX_SHAPE_PROXYTYPE) std::swap(boxWrap, meshWrap);
        m_manifold =
            m_dispatcher->getNewManifold(boxWrap->getCollisionObject(), meshWrap->getCollisionObject());
    }

    // Returns the manifold taken in the constructor, which would otherwise stay with the
    // dispatcher after the pair is gone.
    ~BoxMeshAlgorithm() override {
        if (m_manifold) m_dispatcher->releaseManifold(m_manifold);
    }

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo&, btManifoldResult* result) override {
        const btCollisionObjectWrapper* boxWrap = body0;
        const btCollisionObjectWrapper* meshWrap = body1;
        if (boxWrap->getCollisionShape()->getShapeType() != BOX_SHAPE_PROXYTYPE) std::swap(boxWrap, meshWrap);
        m_manifold->setBodies(boxWrap->getCollisionObject(), meshWrap->getCollisionObject());
        result->setPersistentManifold(m_manifold);

        struct Triangles final : btTriangleCallback {
            const btCollisionObjectWrapper* meshWrap;
            btManifoldResult* result;
            btTransform toBox, boxPose;
            btVector3 half;
            btScalar reach, thickness;
            bool meshFirst;

            void processTriangle(btVector3* tri, int partId, int index) override {
                const btVector3 corners[3] = {toBox(tri[0]), toBox(tri[1]), toBox(tri[2])};
                Contacts contacts;
                if (!Collide(half, corners, reach + thickness, contacts)) return;
                // The contact-added hook (the smoothing of inner edges) sees this triangle as the mesh's
                // part.
                btTriangleShape shape(tri[0], tri[1], tri[2]);
                shape.setMargin(thickness);
                btCollisionObjectWrapper triWrap(meshWrap, &shape, meshWrap->getCollisionObject(),
                                                 meshWrap->getWorldTransform(), partId, index);
                const btCollisionObjectWrapper* saved;
                if (meshFirst) {
                    saved = result->getBody0Wrap();
                    result->setBody0Wrap(&triWrap);
                    result->setShapeIdentifiersA(partId, index);
                } else {
                    saved = result->getBody1Wrap();
                    result->setBody1Wrap(&triWrap);
                    result->setShapeIdentifiersB(partId, index);
                }
                btVector3 normal = boxPose.getBasis() * contacts.normal;
                t_addingFaceContact = contacts.triangleFace;
                for (int c = 0; c < contacts.count; ++c) {
                    btScalar separation = contacts.separations[c] - thickness;
                    if (separation <= reach)
                        result->addContactPoint(normal, boxPose(contacts.points[c]) + normal * thickness,
                                                separation);
                }
                t_addingFaceContact = false;
                if (meshFirst)
                    result->setBody0Wrap(saved);
                else
                    result->setBody1Wrap(saved);
            }
        } triangles;
        const auto* box = static_cast<const btBoxShape*>(boxWrap->getCollisionShape());
        const auto* mesh = static_cast<const btConcaveShape*>(meshWrap->getCollisionShape());
        triangles.meshWrap = meshWrap;
        triangles.result = result;
        triangles.boxPose = boxWrap->getWorldTransform();
        triangles.toBox = triangles.boxPose.inverseTimes(meshWrap->getWorldTransform());
        triangles.half = box->getHalfExtentsWithMargin();
        triangles.reach = m_manifold->getContactBreakingThreshold();
        triangles.thickness = mesh->getMargin();
        triangles.meshFirst = result->getBody0Internal() == meshWrap->getCollisionObject();
        // The box's bounds in the mesh's frame, out to the contact distance.
        btVector3 lo, hi;
        box->getAabb(meshWrap->getWorldTransform().inverseTimes(triangles.boxPose), lo, hi);
        btVector3 extra(triangles.reach + triangles.thickness, triangles.reach + triangles.thickness,
                        triangles.reach + triangles.thickness);
        const auto* proxy = static_cast<const ColliderProxy*>(mesh->getUserPointer());
        if (proxy && proxy->shape.get() == mesh && proxy->mesh && proxy->mesh->nodes)
            ForEachMeshTriangle(*proxy->mesh, lo - extra, hi + extra, [&](btVector3(&tri)[3], int index) {
                triangles.processTriangle(tri, 0, index); // the mesh is one part
            });
        else
            mesh->processAllTriangles(&triangles, lo - extra, hi + extra);
        result->refreshContactPoints();
    }

    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1;
    }

    // Reports the manifold this algorithm owns, so that the solver can find its contacts.
    void getAllContactManifolds(btManifoldArray& out) override {
        if (m_manifold) out.push_back(m_manifold);
    }

private:
    btPersistentManifold* m_manifold = nullptr;
};

class BoxMeshCreateFunc final : public btCollisionAlgorithmCreateFunc {
public:
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                   const btCollisionObjectWrapper* body0,
                                                   const btCollisionObjectWrapper* body1) override {
        // The dispatcher supplies the memory, and the object is built in place. The size asked for
        // must be that of the class constructed on the next line.
        void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(BoxMeshAlgorithm));
        return new (memory) BoxMeshAlgorithm(info, body0, body1);
    }
};

// Ignores the two wrappers, because the algorithm works out which one is the box each time it
// runs.
class BoxTriangleCreateFunc final : public btCollisionAlgorithmCreateFunc {
public:
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                   const btCollisionObjectWrapper*,
                                                   const btCollisionObjectWrapper*) override {
        void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(BoxTriangleAlgorithm));
        return new (memory) BoxTriangleAlgorithm(info);
    }
};

} // namespace

// Gives the same test to callers that use the engine's own vectors, without Bullet objects or
// margins. The box is centred at the origin and the triangle given in its frame. On false the
// count is 0, and the normal should not be used.
bool CollideBoxTriangle(Vector3 half, const Vector3 (&v)[3], float reach, BoxTriangleContacts& out) {
    const btVector3 corners[3] = {ToBt(v[0]), ToBt(v[1]), ToBt(v[2])};
    Contacts c;
    bool hit = Collide(ToBt(half), corners, reach, c);
    out.normal = FromBt(c.normal);
    out.count = c.count;
    for (int i = 0; i < c.count; ++i) {
        out.points[i] = FromBt(c.points[i]);
        out.separations[i] = c.separations[i];
    }
    return hit;
}

// True only on the thread that is adding the contacts, and only while it adds them, so it is meant
// to be asked from inside the contact-added hook.
bool AddingTriangleFaceContact() {
    return t_addingFaceContact;
}

void InstallBoxTriangleContacts(btCollisionDispatcher& dispatcher) {
    // Stateless: one serves every dispatcher.
    static BoxTriangleCreateFunc func;
    // The dispatcher looks up a function by the ordered pair of shape types, so both orders are
    // registered. It keeps just the pointer, and the static objects outlive it.
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, TRIANGLE_SHAPE_PROXYTYPE, &func);
    dispatcher.registerCollisionCreateFunc(TRIANGLE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &func);
    static BoxMeshCreateFunc meshFunc;
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, TRIANGLE_MESH_SHAPE_PROXYTYPE, &meshFunc);
    dispatcher.registerCollisionCreateFunc(TRIANGLE_MESH_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &meshFunc);
}

} // namespace engine::detail
