/*
 * Checks the small components that turn, face, tint or merge rendered objects, and that scene
 * content can name them with their fields. Most tests build objects by hand and compare
 * transforms, material properties or batches after activation or a few frames. Where a component
 * acts on activation, its object is kept inactive until its fields and neighbours are ready.
 */
#include <gtest/gtest.h>

#include <memory>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/StaticBatch.h"
#include "game/foundation/AnimatedTextureUVs.h"
#include "game/foundation/CubemapRotation.h"
#include "game/foundation/LookAtTarget.h"
#include "game/foundation/Rotator.h"
#include "game/foundation/StaticCombineChildren.h"
#include "tests/support/HeadlessRuntime.h"

using Engine::Vector3;

namespace {

struct RenderComponentsTest : TestSupport::HeadlessRuntime {
    Engine::Camera* MainCamera(const Vector3& position) {
        Engine::GameObject* go = rt->CreateGameObject("Main Camera");
        // The tag marks it as the main camera, which is how the facing component comes to pick it.
        go->SetTag("MainCamera");
        go->transform()->SetPosition(position);
        return go->AddComponent<Engine::Camera>();
    }
    // Joins every captured message, whatever its level, to explain a scene that failed to load.
    std::string Errors() const {
        std::string text;
        for (const auto& r : sink->Records()) text += r.text + "\n";
        return text;
    }
};

TEST_F(RenderComponentsTest, ContentNamesEachComponentWithItsFields) {
    Engine::JsonValue doc = Engine::JsonValue::parse(R"({"objects":[
        {"id":"a","name":"Props","components":[
            {"type":"Foundation.Rotator","fields":{"axis":[0,1,0]}},
            {"type":"Foundation.AnimatedTextureUVs","fields":{"_uvTieX":4,"_uvTieY":2,"_fps":12}},
            {"type":"Foundation.LookAtTarget"},
            {"type":"Foundation.CubemapRotation","fields":{"rotation":[0,45,0]}},
            {"type":"Foundation.ShadowDecal"},
            {"type":"Foundation.StaticCombineChildren"},
            {"type":"Foundation.NumberLocalFormatting","fields":{"number":12500}},
            {"type":"Foundation.PercentageLocalFormatting","fields":{"number":0.2}},
            {"type":"Foundation.DoNotDestroyOnLoad"}]}]})");
    std::vector<std::string> errors;
    Engine::Scene* scene = rt->LoadSceneFromJson(doc, "props", -1, &errors);
    ASSERT_NE(scene, nullptr) << Errors();
    // The message is evaluated only if the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
    Engine::GameObject* props = Engine::GameObject::Find("Props");
    ASSERT_NE(props, nullptr);
    EXPECT_EQ(props->GetComponent<Foundation::Rotator>()->axis, (Vector3{0, 1, 0}));
    EXPECT_EQ(props->GetComponent<Foundation::AnimatedTextureUVs>()->_uvTieX, 4);
    EXPECT_EQ(props->GetComponent<Foundation::CubemapRotation>()->rotation, (Vector3{0, 45, 0}));
    // Kept through the unload of the scene it came with.
    EXPECT_EQ(props->scene(), rt->survivorScene());
    // The object has already moved to the survivor scene, so unloading the scene it was read from
    // must leave it alive.
    rt->UnloadSceneAsync(scene);
    rt->Step();
    EXPECT_TRUE(props->IsAlive());
}

