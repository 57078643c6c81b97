#include "engine/physics/VehicleSimulation.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"

namespace Engine {

namespace {
// Slip ratios and angles are taken against at least this speed, so a wheel at rest has a finite slip.
constexpr float MinSlipSpeed = 0.5f;
constexpr int SettlePasses = 4;

float SignOf(float v) { return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f); }

bool Solve3(double m[3][3], double b[3], double x[3]) {
    double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                 m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    if (std::fabs(det) < 1e-12) return false;
    for (int c = 0; c < 3; ++c) {
        double t[3][3];
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k) t[r][k] = k == c ? b[r] : m[r][k];
        x[c] = (t[0][0] * (t[1][1] * t[2][2] - t[1][2] * t[2][1]) - t[0][1] * (t[1][0] * t[2][2] - t[1][2] * t[2][0]) +
                t[0][2] * (t[1][0] * t[2][1] - t[1][1] * t[2][0])) /
               det;
    }
    return true;
}

bool FiniteTorques(WheelCollider& w) {
    if (std::isfinite(w.motorTorque) && std::isfinite(w.brakeTorque) && std::isfinite(w.steerAngle)) return true;
    Log::Error("WheelCollider on '" + w.GetName() + "': a non-finite torque or steer angle was rejected", &w);
    if (!std::isfinite(w.motorTorque)) w.motorTorque = 0;
    if (!std::isfinite(w.brakeTorque)) w.brakeTorque = 0;
    if (!std::isfinite(w.steerAngle)) w.steerAngle = 0;
    return false;
}

// Tyre force for a slip velocity, consistent with the slip it leaves: on the rising part of the curve the
// force and the remaining slip agree (an implicit step, so a strong motor or brake cannot overshoot the peak);
// past the peak the tyre slides at the grip of the present slip. `k` is the inverse mass the slip sees.
float TyreForce(const WheelFrictionCurve& curve, float load, float slipVelocity, float reference, float h, float k) {
    float s = std::fabs(slipVelocity);
    if (s == 0 || load <= 0) return 0;
    float stopAll = k > 0 ? s / (h * k) : 0.0f;
    float es = curve.extremumSlip;
    float peak = curve.extremumValue * curve.stiffness;
    if (es > 0 && k > 0) {
        // Remaining slip u (as a ratio) solves u·ref + load·h·k·grip(u) = s, grip(u) = a·u − b·u².
        float c = load * h * k;
        if (es * reference + c * peak >= s) {
            float a = 2 * peak / es, b = peak / (es * es);
            float lin = reference + c * a;
            float quad = c * b;
            float u = quad > 1e-12f ? (lin - std::sqrt(std::max(0.0f, lin * lin - 4 * quad * s))) / (2 * quad) : s / lin;
            u = Mathf::Clamp(u, 0.0f, es);
            return SignOf(slipVelocity) * Mathf::Min(load * (a * u - b * u * u), stopAll);
        }
    }
    return SignOf(slipVelocity) * Mathf::Min(load * curve.Evaluate(s / reference), stopAll);
}

// Inverse effective mass of the body at a point along a direction.
float InverseMassAlong(const Rigidbody& body, float invMass, const Vector3& arm, const Vector3& dir) {
    Vector3 turn = body.ApplyInverseInertia(Vector3::Cross(arm, dir));
    return invMass + Vector3::Dot(dir, Vector3::Cross(turn, arm));
}
}  // namespace

