// One fixed step: forces, drag and wheels, the Bullet step, and poses written back.
#include "engine/physics/PhysicsWorldImpl.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/VehicleSimulation.h"

namespace Engine {

void PhysicsWorld::FixedSimulate(float dt) {
    // A zero or negative dt does nothing at all, so pending forces and move targets stay queued
    // for the next real step.
    if (dt <= 0) return;
    impl->Step(dt);
}

// ---- stepping ----

void PhysicsWorld::Impl::Step(float dt) {
    // Sync comes first so that rebuilt bodies, layer changes and teleports are in Bullet before
    // velocities are written below.
    Sync();
    for (auto& bp : bodies) {
        BodyEntry& b = *bp;
        Rigidbody& rb = *b.component;
        if (!rb.IsAlive()) continue;
        if (rb.isKinematic) {
            // Forces added while kinematic are dropped here; kept, they would all act at once when
            // the body turns dynamic.
            rb.pendingImpulse = rb.pendingVelocity = rb.pendingAngularImpulse = rb.pendingAngularVelocity = {};
            rb.linearVelocity = rb.angularVelocityValue = {};
            if (rb.hasMovePosition || rb.hasMoveRotation) {
                Vector3 p = rb.hasMovePosition ? rb.movePositionTarget : rb.transform()->position();
                Quaternion q = rb.hasMoveRotation ? rb.moveRotationTarget : rb.transform()->rotation();
                // Only the Bullet pose moves now. The move flags stay set until the loop after the
                // step, which puts the transform on the same target.
                b.body->setWorldTransform(BodyPoseAt(b, p, q));
            }
            if (!b.wheels.empty()) VehicleSimulation::Probe(owner, rb, b.wheels);
            continue;
        }
        if (rb.hasMovePosition || rb.hasMoveRotation) {
            Vector3 p = rb.hasMovePosition ? rb.movePositionTarget : rb.transform()->position();
            Quaternion q = rb.hasMoveRotation ? rb.moveRotationTarget : rb.transform()->rotation();
            rb.hasMovePosition = rb.hasMoveRotation = false;
            rb.transform()->SetPositionAndRotation(p, q);
            btTransform pose = BodyPose(b);
            b.body->setCenterOfMassTransform(pose);
            // Taking the new stamp keeps the next Sync from treating this move as one made from
            // outside.
            b.stamp = rb.transform()->ChangeStamp();
        }
        // A mass of zero or less gives 0, so impulses do nothing while velocity changes still
        // count. With mass 2, an impulse of 10 adds 5 to the velocity.
        float invMass = rb.mass > 0 ? 1.0f / rb.mass : 0.0f;
        Vector3 v = rb.linearVelocity + rb.pendingImpulse * invMass + rb.pendingVelocity;
        Vector3 w = rb.angularVelocityValue + rb.pendingAngularVelocity;
        if (rb.pendingAngularImpulse.SqrMagnitude() > 0) w += rb.ApplyInverseInertia(rb.pendingAngularImpulse);
        rb.pendingImpulse = rb.pendingVelocity = rb.pendingAngularImpulse = rb.pendingAngularVelocity = {};
        Vector3 moved, turned;
        bool wheeled = !b.wheels.empty();
        // Gravity and the useGravity switch are handed over with the wheels, so the plain gravity
        // line below is for bodies without wheels only.
        if (wheeled) VehicleSimulation::Step(owner, rb, b.wheels, v, w, dt, gravity, rb.useGravity, moved, turned);
        else if (rb.useGravity) v += gravity * dt;
        if (!std::isfinite(rb.drag) || rb.drag < 0) {
            Log::Error("Rigidbody on '" + rb.GetName() + "': drag " + std::to_string(rb.drag) + " is not usable; 0 is used", &rb);
            // The field itself is corrected, so one bad write is logged once and not at every
            // step.
            rb.drag = 0;
        }
        if (!std::isfinite(rb.angularDrag) || rb.angularDrag < 0) {
            Log::Error("Rigidbody on '" + rb.GetName() + "': angular drag " + std::to_string(rb.angularDrag) +
                           " is not usable; 0 is used",
                       &rb);
            rb.angularDrag = 0;
        }
        const Vector3 pathVelocity = v, pathSpin = w;  // what the wheels' sub-steps moved with
        // With drag at least 0 the divisor is at least 1, so drag slows a body but never reverses
        // it. At drag 1 and dt 0.02, a speed of 10 becomes 10 / 1.02, about 9.8.
        v /= 1.0f + rb.drag * dt;
        w /= 1.0f + rb.angularDrag * dt;
        float spin = w.Magnitude();
        // A negative cap switches the limit off. Otherwise spin is above a cap of at least 0 here,
        // so the division never meets zero.
        if (rb.maxAngularVelocity >= 0 && spin > rb.maxAngularVelocity) w *= rb.maxAngularVelocity / spin;
        if (!v.IsFinite() || !w.IsFinite()) {
            Log::Error("Rigidbody on '" + rb.GetName() + "': the step produced a non-finite velocity; it was stopped", &rb);
            v = w = {};
        }
        b.body->setLinearVelocity(ToBt(v));
        b.body->setAngularVelocity(ToBt(w));
        rb.preStepVelocity = v;
        if (wheeled && moved.IsFinite() && turned.IsFinite() && pathVelocity.IsFinite() && pathSpin.IsFinite()) {
            // The step integrates with the final velocity only: start it so that it ends at the end of the
            // sub-steps' path less what drag and the spin cap took off, as a body without wheels moves.
            btTransform pose = b.body->getWorldTransform();
            // Bullet adds v * dt to this origin. With moved 0.5, path velocity 20, drag 1 and dt
            // 0.02, the origin shifts by 0.5 - 0.4 = 0.1 and Bullet adds about 0.392, ending near
            // 0.492 if no contact changes v.
            pose.setOrigin(pose.getOrigin() + ToBt(moved - pathVelocity * dt));
            Vector3 spin = turned - pathSpin * dt;
            float angle = spin.Magnitude();
            // The axis is found by dividing by the angle, so a turn too small to give a direction
            // is skipped.
            if (angle > 1e-9f) {
                btQuaternion q(ToBt(spin / angle), angle);
                pose.setRotation((q * pose.getRotation()).normalized());
            }
            b.body->setCenterOfMassTransform(pose);
        }
    }

    // With zero as the maximum of sub-steps, Bullet advances once by exactly dt and keeps no
    // left-over time.
    world.stepSimulation(dt, 0, dt);
    // SyncForQuery compares this count, so the first query after a step syncs again.
    ++steps;

    for (auto& bp : bodies) {
        BodyEntry& b = *bp;
        Rigidbody& rb = *b.component;
        if (!rb.IsAlive()) continue;
        Transform* t = rb.transform();
        if (rb.isKinematic) {
            // Bullet derives a kinematic body's velocity from its change of pose inside
            // stepSimulation, so it can be read only now.
            rb.preStepVelocity = FromBt(b.body->getLinearVelocity());
            if (rb.hasMovePosition || rb.hasMoveRotation) {
                Vector3 p = rb.hasMovePosition ? rb.movePositionTarget : t->position();
                Quaternion q = rb.hasMoveRotation ? rb.moveRotationTarget : t->rotation();
                rb.hasMovePosition = rb.hasMoveRotation = false;
                t->SetPositionAndRotation(p, q);
                b.stamp = t->ChangeStamp();
            }
            continue;
        }
        const btTransform& pose = b.body->getWorldTransform();
        Quaternion bodyRot = FromBt(pose.getRotation());
        // Undoes the offset between object and Bullet body: with no rotation, a body origin of (0,
        // 5, 0) and a frameOffset of (0, 1, 0) put the object at (0, 4, 0).
        Quaternion rot = (bodyRot * b.frameRotation.Inverse()).Normalized();
        Vector3 pos = FromBt(pose.getOrigin()) - rot * b.frameOffset;
        // A non-finite result is not written, so the transform keeps its last good pose.
        if (pos.IsFinite() && rot.IsFinite()) t->SetPositionAndRotation(pos, rot);
        b.stamp = t->ChangeStamp();
        rb.linearVelocity = FromBt(b.body->getLinearVelocity());
        rb.angularVelocityValue = FromBt(b.body->getAngularVelocity());
    }

    ReportContacts();
}

}  // namespace Engine