TEST_F(RenderComponentsTest, LookAtTargetFacesTheMainCameraAndFindsItAgainWhenItIsReplaced) {
    Engine::GameObject* board = rt->CreateGameObject("Billboard");
    board->AddComponent<Foundation::LookAtTarget>();
    rt->Step();  // no camera yet: nothing to face
    Engine::Camera* first = MainCamera({0, 0, -10});
    rt->Step();
    // The board is at the origin and the camera at z = -10, so the direction towards it is (0, 0,
    // -1).
    EXPECT_NEAR((board->transform()->forward() - Vector3{0, 0, -1}).Magnitude(), 0, 1e-4f);

    rt->Destroy(first->gameObject());
    MainCamera({10, 0, 0});
    // The old camera has to be gone before the new one can be found, which may take a second
    // frame.
    rt->StepFrames(2);
    EXPECT_NEAR((board->transform()->forward() - Vector3{1, 0, 0}).Magnitude(), 0, 1e-4f);
}

TEST_F(RenderComponentsTest, CubemapRotationSetsTheRotationMatrixOnTheSharedMaterial) {
    Engine::Material sky;
    Engine::GameObject* go = rt->CreateGameObject("Sky");
    // The material and the rotation are set first, because the matrix is checked straight after
    // activation, without a step.
    go->SetActive(false);
    go->AddComponent<Engine::MeshRenderer>()->sharedMaterial = &sky;
    go->AddComponent<Foundation::CubemapRotation>()->rotation = {10, 120, -30};
    go->SetActive(true);
    ASSERT_TRUE(sky.HasProperty("_CubeRot"));
    Engine::Matrix4x4 m = sky.GetMatrix("_CubeRot");
    Engine::Quaternion q = Engine::Quaternion::Euler(10, 120, -30);
    // The three axes and a mixed vector together pin down the whole transform: an added
    // translation could not satisfy all four points at once.
    for (const Vector3& v : {Vector3{1, 0, 0}, Vector3{0, 1, 0}, Vector3{0, 0, 1}, Vector3{3, -2, 5}})
        EXPECT_NEAR((m.MultiplyPoint(v) - q * v).Magnitude(), 0, 1e-4f);
}

TEST_F(RenderComponentsTest, CubemapRotationWithoutAMaterialIsReported) {
    Engine::GameObject* go = rt->CreateGameObject("Sky");
    go->AddComponent<Foundation::CubemapRotation>();
    // The object is active, so the missing material is reported as soon as the component is added,
    // and only once.
    EXPECT_EQ(Warnings(), 1u);
}

TEST_F(RenderComponentsTest, StaticCombineChildrenMergesEveryRendererBelowIt) {
    auto withBox = [](Engine::GameObject* go) {
        go->AddComponent<Engine::MeshFilter>()->primitive = Engine::PrimitiveType::Box;
        return go->AddComponent<Engine::MeshRenderer>();
    };
    // Has the same box but sits outside the root, so it must not be drawn into the batch.
    Engine::MeshRenderer* loose = withBox(rt->CreateGameObject("Loose"));
    Engine::GameObject* root = rt->CreateGameObject("Hangars");
    root->SetActive(false);
    std::vector<Engine::MeshRenderer*> parts;
    Engine::Transform* parent = root->transform();
    for (const char* name : {"Hangar", "Roof", "Door"}) {
        Engine::GameObject* part = rt->CreateGameObject(name);
        part->transform()->SetParent(parent, false);
        parts.push_back(withBox(part));
        // Each part becomes the parent of the next, giving Hangars, Hangar, Roof, Door. Looking
        // only at direct children would find just the first.
        parent = part->transform();
    }
    root->AddComponent<Foundation::StaticCombineChildren>();
    // Merging happens on activation, so the whole hierarchy has to exist by now.
    root->SetActive(true);
    for (Engine::MeshRenderer* part : parts) EXPECT_EQ(part->staticBatchRoot.Get(), root) << part->GetName();
    EXPECT_EQ(loose->staticBatchRoot.Get(), nullptr);
    const auto& batches = Engine::RenderSystem::Current()->staticBatches();
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0]->members.size(), 3u);
    // All parts use the same box, so the merged mesh holds three times the vertices of one.
    EXPECT_EQ(batches[0]->mesh.vertexCount(), 3 * loose->mesh()->vertexCount());
}

}  // namespace
