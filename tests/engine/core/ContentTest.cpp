/*
 * Loads scenes, templates, bundles and build settings from JSON, and checks both the objects built
 * and the wording of the errors. One test builds a good scene. The others run faulty content,
 * mostly from tables that pair a JSON text with fragments its error must contain, such as the
 * file, the position, the object and the field. They also check that a failed load leaves nothing
 * behind, and that mended files load in the same runtime.
 */
#include "tests/engine/core/CoreFixture.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/bundles/AssetBundle.h"
#include "engine/bundles/BundleSystem.h"
#include "engine/core/AssetDatabase.h"

using namespace Engine;
using namespace CoreTests;

namespace {

using ContentTest = CoreFixture;

TEST_F(ContentTest, SceneDocumentBuildsObjectsFieldsAndReferences) {
    // Root refers to kid before kid appears in the document, so references can only be resolved
    // once all objects exist. Unknown members and fields are mixed in to show that they warn
    // without failing the load.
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
    // A single number for scale applies to all three axes.
    EXPECT_EQ(root->transform()->localScale(), (Vector3{2, 2, 2}));
    // Compared by angle, since rounding makes an exact match of quaternions unreliable.
    EXPECT_NEAR(Quaternion::Angle(root->transform()->localRotation(), Quaternion::Euler(0, 90, 0)), 0, 1e-3);
    ASSERT_EQ(root->transform()->childCount(), 2);
    GameObject* kid = root->transform()->GetChild(0)->gameObject();
    // Children keep the order of the document: Kid, then Kid2.
    EXPECT_EQ(kid->GetName(), "Kid");
    EXPECT_EQ(root->transform()->GetChild(1)->gameObject()->GetName(), "Kid2");
    EXPECT_FALSE(kid->activeSelf());

    auto* rec = root->GetComponent<Recorder>();
    EXPECT_EQ(rec->count, 4);
    EXPECT_FLOAT_EQ(rec->speed, 2.5f);
    EXPECT_EQ(rec->text, "hi");
    EXPECT_EQ(rec->list, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(rec->offset, Vector3::Up());
    // The same id serves two fields. Without a type it gives the object itself, and with
    // Tests.Pinger, as in peer, it gives that component on the object.
    EXPECT_EQ(rec->target.Get(), kid);
    EXPECT_EQ(rec->peer.Get(), kid->GetComponent<Pinger>());
    EXPECT_EQ(rec->other.Get(), root) << "a component reference in an object field names its object";
    EXPECT_FALSE(kid->GetComponent<Pinger>()->enabled());
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Root.Awake", "Root.OnEnable"})) << "the inactive child is not created";
}

// badObject is raw JSON text spliced into the objects array, so it may hold several objects
// separated by commas. Every fragment must occur in the one error, in any order.
struct BadContent {
    const char* name;
    std::string badObject;
    std::vector<std::string> fragments;
};

// Nested(2) gives [[]], which is valid JSON at any depth.
std::string Nested(int depth) { return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']'); }

// Wraps a fields object in a complete object named Bad, for cases where only the field's value
// matters.
std::string RecorderWith(const std::string& fields) {
    return R"({"name": "Bad", "components": [{"type": "Tests.Recorder", "fields": )" + fields + "}]}";
}

TEST_F(ContentTest, ErrorsNameFileObjectAndFieldAndLeaveNothingLoaded) {
    // The large numbers are chosen to expose silent narrowing. 4294967304 is 2^32 + 8 and would
    // pass as layer 8 if cut to 32 bits, 18446744073709551615 is 2^64 - 1 and exceeds a signed
    // 64-bit integer, and 1e300 fits a double but not a float. The spliced text starts at index 1
    // behind the good object, which is why the second object of the parent cycle is reported at
    // /objects/2.
    const std::vector<BadContent> cases = {
        {"unknown type", R"({"name": "Bad", "components": [{"type": "Tests.Missing"}]})",
         {"bad.json", "object 'Bad'", "unknown component type 'Tests.Missing'"}},
        {"bad reference", R"({"name": "Bad", "components": [{"type": "Tests.Recorder", "fields": {"target": {"ref": "nowhere"}}}]})",
         {"bad.json", "object 'Bad'", "field 'target'", "unresolved reference to id 'nowhere'"}},
        {"reference to an object without the field's type",
         R"({"id": "bare", "name": "Bare"}, {"name": "Bad", "components": [{"type": "Tests.Recorder", "fields": {"peer": {"ref": "bare"}}}]})",
         {"bad.json", "object 'Bad'", "field 'peer'", "does not name Tests.Recorder"}},
        {"wrong field kind", R"({"name": "Bad", "components": [{"type": "Tests.Recorder", "fields": {"count": "three"}}]})",
         {"bad.json", "object 'Bad'", "field 'count'", "expected an integer"}},
        {"wrong kind inside an array", R"({"name": "Bad", "components": [{"type": "Tests.Recorder", "fields": {"list": [1, "x"]}}]})",
         {"bad.json", "/list/1", "object 'Bad'", "field 'list'", "expected an integer"}},
        {"unknown operation in a scene event",
         R"({"name": "Bad", "components": [{"type": "Tests.Recorder", "fields": {"onFire": [{"target": {"ref": "good", "type": "Tests.Recorder"}, "op": "Nope"}]}}]})",
         {"bad.json", "object 'Bad'", "field 'onFire'", "unknown operation 'Nope'"}},
        {"unknown parent", R"({"name": "Bad", "parent": "ghost"})", {"bad.json", "object 'Bad'", "field 'parent'", "ghost"}},
        {"name that is no text", R"({"name": 5})", {"bad.json", "/objects/1", "field 'name'", "expected a string, not 5"}},
        {"deeply nested layer", R"({"name": "Bad", "layer": )" + Nested(100000) + "}",
         {"bad.json", "object 'Bad'", "field 'layer'", "unknown layer [[[[", "..."}},
        {"deeply nested template", R"({"name": "Bad", "template": )" + Nested(100000) + "}",
         {"bad.json", "object 'Bad'", "field 'template'", "named by its content path, not [[[[", "..."}},
        {"layer beyond 31", R"({"name": "Bad", "layer": 4294967304})", {"bad.json", "object 'Bad'", "field 'layer'", "unknown layer 4294967304"}},
        {"integer field given 1e300", RecorderWith(R"({"count": 1e300})"),
         {"bad.json", "object 'Bad'", "field 'count'", "1e+300 is no integer in range"}},
        {"integer field given 3e9", RecorderWith(R"({"count": 3e9})"),
         {"bad.json", "object 'Bad'", "field 'count'", "3000000000 is out of range (-2147483648 to 2147483647)"}},
        {"integer above the 64-bit range", RecorderWith(R"({"list": [18446744073709551615]})"),
         {"bad.json", "/list/0", "field 'list'", "no integer in range"}},
        {"float field given 1e300", RecorderWith(R"({"speed": 1e300})"), {"bad.json", "object 'Bad'", "field 'speed'", "1e+300 is out of range"}},
        {"vector element given 1e300", RecorderWith(R"({"offset": [0, 1e300, 0]})"),
         {"bad.json", "object 'Bad'", "field 'offset'", "in a 3-vector is out of range"}},
        {"uniform scale given 1e300", R"({"name": "Bad", "scale": 1e300})", {"bad.json", "object 'Bad'", "field 'scale'", "out of range"}},
        {"own parent", R"({"id": "self", "name": "Bad", "parent": "self"})",
         {"bad.json", "object 'Bad'", "field 'parent'", "an object cannot be its own parent"}},
        {"parent cycle", R"({"id": "a", "name": "A", "parent": "b"}, {"id": "b", "name": "Bad", "parent": "a"})",
         {"bad.json", "/objects/2", "object 'Bad'", "field 'parent'", "the parent chain loops back to this object"}},
        {"empty component id", R"({"name": "Bad", "components": [{"type": "Tests.Recorder", "id": ""}]})",
         {"bad.json", "/components/0", "object 'Bad'", "field 'id'", "a component id must be a non-empty string"}},
        {"component id that is no text", R"({"name": "Bad", "components": [{"type": "Tests.Recorder", "id": {"x": 1}}]})",
         {"bad.json", "/components/0", "object 'Bad'", "field 'id'", "a component id must be a non-empty string", "not {\"x\":1}"}},
        {"event argument given 1e300",
         RecorderWith(R"({"onFire": [{"target": {"ref": "good", "type": "Tests.Recorder"}, "op": "MarkInt", "arg": 1e300}]})"),
         {"bad.json", "object 'Bad'", "field 'onFire'", "1e+300 is out of range"}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new runtime per case keeps scenes, calls and log lines of one case from satisfying the
        // checks of the next.
        Fresh();
        // The good object comes first and is valid by itself, so the checks below show that it too
        // is not kept when a later object fails. Its id is also the target of the event cases.
        std::string text = std::string(R"({"objects": [{"id": "good", "name": "Good", "components": [{"type": "Tests.Recorder"}]}, )") +
                           c.badObject + "]}";
        std::vector<std::string> errors;
        // The document is already parsed when it is handed over, so no depth limit on the text
        // applies here. The field checks themselves must cope with 100000 nested arrays.
        EXPECT_EQ(rt->LoadSceneFromJson(JsonValue::parse(text), "bad.json", -1, &errors), nullptr);
        // One fault gives one error. In the parent cycle both objects are part of the loop, yet
        // only one of them is reported.
        ASSERT_EQ(errors.size(), 1u);
        for (auto& fragment : c.fragments) EXPECT_NE(errors[0].find(fragment), std::string::npos) << errors[0];
        // Without the cut, the deeply nested cases would put 200000 brackets into the message.
        EXPECT_LT(errors[0].size(), 300u) << "values are cut to an excerpt";
        EXPECT_TRUE(Logged(LogLevel::Error, errors[0]));
        EXPECT_EQ(rt->sceneCount(), 0);
        EXPECT_EQ(FindObjectOfType<Recorder>(true), nullptr);
        EXPECT_TRUE(Calls().empty()) << "no creation step ran";
        // A frame is run as well, since creation calls left in a queue would only show up then.
        rt->Step();
        EXPECT_TRUE(Calls().empty());
    }
}

class ContentFileTest : public ProjectFixture {
public:
    // Keeps the default options and changes only the content root, so files written by the tests
    // are found by their bare names.
    RuntimeOptions InRoot() const {
        RuntimeOptions options = DefaultOptions();
        options.contentRoot = root.string();
        return options;
    }
};

// Faults in a file loaded by path: the error names the file, and a later load of the mended file works.
TEST_F(ContentFileTest, FaultyTemplateFilesAreErrorsAndLeaveNoStaleCycleGuard) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> fragments;
    };
    // The last case is sound in part.json itself. Its fault lies in inner.json, so the error must
    // name that file and not the one that was asked for.
    const std::vector<Case> cases = {
        {"nested deeper than the loader accepts", R"({"objects": [{"name": "Deep", "template": )" + Nested(100000) + "}]}",
         {"part.json", "nest deeper than 128 levels"}},
        {"a name that is no text", R"({"objects": [{"name": 5}]})", {"part.json at /objects/0", "field 'name'", "expected a string"}},
        {"an instance of a faulty template", R"({"objects": [{"name": "Outer", "template": "inner.json"}]})",
         {"inner.json at /objects/0", "field 'count'", "out of range"}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh(InRoot());
        // Written for every case, though only the last one refers to it.
        Write("inner.json", R"({"objects": [{"name": "Inner", "components": [{"type": "Tests.Recorder", "fields": {"count": 3e9}}]}]})");
        Write("part.json", c.text);
        EXPECT_EQ(rt->assets().LoadTemplate("part.json"), nullptr);
        for (auto& fragment : c.fragments) EXPECT_TRUE(Logged(LogLevel::Error, fragment)) << fragment;
        EXPECT_TRUE(FindObjectsOfType<Recorder>(true).empty());

        // Both files are replaced while the same runtime goes on. If the failed load had left its
        // in-progress mark or a cached failure behind, the load below would be refused or give
        // null.
        Write("inner.json", R"({"objects": [{"name": "Inner", "components": [{"type": "Tests.Recorder"}]}]})");
        Write("part.json", R"({"objects": [{"name": "Part", "template": "inner.json"}]})");
        GameObject* part = rt->assets().LoadTemplate("part.json");
        ASSERT_NE(part, nullptr) << rt->assets().LastError();
        // The name on the outer object wins over the template's own name, Inner.
        EXPECT_EQ(part->GetName(), "Part");
        EXPECT_FALSE(Logged(LogLevel::Error, "refers to itself"));
    }
}

// Bundle entries go through the same loader: a faulty entry names the bundle and entry, and loads again once mended.
TEST_F(ContentFileTest, FaultyBundleEntriesAreErrorsNamingTheEntry) {
    Fresh(InRoot());
    std::string failure;
    auto& bundles = rt->System<BundleSystem>();
    std::string text = R"({"assets": {"plane.json": {"objects": [{"name": 5, "template": {"asset": "wing.json"}}]},
                                      "wing.json": {"objects": [{"name": "Wing", "layer": 99}]},
                                      "deep.json": {"objects": [{"name": "Deep", "layer": )" + Nested(200) + "}]}}}";
    // 200 nested arrays exceed the limit of 128, so the bundle is refused as a whole before any
    // entry is built. The third argument is the label that errors use for the bundle.
    EXPECT_EQ(bundles.OpenBytes("deep", text, "deep.bundle", failure), nullptr);
    EXPECT_NE(failure.find("deep.bundle: not a bundle: arrays and objects nest deeper than 128 levels"), std::string::npos) << failure;

    text = R"({"bundle": 1e300, "assets": {}})";
    // The format is reported as 1e+300, so it must be checked without first being squeezed into an
    // integer.
    EXPECT_EQ(bundles.OpenBytes("huge", text, "huge.bundle", failure), nullptr);
    EXPECT_NE(failure.find("unsupported bundle format 1e+300"), std::string::npos) << failure;

    // plane.json refers to wing.json, whose layer 99 is above 31. Loading plane must therefore log
    // two errors: one at the faulty position inside wing.json, and one saying that the asset did
    // not load.
    text = R"({"assets": {"plane.json": {"objects": [{"name": 5, "components": [{"type": "Tests.Recorder", "fields": {"target": {"asset": "wing.json"}}}]}]},
                          "wing.json": {"objects": [{"name": "Wing", "layer": 99}]}}})";
    AssetBundle* bundle = bundles.OpenBytes("planes", text, "planes.bundle", failure);
    ASSERT_NE(bundle, nullptr) << failure;
    EXPECT_EQ(bundle->LoadAsset("plane.json"), nullptr);
    EXPECT_TRUE(Logged(LogLevel::Error, "planes.bundle/wing.json at /objects/0 (object 'Wing', field 'layer'): unknown layer 99"));
    EXPECT_TRUE(Logged(LogLevel::Error, "planes.bundle: the bundle's asset 'wing.json' did not load"));
    // The second attempt has to fail for the same reason as the first. A guard left over from the
    // failed load would report a self-reference instead.
    EXPECT_EQ(bundle->LoadAsset("plane.json"), nullptr);
    EXPECT_FALSE(Logged(LogLevel::Error, "refers to itself"));
}