std::vector<float> VehicleSimulation::SprungMasses(float bodyMass, const std::vector<Vector3>& offsets) {
    size_t n = offsets.size();
    std::vector<float> masses(n, 0.0f);
    if (n == 0) return masses;
    // Minimum-norm loads satisfying Σm = M, Σm·x = 0, Σm·z = 0.
    double a[3][3] = {}, b[3] = {bodyMass, 0, 0}, lambda[3] = {};
    auto row = [&](size_t i, int r) { return r == 0 ? 1.0 : (r == 1 ? double(offsets[i].x) : double(offsets[i].z)); };
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            for (size_t i = 0; i < n; ++i) a[r][c] += row(i, r) * row(i, c);
    bool solved = Solve3(a, b, lambda);
    if (!solved) {
        // Wheels on a line: balance along the line's main axis only.
        double sx = 0, sz = 0;
        for (auto& o : offsets) {
            sx += std::fabs(o.x);
            sz += std::fabs(o.z);
        }
        int axis = sx >= sz ? 1 : 2;
        double s0 = n, s1 = 0, s2 = 0;
        for (size_t i = 0; i < n; ++i) {
            s1 += row(i, axis);
            s2 += row(i, axis) * row(i, axis);
        }
        double det = s0 * s2 - s1 * s1;
        if (std::fabs(det) < 1e-12) {
            for (auto& m : masses) m = bodyMass / static_cast<float>(n);
            return masses;
        }
        double l0 = (bodyMass * s2) / det, l1 = (-bodyMass * s1) / det;
        for (size_t i = 0; i < n; ++i) masses[i] = static_cast<float>(l0 + l1 * row(i, axis));
    } else {
        for (size_t i = 0; i < n; ++i)
            masses[i] = static_cast<float>(lambda[0] + lambda[1] * row(i, 1) + lambda[2] * row(i, 2));
    }
    for (auto& m : masses) m = std::max(0.0f, m);
    return masses;
}

namespace {
struct WheelFrame {
    WheelCollider* wheel;
    Vector3 top;  // world top of travel at the step's start
};

std::vector<WheelFrame> Frames(Rigidbody& body, const std::vector<WheelCollider*>& wheels, std::vector<float>* sprung) {
    std::vector<WheelFrame> frames;
    std::vector<Vector3> offsets;
    Transform* bt = body.transform();
    Vector3 com = body.centerOfMass();
    for (WheelCollider* w : wheels) {
        if (w == nullptr || !w->IsAlive()) continue;
        Vector3 top = w->transform()->TransformPoint(w->center);
        frames.push_back({w, top});
        offsets.push_back(bt->InverseTransformPoint(top) - com);
    }
    if (sprung != nullptr) *sprung = VehicleSimulation::SprungMasses(body.mass, offsets);
    return frames;
}
}  // namespace

void VehicleSimulation::Probe(PhysicsWorld& world, Rigidbody& body, const std::vector<WheelCollider*>& wheels) {
    Vector3 up = body.transform()->up();
    for (const WheelFrame& f : Frames(body, wheels, nullptr)) {
        WheelCollider& w = *f.wheel;
        RaycastHit hit;
        float reach = w.suspensionDistance + w.radius;
        w.grounded = world.CastWheelRay(w, f.top, -up, reach, hit);
        if (!w.grounded) continue;
        w.compressionValue = reach - hit.distance;
        w.groundHit = WheelHit{};
        w.groundHit.point = hit.point;
        w.groundHit.normal = hit.normal;
        w.groundHit.collider = hit.collider;
    }
}

