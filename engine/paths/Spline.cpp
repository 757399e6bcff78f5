/*
 * Turns a list of points into a smooth curve that can be read by distance travelled. Rebuild walks
 * the curve in short straight steps and stores the running length at each. Locate searches that
 * table to turn a distance into a segment and parameter, which Evaluate and Derivative turn into a
 * position and direction. Lengths are in local space, and the transform is applied only to
 * results. Evaluate reads the points directly, so after they or the closed flag change, Rebuild
 * must run before distances are right again.
 */
#include "engine/paths/Spline.h"

#include <algorithm>
#include <cmath>

#include "engine/data/Registry.h"
#include "engine/paths/PathsTypes.h"
#include "engine/scene/Transform.h"

namespace engine {

void detail::RegisterSpline() {
    Register<Spline>("Spline").Field("points", &Spline::points).Field("closed", &Spline::closed);
}

bool Spline::CheckAuthoring(const AuthoringScope&, std::string& problem) const {
    if (points.size() < 2) {
        problem = "a path needs at least two points, it has " + std::to_string(points.size());
        return false;
    }
    // One NaN here would spread through the running sum in Rebuild to every later length.
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Vector3& p = points[i];
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
            problem = "point " + std::to_string(i) + " is not a finite position";
            return false;
        }
    }
    return true;
}

int Spline::segmentCount() const {
    int n = int(points.size());
    if (n < 2) return 0;
    // Closing adds the segment from the last point back to the first: 4 points give 4 segments,
    // not 3.
    return closed ? n : n - 1;
}

// Lets a segment at either end ask for neighbours outside the list. Closed paths wrap (-1 of 4
// points is 3), while open ones repeat the end point. Needs at least one point.
const Vector3& Spline::Point(int i) const {
    int n = int(points.size());
    if (closed) return points[std::size_t(((i % n) + n) % n)];
    return points[std::size_t(std::clamp(i, 0, n - 1))];
}

// A Catmull-Rom cubic: t = 0 gives exactly p1 and t = 1 exactly p2, so segments join; p0 and p3
// only shape the bend.
Vector3 Spline::Evaluate(int s, float t) const {
    const Vector3 &p0 = Point(s - 1), &p1 = Point(s), &p2 = Point(s + 1), &p3 = Point(s + 2);
    float t2 = t * t, t3 = t2 * t;
    return (p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) *
           0.5f;
}

// The derivative of Evaluate by t, so the two formulas must change together. Its length is the
// pace Locate divides by.
Vector3 Spline::Derivative(int s, float t) const {
    const Vector3 &p0 = Point(s - 1), &p1 = Point(s), &p2 = Point(s + 1), &p3 = Point(s + 2);
    return ((p2 - p0) + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * (2.0f * t) +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * (3.0f * t * t)) *
           0.5f;
}

void Spline::Rebuild() {
    m_builtFrom = points;
    m_builtClosed = closed;
    m_lengths.clear();
    int segments = segmentCount();
    if (segments == 0) return;
    m_lengths.reserve(std::size_t(segments * k_samples + 1));
    m_lengths.push_back(0.0f);
    Vector3 previous = Evaluate(0, 0.0f);
    // k starts at 1 because each segment's start is the previous one's end. Entry i therefore lies
    // at i / k_samples segments along the path, which Locate relies on.
    for (int s = 0; s < segments; ++s)
        for (int k = 1; k <= k_samples; ++k) {
            Vector3 p = Evaluate(s, float(k) / k_samples);
            m_lengths.push_back(m_lengths.back() + Vector3::Distance(previous, p));
            previous = p;
        }
}

float Spline::length() const {
    return m_lengths.empty() ? 0.0f : m_lengths.back();
}

// Needs a table that isn't empty, which the callers check first.
void Spline::Locate(float distance, int& segment, float& t) const {
    float total = length();
    if (closed && total > 0.0f) {
        // fmod keeps the sign: on a loop of length 10, -3 stays -3 and becomes 7.
        distance = std::fmod(distance, total);
        if (distance < 0.0f) distance += total;
    }
    distance = std::clamp(distance, 0.0f, total);
    // The sample interval holding the distance, then the straight share of it.
    auto it = std::upper_bound(m_lengths.begin(), m_lengths.end(), distance);
    // At the full length upper_bound returns the end; the clamp picks the last interval instead.
    std::size_t k = std::size_t(
        std::clamp<std::ptrdiff_t>(it - m_lengths.begin(), 1, std::ptrdiff_t(m_lengths.size()) - 1));
    float a = m_lengths[k - 1], b = m_lengths[k];
    float frac = b > a ? (distance - a) / (b - a) : 0.0f;
    float u0 = float(k - 1) / k_samples;
    segment = std::min(int(u0), segmentCount() - 1);
    float t0 = u0 - float(segment);
    // The curve's pace varies within a sample: a straight share of the parameter misplaces the point by a few
    // percent where it speeds up. Newton steps on the length from the sample's start put it on the distance.
    Vector3 start = Evaluate(segment, t0);
    t = t0 + frac / k_samples;
    for (int step = 0; step < k_newtonSteps; ++step) {
        float pace = Derivative(segment, t).magnitude();
        // Coincident points can bring the pace to zero, which can't be divided by.
        if (pace <= 1e-9f) break;
        t += (distance - a - Vector3::Distance(start, Evaluate(segment, t))) / pace;
        // Keeps a step from overshooting into a neighbouring sample, where a and start no longer
        // apply.
        t = std::clamp(t, t0, t0 + 1.0f / k_samples);
    }
}

Vector3 Spline::LocalPointAt(float distance) const {
    if (m_lengths.empty()) return points.empty() ? Vector3::zero() : points.front();
    int s;
    float t;
    Locate(distance, s, t);
    return Evaluate(s, t);
}

Vector3 Spline::LocalTangentAt(float distance) const {
    if (m_lengths.empty()) return Vector3::forward();
    int s;
    float t;
    Locate(distance, s, t);
    Vector3 d = Derivative(s, t);
    return d.sqrMagnitude() > 1e-12f ? d.normalized() : Vector3::forward();
}

Vector3 Spline::PointAt(float distance) const {
    return transform().TransformPoint(LocalPointAt(distance));
}

Vector3 Spline::TangentAt(float distance) const {
    Vector3 d = transform().TransformVector(LocalTangentAt(distance));
    return d.sqrMagnitude() > 1e-12f ? d.normalized() : transform().forward();
}

// Gives what PointAt and TangentAt would, with one Locate for both.
void Spline::PointAndTangentAt(float distance, Vector3& point, Vector3& tangent) const {
    if (m_lengths.empty()) {
        point = transform().TransformPoint(points.empty() ? Vector3::zero() : points.front());
        tangent = TangentAt(distance);
        return;
    }
    int s;
    float t;
    Locate(distance, s, t);
    point = transform().TransformPoint(Evaluate(s, t));
    Vector3 d = Derivative(s, t);
    Vector3 local = d.sqrMagnitude() > 1e-12f ? d.normalized() : Vector3::forward();
    Vector3 w = transform().TransformVector(local);
    tangent = w.sqrMagnitude() > 1e-12f ? w.normalized() : transform().forward();
}

// The largest axis by size, so (2, -3, 1) gives 3; a zero scale gives 1, so the result is always
// positive.
float Spline::worldScale() const {
    Vector3 s = transform().lossyScale();
    float m = std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    return m > 0.0f ? m : 1.0f;
}

} // namespace engine
