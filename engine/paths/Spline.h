#pragma once
// An authored path: control points in its object's local frame, joined by a Catmull-Rom curve that passes
// through every one of them, open (first to last) or closed (the last joins the first). Because the points
// are local, a template carries its paths wherever it is placed, and moving the object moves the path. An
// arc-length table built once (at Awake, or on first use) lets a follower go a constant distance per second.
// Scene files author it as {"type": "Spline", "points": [[0, 0, 0], [4, 0, 0], [4, 0, 4]], "closed": true}.
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/scene/Behaviour.h"

namespace engine {

class Spline : public Behaviour {
public:
    std::vector<Vector3> points; // control points, local to this object
    bool closed = false;

    void Awake() override { Rebuild(); }
    bool CheckAuthoring(const AuthoringScope& scope, std::string& problem) const override;

    // Rebuilds the arc-length table; call after changing points or closed from code.
    void Rebuild();
    // Curve length in local units.
    float length() const;
    // The local point and unit tangent at a distance along the curve (local units from the first point),
    // clamped to the ends of an open path and wrapped round a closed one.
    Vector3 LocalPointAt(float distance) const;
    Vector3 LocalTangentAt(float distance) const;
    // The same in world space, through this object's transform now.
    Vector3 PointAt(float distance) const;
    Vector3 TangentAt(float distance) const;
    // Both at once, finding the place on the curve once (what PointAt and TangentAt give one by one).
    void PointAndTangentAt(float distance, Vector3& point, Vector3& tangent) const;
    // How many world units one local unit of the path is (the largest axis of the object's scale).
    float worldScale() const;

private:
    int segmentCount() const;
    Vector3 Evaluate(int segment, float t) const;
    Vector3 Derivative(int segment, float t) const;
    void Locate(float distance, int& segment, float& t) const;
    const Vector3& Point(int i) const;

    // Samples per segment of the arc-length table: a chord error well under a thousandth of a segment for
    // the gentle bends of authored paths.
    static constexpr int k_samples = 32;
    static constexpr int k_newtonSteps = 2;
    std::vector<float> m_lengths; // cumulative length at each sample, segmentCount() * k_samples + 1
    std::vector<Vector3> m_builtFrom;
    bool m_builtClosed = false;
};

} // namespace engine
