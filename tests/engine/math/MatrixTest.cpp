#include <gtest/gtest.h>

#include <random>

#include "engine/math/Matrix4x4.h"

using Engine::Matrix4x4;
using Engine::Quaternion;
using Engine::Vector3;
using Engine::Vector4;

namespace {

void ExpectNear(const Vector3& a, const Vector3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

void ExpectNear(const Matrix4x4& a, const Matrix4x4& b, float tol = 1e-4f) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(a.m[i], b.m[i], tol) << "element " << i;
}

TEST(MatrixTest, StorageIsColumnMajor) {
    Matrix4x4 t = Matrix4x4::Translate({1, 2, 3});
    EXPECT_EQ(t.m[12], 1);
    EXPECT_EQ(t.m[13], 2);
    EXPECT_EQ(t.m[14], 3);
    EXPECT_EQ(t(0, 3), 1);
    EXPECT_EQ(t.GetColumn(3), Vector4(1, 2, 3, 1));
    EXPECT_EQ(t.GetRow(0), Vector4(1, 0, 0, 1));
    EXPECT_EQ(t.GetPosition(), Vector3(1, 2, 3));
    EXPECT_TRUE(Matrix4x4::Identity().IsIdentity());
    EXPECT_EQ(t.Transpose().m[3], 1);
    EXPECT_EQ(t.Transpose().Transpose(), t);
}

TEST(MatrixTest, TrsTransformsPointsAndVectors) {
    Quaternion rot = Quaternion::Euler(0, 90, 0);
    Matrix4x4 m = Matrix4x4::TRS({10, 0, 0}, rot, {2, 3, 4});
    // (1, 1, 1) scaled to (2, 3, 4), turned right about y to (4, 3, -2), then moved.
    ExpectNear(m.MultiplyPoint3x4({1, 1, 1}), {14, 3, -2});
    ExpectNear(m.MultiplyPoint({1, 1, 1}), {14, 3, -2});
    ExpectNear(m.MultiplyVector({1, 1, 1}), {4, 3, -2});
    ExpectNear(m, Matrix4x4::Translate({10, 0, 0}) * Matrix4x4::Rotate(rot) * Matrix4x4::Scale({2, 3, 4}));
    EXPECT_TRUE(rot == m.GetRotation());
    ExpectNear(m.GetLossyScale(), {2, 3, 4});
    EXPECT_NEAR(m.Determinant(), 24.0f, 1e-3f);
}

TEST(MatrixTest, RotateMatchesQuaternionAndProductOrder) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> deg(-360.0f, 360.0f);
    for (int i = 0; i < 50; ++i) {
        Quaternion a = Quaternion::Euler(deg(rng), deg(rng), deg(rng));
        Quaternion b = Quaternion::Euler(deg(rng), deg(rng), deg(rng));
        Vector3 v{1, -2, 3};
        ExpectNear(Matrix4x4::Rotate(a).MultiplyVector(v), a * v);
        // A * B applies B first, like quaternions.
        ExpectNear((Matrix4x4::Rotate(a) * Matrix4x4::Rotate(b)).MultiplyVector(v), (a * b) * v);
    }
}

TEST(MatrixTest, InverseUndoesTransform) {
    const Matrix4x4 cases[] = {
        Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(10, 20, 30), {1, 2, 0.5f}),
        Matrix4x4::TRS({-5, 0, 7}, Quaternion::Euler(-80, 170, 5), {3, 3, 3}),
        Matrix4x4::Perspective(60, 1.5f, 0.1f, 100),
        Matrix4x4::Identity(),
    };
    for (const Matrix4x4& m : cases) {
        ExpectNear(m * m.Inverse(), Matrix4x4::Identity());
        ExpectNear(Matrix4x4::Inverse(m) * m, Matrix4x4::Identity());
    }
    // Singular matrices give the zero matrix rather than infinities.
    Matrix4x4 singular = Matrix4x4::Scale({1, 0, 1});
    EXPECT_EQ(singular.Inverse(), Matrix4x4::Zero());
}

TEST(MatrixTest, MultiplyPointDividesByW) {
    Matrix4x4 m = Matrix4x4::Identity();
    m(3, 3) = 2.0f;
    ExpectNear(m.MultiplyPoint({2, 4, 6}), {1, 2, 3});
    ExpectNear(m.MultiplyPoint3x4({2, 4, 6}), {2, 4, 6});
    EXPECT_EQ(m * Vector4(2, 4, 6, 1), Vector4(2, 4, 6, 2));
}

// The renderer's chain: engine-frame world -> GL eye space -> GL clip space.
TEST(MatrixTest, ViewAndPerspectiveMapTheEngineFrameToGlClipSpace) {
    const float zNear = 0.5f, zFar = 200.0f;
    Matrix4x4 proj = Matrix4x4::Perspective(60, 2.0f, zNear, zFar);
    Matrix4x4 view = Matrix4x4::View({0, 0, 0}, Quaternion::Identity());
    Matrix4x4 vp = proj * view;
    // Straight ahead (+z) lands in the middle, at the near plane -1 and the far plane +1.
    ExpectNear(vp.MultiplyPoint({0, 0, zNear}), {0, 0, -1});
    ExpectNear(vp.MultiplyPoint({0, 0, zFar}), {0, 0, 1}, 1e-3f);
    // Right stays right and up stays up: no mirror.
    EXPECT_GT(vp.MultiplyPoint({1, 0, 10}).x, 0.0f);
    EXPECT_GT(vp.MultiplyPoint({0, 1, 10}).y, 0.0f);
    // Vertical field of view: the top edge of the frustum at 30 degrees maps to y = 1.
    float tan30 = std::tan(30.0f * Engine::Mathf::Deg2Rad);
    EXPECT_NEAR(vp.MultiplyPoint({0, 10 * tan30, 10}).y, 1.0f, 1e-4f);
    EXPECT_NEAR(vp.MultiplyPoint({20 * tan30, 0, 10}).x, 1.0f, 1e-4f);  // aspect 2

    // A camera that moved and turned sees the same picture of a point that moved with it.
    Vector3 eye{5, 2, -3};
    Quaternion rot = Quaternion::Euler(20, 45, 0);
    Matrix4x4 view2 = Matrix4x4::View(eye, rot);
    ExpectNear(view2.MultiplyPoint(eye + rot * Vector3(1, 2, 3)), view.MultiplyPoint({1, 2, 3}));
    ExpectNear(Matrix4x4::LookAt(eye, eye + rot * Vector3::Forward(), rot * Vector3::Up()), view2);
}

TEST(MatrixTest, OrthoMapsTheBoxToTheUnitCube) {
    Matrix4x4 o = Matrix4x4::Ortho(-4, 4, -2, 2, 1, 11);
    ExpectNear(o.MultiplyPoint({-4, -2, -1}), {-1, -1, -1});
    ExpectNear(o.MultiplyPoint({4, 2, -11}), {1, 1, 1});
    ExpectNear(o.MultiplyPoint({0, 0, -6}), {0, 0, 0});
}

}  // namespace