void VehicleSimulation::Step(PhysicsWorld& world, Rigidbody& body, const std::vector<WheelCollider*>& wheels,
                             Vector3& v, Vector3& w, float dt, const Vector3& gravity, bool applyGravity,
                             Vector3& moved, Vector3& turned) {
    std::vector<float> sprung;
    std::vector<WheelFrame> frames = Frames(body, wheels, &sprung);
    int steps = std::max(1, body.VehicleSubsteps(v.Magnitude()));
    float h = dt / static_cast<float>(steps);
    float invMass = body.mass > 0 ? 1.0f / body.mass : 0.0f;
    float g = gravity.Magnitude();
    Vector3 up = body.transform()->up();
    Vector3 forward = body.transform()->forward();
    Vector3 com0 = body.worldCenterOfMass();
    moved = turned = Vector3::Zero();  // since the step began

    auto applyImpulse = [&](const Vector3& impulse, const Vector3& arm) {
        v += impulse * invMass;
        w += body.ApplyInverseInertia(Vector3::Cross(arm, impulse));
    };

    for (size_t i = 0; i < frames.size(); ++i) {
        frames[i].wheel->sprung = sprung[i];
        FiniteTorques(*frames[i].wheel);
    }

    struct Contact {
        bool grounded = false;
        RaycastHit hit;
        Vector3 top, n, arm, groundVelocity;
        float load = 0;
    };
    std::vector<Contact> contacts(frames.size());
    // Grip left over after the first pass, spent by the passes that settle wheels held still.
    struct Grip {
        Vector3 f, side;
        float kf = 0, ks = 0, leftF = 0, leftS = 0;
    };
    std::vector<Grip> grips(frames.size());

    for (int s = 0; s < steps; ++s) {
        Vector3 com = com0 + moved;

        // Suspension loads from one state, then applied together, so the wheels do not answer each
        // other's half-finished pushes.
        for (size_t i = 0; i < frames.size(); ++i) {
            WheelCollider& wheel = *frames[i].wheel;
            Contact& c = contacts[i];
            c.top = frames[i].top + moved + Vector3::Cross(turned, frames[i].top - com0);
            float reach = wheel.suspensionDistance + wheel.radius;
            c.grounded = world.CastWheelRay(wheel, c.top, -up, reach, c.hit);
            wheel.grounded = c.grounded;
            if (!c.grounded) {
                wheel.compressionValue = 0;
                continue;
            }
            c.n = c.hit.normal.SqrMagnitude() > 0 ? c.hit.normal : up;
            c.arm = c.hit.point - com;
            c.groundVelocity = {};
            if (Collider* other = c.hit.collider.Get())
                if (Rigidbody* rb = other->attachedRigidbody(); rb != nullptr && rb != &body)
                    c.groundVelocity = rb->GetPointVelocity(c.hit.point);
            float x = reach - c.hit.distance;  // compression; past the travel the spring keeps pushing
            wheel.compressionValue = x;
            Vector3 topVelocity = v + Vector3::Cross(w, c.top - com) - c.groundVelocity;
            float closing = -Vector3::Dot(topVelocity, up);
            const JointSpring& spring = wheel.suspensionSpring;
            float target = Mathf::Clamp01(spring.targetPosition) * wheel.suspensionDistance;
            // Carries the sprung load at the target position.
            c.load = Mathf::Max(0.0f, wheel.sprung * g + spring.spring * (x - target) + spring.damper * closing);
        }
        Vector3 dv, dw;
        for (size_t i = 0; i < frames.size(); ++i) {
            const Contact& c = contacts[i];
            if (!c.grounded) continue;
            Vector3 impulse = c.n * (c.load * h);
            dv += impulse * invMass;
            dw += body.ApplyInverseInertia(Vector3::Cross(c.arm, impulse));
        }
        v += dv;
        w += dw;
        for (size_t i = 0; i < frames.size(); ++i) {
            WheelCollider& wheel = *frames[i].wheel;
            const Contact& c = contacts[i];
            if (!c.grounded || wheel.compressionValue <= wheel.suspensionDistance) continue;
            // Bottomed out: stop the fall at the wheel.
            Vector3 topArm = c.top - com;
            float k = InverseMassAlong(body, invMass, topArm, up);
            float closing = -Vector3::Dot(v + Vector3::Cross(w, topArm) - c.groundVelocity, up);
            if (k > 0 && closing > 0) applyImpulse(up * (closing / k), topArm);
        }

        for (size_t i = 0; i < frames.size(); ++i) {
            WheelCollider& wheel = *frames[i].wheel;
            const Contact& c = contacts[i];
            float inertia = 0.5f * wheel.mass * wheel.radius * wheel.radius;
            float motor = wheel.motorTorque;
            float brake = std::fabs(wheel.brakeTorque);
            float stop = h * brake / inertia;
            float spin = wheel.angularSpeed + h * (motor - wheel.wheelDampingRate * wheel.angularSpeed) / inertia;
            if (!c.grounded) {
                spin = std::fabs(spin) <= stop ? 0.0f : spin - SignOf(spin) * stop;
                wheel.angularSpeed = spin;
                wheel.spinAngle = std::fmod(wheel.spinAngle + spin * h * Mathf::Rad2Deg, 360.0f);
                continue;
            }
            const Vector3& n = c.n;
            const Vector3& arm = c.arm;
            Vector3 heading = Quaternion::AngleAxis(wheel.steerAngle, up) * forward;
            Vector3 f = Vector3::ProjectOnPlane(heading, n).Normalized();
            Vector3 side = Vector3::Cross(n, f).Normalized();

            // Rolling: motor, then tyre friction, then the brake; a wheel the brake holds grips again below.
            Vector3 vc = v + Vector3::Cross(w, arm) - c.groundVelocity;
            float along = Vector3::Dot(vc, f);
            float slipVelocity = spin * wheel.radius - along;
            float forwardSlip = slipVelocity / Mathf::Max(std::fabs(along), MinSlipSpeed);
            float gripF = c.load * wheel.forwardFriction.Evaluate(forwardSlip);
            float kf = InverseMassAlong(body, invMass, arm, f);
            float kWheel = wheel.radius * wheel.radius / inertia;
            float fx = TyreForce(wheel.forwardFriction, c.load, slipVelocity, Mathf::Max(std::fabs(along), MinSlipSpeed), h,
                                 kf + kWheel);
            applyImpulse(f * (fx * h), arm);
            spin -= h * fx * wheel.radius / inertia;
            bool locked = std::fabs(spin) <= stop;
            spin = locked ? 0.0f : spin - SignOf(spin) * stop;
            wheel.angularSpeed = spin;
            wheel.spinAngle = std::fmod(wheel.spinAngle + spin * h * Mathf::Rad2Deg, 360.0f);

            // Sideways grip, never more than stops the sideways slide this sub-step.
            vc = v + Vector3::Cross(w, arm) - c.groundVelocity;
            along = Vector3::Dot(vc, f);
            float across = Vector3::Dot(vc, side);
            float sideSlip = std::atan2(across, Mathf::Max(std::fabs(along), MinSlipSpeed));
            float gripS = c.load * wheel.sidewaysFriction.Evaluate(sideSlip);
            // Nearly still, a tyre sticks up to its peak grip instead of creeping at the tiny slip that
            // would otherwise be needed to carry the load.
            bool still = std::fabs(along) < MinSlipSpeed && std::fabs(across) < MinSlipSpeed;
            if (still) gripS = Mathf::Max(gripS, c.load * wheel.sidewaysFriction.extremumValue * wheel.sidewaysFriction.stiffness);
            if (locked && still)
                gripF = Mathf::Max(gripF, c.load * wheel.forwardFriction.extremumValue * wheel.forwardFriction.stiffness);
            float ks = InverseMassAlong(body, invMass, arm, side);
            float fs = ks > 0 ? -SignOf(across) * Mathf::Min(gripS, std::fabs(across) / (h * ks)) : 0.0f;
            applyImpulse(side * (fs * h), arm);

            Grip& g = grips[i];
            g.f = f;
            g.side = side;
            g.kf = kf;
            g.ks = ks;
            g.leftF = locked ? Mathf::Max(0.0f, gripF - std::fabs(fx)) : 0.0f;
            g.leftS = Mathf::Max(0.0f, gripS - std::fabs(fs));

            WheelHit& gh = wheel.groundHit;
            gh.point = c.hit.point;
            gh.normal = n;
            gh.forwardDir = f;
            gh.sidewaysDir = side;
            gh.force = c.load;
            gh.forwardSlip = forwardSlip;
            gh.sidewaysSlip = sideSlip;
            gh.collider = c.hit.collider;
        }
        // A few more passes let held wheels (braked, or sliding sideways) agree on one motion; each only
        // stops its own contact and never spends more than its grip.
        for (int pass = 0; pass < SettlePasses; ++pass)
            for (size_t i = 0; i < frames.size(); ++i) {
                const Contact& c = contacts[i];
                Grip& g = grips[i];
                if (!c.grounded) continue;
                Vector3 vc = v + Vector3::Cross(w, c.arm) - c.groundVelocity;
                if (g.leftF > 0 && g.kf > 0) {
                    float along = Vector3::Dot(vc, g.f);
                    float extra = -SignOf(along) * Mathf::Min(g.leftF, std::fabs(along) / (h * g.kf));
                    applyImpulse(g.f * (extra * h), c.arm);
                    g.leftF -= std::fabs(extra);
                    vc = v + Vector3::Cross(w, c.arm) - c.groundVelocity;
                }
                if (g.leftS > 0 && g.ks > 0) {
                    float across = Vector3::Dot(vc, g.side);
                    float extra = -SignOf(across) * Mathf::Min(g.leftS, std::fabs(across) / (h * g.ks));
                    applyImpulse(g.side * (extra * h), c.arm);
                    g.leftS -= std::fabs(extra);
                }
            }

        // Gravity after the wheels, so a body at rest shows the dampers no closing speed.
        if (applyGravity) v += gravity * h;
        moved += v * h;
        turned += w * h;
    }
}

}  // namespace Engine
