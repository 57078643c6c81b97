/*
 * Builds scene objects and data assets from parsed JSON. BuildObjects makes three passes: create
 * objects and components, link parents and set poses, then read the component fields, so a
 * reference may name something later in the file. Both builders share ReadFields, which finds each
 * member in the type's registered fields, and a LoadContext that carries the current place, the
 * lookups and the messages gathered so far. Warnings are only logged, while an error makes the
 * whole build fail, with what was built destroyed again.
 */
#include "engine/core/ContentLoader.h"

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "engine/core/Asset.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Runtime.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistration.h"

namespace Engine {

ContentLoader::ContentLoader(Runtime& rt) : runtime(rt) {}

// Never throws for a missing or malformed file by its own choice: `ok` stays false and `error`
// names the path and the reason.
JsonFile ContentLoader::ReadJsonFile(const std::string& fullPath) {
    JsonFile result;
    std::ifstream in(fullPath, std::ios::binary);
    if (!in) {
        result.error = fullPath + ": cannot open the file";
        return result;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    JsonParseResult parsed = Json::Parse(buffer.str());
    if (!parsed.Ok()) {
        result.error = fullPath + ": not valid JSON: " + parsed.error;
        return result;
    }
    result.value = std::move(*parsed.value);
    result.ok = true;
    return result;
}

namespace {
// Ids are text or whole numbers; anything else gives "".
std::string IdOf(const JsonValue& v) {
    if (v.is_string()) return v.get<std::string>();
    // Asked before the signed case, so numbers above the signed 64-bit range keep their value. The
    // number 7 and the text "7" give the same id.
    if (v.is_number_unsigned()) return std::to_string(v.get<uint64_t>());
    if (v.is_number_integer()) return std::to_string(v.get<int64_t>());
    return {};
}

// Component fields put aside until every object exists. The pointers are borrowed: `fields` points
// into the document, which must outlive the list, and the component belongs to its object.
struct PendingFields {
    Component* component;
    const TypeInfo* info;
    const JsonValue* fields;
    std::string pointer;
    std::string objectName;
};

// Members that are absent leave the transform as it is, so a template instance keeps its copied
// pose unless the entry overrides it.
void ApplyPose(Transform* t, const JsonValue& obj, LoadContext& ctx) {
    if (auto it = obj.find("position"); it != obj.end()) {
        Vector3 p;
        ctx.fieldName = "position";
        FieldTraits<Vector3>::Read(p, *it, ctx);
        t->SetLocalPosition(p);
    }
    if (auto it = obj.find("rotation"); it != obj.end()) {
        Quaternion q;
        ctx.fieldName = "rotation";
        FieldTraits<Quaternion>::Read(q, *it, ctx);
        t->SetLocalRotation(q);
    }
    if (auto it = obj.find("scale"); it != obj.end()) {
        Vector3 s = Vector3::One();
        ctx.fieldName = "scale";
        // A single number scales all axes alike: 2 becomes (2, 2, 2).
        if (it->is_number()) {
            float uniform = 1;
            FieldTraits<float>::Read(uniform, *it, ctx);
            s = Vector3::One() * uniform;
        } else {
            FieldTraits<Vector3>::Read(s, *it, ctx);
        }
        t->SetLocalScale(s);
    }
    // Cleared so that a later message is not credited to the last pose member.
    ctx.fieldName.clear();
}
}  // namespace

// Gives true with the parentless objects in `roots`, or false with `roots` empty and the reasons
// in `errors`. Only the first check returns before `roots` is cleared, so callers should pass an
// empty list.
bool ContentLoader::BuildObjects(const JsonValue& document, const std::string& file, Scene& scene,
                                 std::vector<GameObject*>& roots, std::vector<std::string>& errors) {
    LoadContext ctx;
    ctx.file = file;
    if (!document.is_object() || !document.contains("objects") || !document["objects"].is_array()) {
        errors.push_back(file + ": expected {\"objects\": [...]}");
        return false;
    }
    const JsonValue& objects = document["objects"];
    // Objects and components share this one map, so an id must be unique across both kinds in the
    // file.
    std::map<std::string, Object*> ids;
    std::vector<GameObject*> created;
    std::vector<PendingFields> pending;
    // Library exceptions (a value of an unexpected kind deep in a member) become errors at the current place.
    try {
        static const std::set<std::string> objectMembers{"id", "name", "tag", "layer", "active", "parent", "position",
                                                         "rotation", "scale", "components", "comment", "template"};

        ctx.findById = [&](const std::string& id) -> Object* {
            auto it = ids.find(id);
            return it == ids.end() ? nullptr : it->second;
        };
        // A reference to a template file yields its root object, not the Template asset that holds
        // it.
        ctx.loadAsset = [&](const std::string& path) -> Object* {
            Asset* asset = runtime.assets().Load(path);
            if (auto* tmpl = dynamic_cast<Template*>(asset)) return tmpl->root();
            return asset;
        };

        // Objects and components first, so references may point forward.
        for (size_t i = 0; i < objects.size(); ++i) {
            const JsonValue& obj = objects[i];
            ctx.pointer = "/objects/" + std::to_string(i);
            ctx.objectName.clear();
            ctx.fieldName.clear();
            if (!obj.is_object()) {
                ctx.Error("an object entry must be a JSON object");
                // The null keeps created[i] matched to objects[i], which the second pass relies
                // on.
                created.push_back(nullptr);
                continue;
            }
            std::string name = "GameObject";
            if (auto n = obj.find("name"); n != obj.end()) {
                if (n->is_string()) {
                    name = n->get<std::string>();
                } else {
                    ctx.fieldName = "name";
                    ctx.Error("expected a string, not " + Json::Excerpt(*n));
                    ctx.fieldName.clear();
                }
            }
            ctx.objectName = name;
            for (auto it = obj.begin(); it != obj.end(); ++it)
                if (!objectMembers.count(it.key())) ctx.Warning("unknown member '" + it.key() + "'");
            GameObject* go = nullptr;
            if (auto t = obj.find("template"); t != obj.end()) {
                // An instance of a template: its whole tree, then this entry's overrides and extra components.
                ctx.fieldName = "template";
                if (!t->is_string()) {
                    ctx.Error("a template is named by its content path, not " + Json::Excerpt(*t));
                    created.push_back(nullptr);
                    continue;
                }
                // Goes through the asset database, so a template file that instances itself while
                // loading meets the cycle guard there, gets null and is reported here.
                GameObject* original = runtime.assets().LoadTemplate(t->get<std::string>());
                if (original == nullptr) {
                    ctx.Error("missing template " + Json::Excerpt(*t));
                    created.push_back(nullptr);
                    continue;
                }
                go = runtime.CopyTree(original, scene);
                // The copy is renamed only when the entry gives a name; otherwise messages take
                // the name that came with the template.
                if (obj.contains("name") && obj["name"].is_string()) go->SetName(name);
                else ctx.objectName = go->GetName();
                ctx.fieldName.clear();
            } else {
                go = runtime.CreateGameObject(name, &scene);
            }
            // Recorded before the rest of the entry is read, so the cleanup at the end still finds
            // this object if a later value throws.
            created.push_back(go);
            if (auto it = obj.find("id"); it != obj.end()) {
                ctx.fieldName = "id";
                std::string id = IdOf(*it);
                if (id.empty()) ctx.Error("an id must be a non-empty string or a whole number, not " + Json::Excerpt(*it));
                else if (ids.count(id)) ctx.Error("duplicate id '" + id + "'");
                else ids[id] = go;
                ctx.fieldName.clear();
            }
            if (auto it = obj.find("tag"); it != obj.end()) {
                ctx.fieldName = "tag";
                if (it->is_string()) go->SetTag(it->get<std::string>());
                else ctx.Error("expected a string");
            }
            if (auto it = obj.find("layer"); it != obj.end()) {
                ctx.fieldName = "layer";
                // Starts out of range, so a value of the wrong kind, or a number that does not
                // convert, is caught by the same check as a layer such as 32.
                int64_t layer = -1;
                if (it->is_number()) layer = Json::AsInt64(*it).value_or(-1);
                else if (it->is_string()) layer = runtime.project().LayerByName(it->get<std::string>());
                if (layer < 0 || layer > 31) ctx.Error("unknown layer " + Json::Excerpt(*it) + " (layers are 0 to 31 or a name)");
                else go->SetLayer(static_cast<int>(layer));
            }
            if (auto it = obj.find("active"); it != obj.end()) {
                ctx.fieldName = "active";
                if (it->is_boolean()) go->activeFlag = it->get<bool>();
                else ctx.Error("expected a boolean");
            }
            ctx.fieldName.clear();
            auto comps = obj.find("components");
            if (comps == obj.end()) continue;
            if (!comps->is_array()) {
                ctx.Error("\"components\" must be an array");
                continue;
            }
            for (size_t c = 0; c < comps->size(); ++c) {
                const JsonValue& comp = (*comps)[c];
                ctx.pointer = "/objects/" + std::to_string(i) + "/components/" + std::to_string(c);
                ctx.fieldName.clear();
                if (!comp.is_object() || !comp.contains("type") || !comp["type"].is_string()) {
                    ctx.Error("a component needs a \"type\"");
                    continue;
                }
                std::string type = comp["type"].get<std::string>();
                const TypeInfo* info = TypeRegistry::Global().Find(type);
                // A type registered without a create function is refused just like an unknown one.
                if (info == nullptr || !info->create) {
                    ctx.Error("unknown component type '" + type + "'");
                    continue;
                }
                std::unique_ptr<Object> made = info->create();
                // A transform is refused because the object already has its own. `made` still owns
                // the instance here, so a refused one is freed.
                if (dynamic_cast<Component*>(made.get()) == nullptr || dynamic_cast<Transform*>(made.get()) != nullptr) {
                    ctx.Error("'" + type + "' is not a component that can be added");
                    continue;
                }
                auto* component = static_cast<Component*>(dynamic_cast<Component*>(made.release()));
                // Set before attaching: without an owner, SetEnabled only stores the flag and does
                // not notify the runtime.
                if (auto e = comp.find("enabled"); e != comp.end() && e->is_boolean()) component->SetEnabled(e->get<bool>());
                // The object takes ownership here; the plain pointer is still used below for the
                // id map and the pending fields.
                go->AttachComponent(std::unique_ptr<Component>(component));
                if (auto it = comp.find("id"); it != comp.end()) {
                    ctx.fieldName = "id";
                    std::string id = IdOf(*it);
                    if (id.empty()) ctx.Error("a component id must be a non-empty string or a whole number, not " + Json::Excerpt(*it));
                    else if (ids.count(id)) ctx.Error("duplicate id '" + id + "'");
                    else ids[id] = component;
                    ctx.fieldName.clear();
                }
                // Queued and not read yet, since a field may name an object or component further
                // down the list.
                if (auto f = comp.find("fields"); f != comp.end()) {
                    if (!f->is_object()) ctx.Error("\"fields\" must be an object");
                    else pending.push_back({component, info, &*f, ctx.pointer + "/fields", name});
                }
            }
        }

        // Hierarchy and poses.
        for (size_t i = 0; i < objects.size(); ++i) {
            GameObject* go = created[i];
            if (go == nullptr) continue;
            const JsonValue& obj = objects[i];
            ctx.pointer = "/objects/" + std::to_string(i);
            ctx.objectName = go->GetName();
            if (auto it = obj.find("parent"); it != obj.end() && !it->is_null()) {
                ctx.fieldName = "parent";
                auto parent = ids.find(IdOf(*it));
                // An id can also belong to a component; the cast turns that into null, reported as
                // an unresolved parent.
                GameObject* p = parent == ids.end() ? nullptr : dynamic_cast<GameObject*>(parent->second);
                // Tested before linking, against links already made in this pass. If A is already
                // under B, an entry putting B under A is refused, because A's transform is then a
                // child of B's.
                if (p == nullptr) ctx.Error("unresolved parent " + Json::Excerpt(*it));
                else if (p->transform()->IsChildOf(go->transform()))
                    ctx.Error(p == go ? "an object cannot be its own parent" : "the parent chain loops back to this object");
                else go->transform()->SetParent(p->transform(), false);
            }
            ctx.fieldName.clear();
            // Applied after the parent link, so the file's local values are the ones that remain.
            ApplyPose(go->transform(), obj, ctx);
        }

        // Fields, now that every object and component exists.
        for (auto& p : pending) {
            ctx.objectName = p.objectName;
            // The cast gives the address in the form the type's field readers expect, which may
            // differ from the Component pointer.
            ReadFields(*p.info, p.info->castFromObject(p.component), *p.fields, p.pointer, ctx);
        }
    } catch (const std::exception& e) {
        // An exception that gets here ends the remaining passes, and the recorded error leads to
        // the cleanup below.
        ctx.Error(std::string("cannot read the value: ") + e.what());
    }

    for (auto& w : ctx.warnings) Log::Warning(w);
    // Worked out from the final parent links, since an object is only known to be a root once the
    // second pass is over.
    roots.clear();
    for (GameObject* go : created)
        if (go != nullptr && go->transform()->parent() == nullptr) roots.push_back(go);
    if (!ctx.errors.empty()) {
        errors.insert(errors.end(), ctx.errors.begin(), ctx.errors.end());
        // Only roots are destroyed, which counts on their children going with them.
        for (GameObject* root : roots) runtime.DestroyImmediate(root);
        roots.clear();
        return false;
    }
    return true;
}

// One field that cannot be read is reported and the rest are still read, so one load names every fault.
void ContentLoader::ReadFields(const TypeInfo& info, void* self, const JsonValue& fields, const std::string& pointer,
                               LoadContext& ctx) {
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        // The place grows by member name: "/objects/0/components/1/fields" and "speed" give
        // "/objects/0/components/1/fields/speed".
        ctx.pointer = pointer + "/" + it.key();
        ctx.fieldName = it.key();
        const FieldInfo* field = info.FindField(it.key());
        if (field == nullptr) {
            // An unknown field is only a warning, so it does not fail the load.
            ctx.Warning("unknown field of " + info.name);
            continue;
        }
        try {
            field->read(self, it.value(), ctx);
        } catch (const std::exception& e) {
            ctx.Error(std::string("cannot read the value: ") + e.what());
        }
    }
}

// Creates the named type, fills its fields and lets it check itself. Gives null with at least one
// entry in `errors` on failure; storing the asset and calling OnLoaded are left to the database.
std::unique_ptr<Asset> ContentLoader::BuildAsset(const JsonValue& document, const std::string& file,
                                                 std::vector<std::string>& errors) {
    LoadContext ctx;
    ctx.file = file;
    // Only the asset lookup is supplied, as an asset file has no object ids to resolve.
    ctx.loadAsset = [&](const std::string& path) -> Object* {
        Asset* asset = runtime.assets().Load(path);
        if (auto* tmpl = dynamic_cast<Template*>(asset)) return tmpl->root();
        return asset;
    };
    if (!document.is_object() || !document.contains("type") || !document["type"].is_string()) {
        errors.push_back(file + ": an asset needs a \"type\"");
        return nullptr;
    }
    std::string type = document["type"].get<std::string>();
    const TypeInfo* info = TypeRegistry::Global().Find(type);
    if (info == nullptr || !info->create) {
        errors.push_back(file + ": unknown asset type '" + type + "'");
        return nullptr;
    }
    std::unique_ptr<Object> made = info->create();
    auto* asset = dynamic_cast<Asset*>(made.get());
    if (asset == nullptr) {
        errors.push_back(file + ": '" + type + "' is not an asset type");
        return nullptr;
    }
    // `made` keeps ownership until the type check has passed, then hands it over so that every
    // later return frees the asset through `owned`.
    made.release();
    std::unique_ptr<Asset> owned(asset);
    ctx.objectName = file;
    try {
        if (auto f = document.find("fields"); f != document.end()) {
            if (!f->is_object()) {
                errors.push_back(file + ": \"fields\" must be an object");
                return nullptr;
            }
            ReadFields(*info, info->castFromObject(asset), *f, "/fields", ctx);
        }
    } catch (const std::exception& e) {
        ctx.Error(std::string("cannot read the value: ") + e.what());
    }
    for (auto& w : ctx.warnings) Log::Warning(w);
    if (!ctx.errors.empty()) {
        errors.insert(errors.end(), ctx.errors.begin(), ctx.errors.end());
        return nullptr;
    }
    // Asked only after all fields were read without error, so the asset judges a complete set of
    // values.
    if (std::string problem = owned->Problem(); !problem.empty()) {
        errors.push_back(file + ": " + problem);
        return nullptr;
    }
    return owned;
}

}  // namespace Engine
