#include "engine/core/ProjectSettings.h"

namespace Engine {

bool ProjectSettings::Load(const JsonValue& doc, const std::string& file, std::vector<std::string>& errors) {
    raw = doc;
    layers[0] = "Default";
    layers[1] = "TransparentFX";
    layers[2] = "Ignore Raycast";
    layers[4] = "Water";
    layers[5] = "UI";
    if (!doc.is_object()) {
        errors.push_back(file + ": expected a JSON object");
        return false;
    }
    scenes.clear();
    if (auto it = doc.find("scenes"); it != doc.end()) {
        if (!it->is_array()) errors.push_back(file + " at /scenes: expected an array");
        else
            for (size_t i = 0; i < it->size(); ++i) {
                const JsonValue& s = (*it)[i];
                if (!s.is_object() || !s.contains("path") || !s["path"].is_string()) {
                    errors.push_back(file + " at /scenes/" + std::to_string(i) + ": a scene needs a \"path\"");
                    continue;
                }
                SceneEntry e;
                e.buildIndex = s.value("index", static_cast<int>(i));
                e.path = s["path"].get<std::string>();
                e.name = s.value("name", e.path);
                scenes.push_back(e);
            }
    }
    if (auto it = doc.find("tags"); it != doc.end() && it->is_array())
        for (auto& t : *it)
            if (t.is_string()) tags.insert(t.get<std::string>());
    if (auto it = doc.find("layers"); it != doc.end()) {
        if (it->is_object()) {
            for (auto l = it->begin(); l != it->end(); ++l) {
                int index = std::atoi(l.key().c_str());
                if (index < 0 || index > 31 || !l.value().is_string()) {
                    errors.push_back(file + " at /layers/" + l.key() + ": a layer is 0 to 31 with a name");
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
            auto layerOf = [&](const JsonValue& v) { return v.is_string() ? LayerByName(v.get<std::string>()) : v.is_number_integer() ? v.get<int>() : -1; };
            int a = layerOf(pair[0]), b = layerOf(pair[1]);
            if (a < 0 || b < 0 || a > 31 || b > 31) errors.push_back(file + " at /ignoreCollisions: unknown layer in " + pair.dump());
            else SetLayersCollide(a, b, false);
        }
    if (auto it = doc.find("executionOrder"); it != doc.end() && it->is_object())
        for (auto e = it->begin(); e != it->end(); ++e)
            if (e.value().is_number_integer()) executionOrder[e.key()] = e.value().get<int>();
    if (auto it = doc.find("gravity"); it != doc.end() && it->is_array() && it->size() == 3)
        gravity = Vector3{(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
    fixedStep = doc.value("fixedStep", fixedStep);
    if (auto it = doc.find("app"); it != doc.end() && it->is_object()) {
        app.identifier = it->value("identifier", app.identifier);
        app.version = it->value("version", app.version);
        app.product = it->value("product", app.product);
        app.company = it->value("company", app.company);
    }
    mixer = doc.value("mixer", std::string());
    defaultDevice = doc.value("defaultDevice", std::string());
    return errors.empty();
}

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