// buildJson is the whole text of the project's build.json, and every fragment must occur in the
// message of the exception.
struct BadSettings {
    const char* name;
    std::string buildJson;
    std::vector<std::string> fragments;
};

TEST_F(ContentFileTest, BuildSettingsOfTheWrongKindOrRangeNameFileEntryAndMember) {
    // The fixed step is tried on both sides of its range of 0.001 to 0.1 seconds. As with scene
    // layers, 4294967304 would turn into the valid layer 8 if it were cut to 32 bits, and the
    // layer key 99999999999 is too large for an int.
    const std::vector<BadSettings> cases = {
        {"index that is no number", R"({"scenes": [{"path": "a.json", "index": "zero"}]})",
         {"build.json at /scenes/0/index", "object 'a.json'", "field 'index'", "expected an integer"}},
        {"index given 1e300", R"({"scenes": [{"path": "a.json", "index": 1e300}]})",
         {"build.json at /scenes/0/index", "field 'index'", "no integer in range"}},
        {"scene name that is no text", R"({"scenes": [{"path": "a.json", "name": 7}]})", {"build.json at /scenes/0/name", "expected a string"}},
        {"gravity of words", R"({"gravity": ["down", 0, 0]})", {"build.json at /gravity", "field 'gravity'", "a 3-vector of numbers"}},
        {"gravity given 1e300", R"({"gravity": [0, 1e300, 0]})", {"build.json at /gravity", "out of range"}},
        {"fixed step of words", R"({"fixedStep": "fast"})", {"build.json at /fixedStep", "field 'fixedStep'", "expected a number"}},
        {"fixed step too small", R"({"fixedStep": 1e-30})", {"build.json at /fixedStep", "0.001 to 0.1 seconds, not 1e-30"}},
        {"fixed step too large", R"({"fixedStep": 0.5})", {"build.json at /fixedStep", "0.001 to 0.1 seconds, not 0.5"}},
        {"execution order given 3e9", R"({"executionOrder": {"Tests.Early": 3e9}})",
         {"build.json at /executionOrder/Tests.Early", "out of range"}},
        {"layer key beyond int", R"({"layers": {"99999999999": "Far"}})", {"build.json at /layers/99999999999", "0 to 31"}},
        {"layer pair beyond 31", R"({"ignoreCollisions": [[4294967304, 0]]})", {"build.json at /ignoreCollisions", "unknown layer"}},
        {"app member of the wrong kind", R"({"app": {"identifier": 5}})", {"build.json at /app/identifier", "expected a string"}},
        {"mixer of the wrong kind", R"({"mixer": false})", {"build.json at /mixer", "expected a string"}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            // Faulty settings end the start with an exception and not with a logged error, so the
            // next line is reached only if the project was wrongly accepted. An exception of
            // another type also fails the test.
            StartProject(c.buildJson);
            ADD_FAILURE() << "the project loaded";
        } catch (const std::runtime_error& e) {
            std::string what = e.what();
            for (auto& fragment : c.fragments) EXPECT_NE(what.find(fragment), std::string::npos) << what;
        }
    }
    // The lower limit itself is allowed. Coming after the failed starts, this also shows that the
    // fixture can still start a project.
    StartProject(R"({"fixedStep": 0.001})");
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.001f);
}

}  // namespace
