/*
 * Fills the project settings from one parsed JSON document and then answers lookups on them. Load
 * walks the document member by member; a missing member mostly leaves the value already held, so
 * the defaults in the class survive a sparse file. Problems come from two sources, messages pushed
 * directly and those the field readers collect in a LoadContext, and both end up in the caller's
 * list. Layer names are read before the ignored pairs, because a pair may name its layers and is
 * looked up in the finished table.
 */
#include "engine/core/ProjectSettings.h"

#include <charconv>

#include "engine/core/FieldTraits.h"
#include "engine/core/Json.h"

namespace Engine {

namespace {
// Reads one member of `object` into `out` when present; a member of the wrong kind is an error at its place.
template <typename T>
void ReadMember(const JsonValue& object, const char* key, T& out, LoadContext& ctx, const std::string& base) {
    // A missing member leaves `out` as it was, so callers preset it with the fallback value.
    auto it = object.find(key);
    if (it == object.end()) return;
    // The context's place is saved and put back, so an error raised later is not reported at this
    // member. Base "/scenes/2" with key "name" gives "/scenes/2/name".
    std::string pointer = ctx.pointer, field = ctx.fieldName;
    ctx.pointer = base + "/" + key;
    ctx.fieldName = key;
    FieldTraits<T>::Read(out, *it, ctx);
    ctx.pointer = pointer;
    ctx.fieldName = field;
}

int LayerOf(const ProjectSettings& settings, const JsonValue& v) {
    if (v.is_string()) return settings.LayerByName(v.get<std::string>());
    // The range is checked on the 64-bit value before the cast, so a huge number cannot wrap into
    // a valid layer. 31 passes; 32 gives -1.
    int64_t layer = Json::AsInt64(v).value_or(-1);
    return layer >= 0 && layer <= 31 ? static_cast<int>(layer) : -1;
}
}  // namespace

// A bad entry is reported and reading goes on, so one run lists many mistakes. The result is true
// only when `errors` is empty at the end, so messages already in the list on entry also make it
// false.
bool ProjectSettings::Load(const JsonValue& doc, const std::string& file, std::vector<std::string>& errors) {
    raw = doc;
    // These names are set before the "layers" member is read, which may rename them. Slot 3 and
    // those from 6 up stay empty unless the document names them.
    layers[0] = "Default";
    layers[1] = "TransparentFX";
    layers[2] = "Ignore Raycast";
    layers[4] = "Water";
    layers[5] = "UI";
    if (!doc.is_object()) {
        errors.push_back(file + ": expected a JSON object");
        return false;
    }
    LoadContext ctx;
    ctx.file = file;
    scenes.clear();
    if (auto it = doc.find("scenes"); it != doc.end()) {
        if (!it->is_array()) errors.push_back(file + " at /scenes: expected an array");
        else
            for (size_t i = 0; i < it->size(); ++i) {
                const JsonValue& s = (*it)[i];
                std::string at = "/scenes/" + std::to_string(i);
                if (!s.is_object() || !s.contains("path") || !s["path"].is_string()) {
                    errors.push_back(file + " at " + at + ": a scene needs a \"path\"");
                    continue;
                }
                SceneEntry e;
                // The position in the array is the default index and the path the default name.
                // Skipped entries still use up their position: if entry 0 has no path, entry 1
                // keeps index 1.
                e.buildIndex = static_cast<int>(i);
                e.path = s["path"].get<std::string>();
                e.name = e.path;
                ctx.objectName = e.path;
                // Comparing the error count before and after shows whether this entry failed,
                // whatever earlier entries did; a failed one is left out of the list.
                size_t before = ctx.errors.size();
                ReadMember(s, "index", e.buildIndex, ctx, at);
                ReadMember(s, "name", e.name, ctx, at);
                if (ctx.errors.size() == before) scenes.push_back(e);
            }
    }
    // Cleared so that later errors are not attributed to the last scene.
    ctx.objectName.clear();
    if (auto it = doc.find("tags"); it != doc.end() && it->is_array())
        for (auto& t : *it)
            if (t.is_string()) tags.insert(t.get<std::string>());
    if (auto it = doc.find("layers"); it != doc.end()) {
        if (it->is_object()) {
            for (auto l = it->begin(); l != it->end(); ++l) {
                const std::string& key = l.key();
                int index = -1;
                auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), index);
                // The whole key must be a number: "7x" stops before its end and "" does not parse,
                // so both are refused, as is "32".
                if (ec != std::errc() || end != key.data() + key.size() || index < 0 || index > 31 || !l.value().is_string()) {
                    errors.push_back(file + " at /layers/" + key + ": a layer is 0 to 31 with a name");
                    continue;
                }
                layers[static_cast<size_t>(index)] = l.value().get<std::string>();
            }
        } else {
            errors.push_back(file + " at /layers: expected {\"index\": \"name\"}");
        }
    }
    if (auto it = doc.find("ignoreCollisions"); it != doc.end() && it->is_array())
        for (auto& pair : *it) {
            if (!pair.is_array() || pair.size() != 2) continue;
            // Each side may be a layer name or a number. Entries that are not arrays of two are
            // passed over without a message.
            int a = LayerOf(*this, pair[0]), b = LayerOf(*this, pair[1]);
            if (a < 0 || b < 0) errors.push_back(file + " at /ignoreCollisions: unknown layer in " + Json::Excerpt(pair));
            else SetLayersCollide(a, b, false);
        }
    if (auto it = doc.find("executionOrder"); it != doc.end() && it->is_object())
        for (auto e = it->begin(); e != it->end(); ++e) {
            int order = 0;
            size_t before = ctx.errors.size();
            ReadMember(*it, e.key().c_str(), order, ctx, "/executionOrder");
            // A type with a bad value gets no entry, so ExecutionOrderOf gives it 0 unless one was
            // there before.
            if (ctx.errors.size() == before) executionOrder[e.key()] = order;
        }
    ReadMember(doc, "gravity", gravity, ctx, "");
    // Read into a copy so that an out-of-range value never reaches `fixedStep`. With the default
    // 0.02 a missing member passes the check, so the error branch quotes a member that exists.
    float step = fixedStep;
    ReadMember(doc, "fixedStep", step, ctx, "");
    if (step >= MinFixedStep && step <= MaxFixedStep) {
        fixedStep = step;
    } else {
        ctx.pointer = "/fixedStep";
        ctx.fieldName = "fixedStep";
        ctx.Error("the fixed step is 0.001 to 0.1 seconds, not " + Json::Excerpt(doc["fixedStep"]));
    }
    if (auto it = doc.find("app"); it != doc.end() && it->is_object()) {
        ReadMember(*it, "identifier", app.identifier, ctx, "/app");
        ReadMember(*it, "version", app.version, ctx, "/app");
        ReadMember(*it, "product", app.product, ctx, "/app");
        ReadMember(*it, "company", app.company, ctx, "/app");
    }
    mixer.clear();
    defaultDevice.clear();
    ReadMember(doc, "mixer", mixer, ctx, "");
    ReadMember(doc, "defaultDevice", defaultDevice, ctx, "");
    errors.insert(errors.end(), ctx.errors.begin(), ctx.errors.end());
    return errors.empty();
}

