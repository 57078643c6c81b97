#include "tests/engine/core/CoreFixture.h"

using namespace Engine;
using namespace CoreTests;

namespace {

using ContentTest = CoreFixture;

TEST_F(ContentTest, SceneDocumentBuildsObjectsFieldsAndReferences) {
    JsonValue doc = JsonValue::parse(R"({"objects": [
        {"id": "root", "name": "Root", "tag": "Player", "layer": 8, "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": 2,
         "colour": "red",
         "components": [{"type": "Tests.Recorder", "id": "rec", "fields": {
             "count": 4, "speed": 2.5, "text": "hi", "list": [1, 2, 3], "offset": [0, 1, 0], "size": 3,
             "target": {"ref": "kid"}, "peer": {"ref": "kid", "type": "Tests.Pinger"}, "other": {"ref": "rec"}}}]},
        {"id": "kid", "name": "Kid", "parent": "root", "active": false,
         "components": [{"type": "Tests.Pinger", "enabled": false}]},
        {"id": "kid2", "name": "Kid2", "parent": "root"}
    ]})");
    std::vector<std::string> errors;
    Scene* scene = rt->LoadSceneFromJson(doc, "good.json", -1, &errors);
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(Logged(LogLevel::Warning, "unknown member 'colour'")) << "lenient: unknown members warn";
    EXPECT_TRUE(Logged(LogLevel::Warning, "field 'size'"));

    GameObject* root = GameObject::Find("Root");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->tag(), "Player");
    EXPECT_EQ(root->layer(), 8);
    EXPECT_EQ(root->transform()->localPosition(), (Vector3{1, 2, 3}));
    EXPECT_EQ(root->transform()->localScale(), (Vector3{2, 2, 2}));
    EXPECT_NEAR(Quaternion::Angle(root->transform()->localRotation(), Quaternion::Euler(0, 90, 0)), 0, 1e-3);
    ASSERT_EQ(root->transform()->childCount(), 2);
    GameObject* kid = root->transform()->GetChild(0)->gameObject();
    EXPECT_EQ(kid->GetName(), "Kid");
    EXPECT_EQ(root->transform()->GetChild(1)->gameObject()->GetName(), "Kid2");
    EXPECT_FALSE(kid->activeSelf());

    auto* rec = root->GetComponent<Recorder>();
    EXPECT_EQ(rec->count, 4);
    EXPECT_FLOAT_EQ(rec->speed, 2.5f);
    EXPECT_EQ(rec->text, "hi");
    EXPECT_EQ(rec->list, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(rec->offset, Vector3::Up());
    EXPECT_EQ(rec->target.Get(), kid);
    EXPECT_EQ(rec->peer.Get(), kid->GetComponent<Pinger>());
    EXPECT_EQ(rec->other.Get(), root) << "a component reference in an object field names its object";
    EXPECT_FALSE(kid->GetComponent<Pinger>()->enabled());
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Root.Awake", "Root.OnEnable"})) << "the inactive child is not created";
}

struct BadContent {
    const char* name;
    const char* badObject;
    std::vector<std::string> fragments;
};

TEST_F(ContentTest, ErrorsNameFileObjectAndFieldAndLeaveNothingLoaded) {
    const std::vector<BadContent> cases = {
        {"unknown type", R"({"name": "Bad", "components": [{"type": "Tests.Missing"}]})",
         {"bad.json", "object 'Bad'", "unknown component type 'Tests.Missing'"}},
        {"bad reference", R"({"name": "Bad", "components": [{"type": "Tests.Recorder", "fields": {"target": {"ref": "nowhere"}}}]})",
         {"bad.json", "object 'Bad'", "field 'target'", "unresolved reference to id 'nowhere'"}},
        {"wrong field kind", R"({"name": "Bad", "components": [{"type": "Tests.Recorder", "fields": {"count": "three"}}]})",
         {"bad.json", "object 'Bad'", "field 'count'", "expected an integer"}},
        {"wrong kind inside an array", R"({"name": "Bad", "components": [{"type": "Tests.Recorder", "fields": {"list": [1, "x"]}}]})",
         {"bad.json", "/list/1", "object 'Bad'", "field 'list'", "expected an integer"}},
        {"unknown operation in a scene event",
         R"({"name": "Bad", "components": [{"type": "Tests.Recorder", "fields": {"onFire": [{"target": {"ref": "good", "type": "Tests.Recorder"}, "op": "Nope"}]}}]})",
         {"bad.json", "object 'Bad'", "field 'onFire'", "unknown operation 'Nope'"}},
        {"unknown parent", R"({"name": "Bad", "parent": "ghost"})", {"bad.json", "object 'Bad'", "field 'parent'", "ghost"}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        std::string text = std::string(R"({"objects": [{"id": "good", "name": "Good", "components": [{"type": "Tests.Recorder"}]}, )") +
                           c.badObject + "]}";
        std::vector<std::string> errors;
        EXPECT_EQ(rt->LoadSceneFromJson(JsonValue::parse(text), "bad.json", -1, &errors), nullptr);
        ASSERT_EQ(errors.size(), 1u);
        for (auto& fragment : c.fragments) EXPECT_NE(errors[0].find(fragment), std::string::npos) << errors[0];
        EXPECT_TRUE(Logged(LogLevel::Error, errors[0]));
        EXPECT_EQ(rt->sceneCount(), 0);
        EXPECT_EQ(FindObjectOfType<Recorder>(true), nullptr);
        EXPECT_TRUE(Calls().empty()) << "no creation step ran";
        rt->Step();
        EXPECT_TRUE(Calls().empty());
    }
}

}  // namespace