// When two scenes share an index, the first in the list wins. The pointer goes into `scenes` and
// is invalid once that vector changes.
const SceneEntry* ProjectSettings::SceneByIndex(int index) const {
    for (auto& s : scenes)
        if (s.buildIndex == index) return &s;
    return nullptr;
}

const SceneEntry* ProjectSettings::SceneByName(const std::string& name) const {
    for (auto& s : scenes)
        if (s.name == name) return &s;
    return nullptr;
}

bool ProjectSettings::IsTagDefined(const std::string& tag) const { return tags.count(tag) != 0; }

int ProjectSettings::LayerByName(const std::string& name) const {
    // Unnamed layers hold empty strings, so without this check an empty name would match the first
    // unnamed slot.
    if (name.empty()) return -1;
    for (size_t i = 0; i < layers.size(); ++i)
        if (layers[i] == name) return static_cast<int>(i);
    return -1;
}

std::string ProjectSettings::LayerName(int layer) const {
    return layer >= 0 && layer < 32 ? layers[static_cast<size_t>(layer)] : std::string();
}

bool ProjectSettings::LayersCollide(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return (ignoredPairs[a] & (1u << b)) == 0;
}

// The relation is kept in both rows so that argument order does not matter. Ignoring 4 and 5 sets
// bit 5 in row 4 and bit 4 in row 5.
void ProjectSettings::SetLayersCollide(int a, int b, bool collide) {
    if (a < 0 || a > 31 || b < 0 || b > 31) return;
    if (collide) {
        ignoredPairs[a] &= ~(1u << b);
        ignoredPairs[b] &= ~(1u << a);
    } else {
        ignoredPairs[a] |= 1u << b;
        ignoredPairs[b] |= 1u << a;
    }
}

int ProjectSettings::ExecutionOrderOf(const std::string& typeName) const {
    auto it = executionOrder.find(typeName);
    return it == executionOrder.end() ? 0 : it->second;
}

}  // namespace Engine
