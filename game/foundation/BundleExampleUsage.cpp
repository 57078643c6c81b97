/*
 * Loads the runtime template bundles one after another, then the world props that suit the
 * graphics tier, and puts instances of both into the world. Start runs LoadRuntimeAssets, which
 * fills objs and ends by starting LoadProps(true); that pass fills props and activates the game.
 * Placing is a separate step: InstantiateObjects and InstantiateProps read the two lists, so they
 * place what has been loaded by then. LoadAndInstantiateProps repeats the prop part without
 * activating the game, and isLoadingProps keeps two prop passes from overlapping.
 */
#include "game/foundation/BundleExampleUsage.h"

#include <algorithm>
#include <cctype>

#include "engine/bundles/AssetBundle.h"
#include "engine/bundles/AssetBundleRequest.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistration.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "game/foundation/AssetBundleLoadManager.h"
#include "game/foundation/GlobalVariables.h"
#include "game/foundation/GraphicsManager.h"
#include "game/foundation/LevelManager.h"
#include "game/foundation/StreamableObjectContainer.h"
#include "game/ui/MenuInterface.h"

namespace {
std::string Lower(std::string text) {
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Runs a load on the manager (so it stops with the manager) and waits for it; none when there is no manager.
Engine::Coroutine StartLoad(AssetBundleLoadManager* manager, const std::string& name) {
    if (manager == nullptr) return {};
    return manager->StartCoroutine(manager->LoadAssetBundle(name));
}

// With no manager the answer is a failure state, so callers that compare with SUCCESS take their
// error branch.
BundleState StateOf(const std::string& name) {
    AssetBundleLoadManager* manager = AssetBundleLoadManager::instance.Get();
    return manager != nullptr ? manager->GetAssetBundleState(name) : BundleState::FAILED_UNKNOWN_ERROR;
}
}  // namespace

void BundleExampleUsage::Start() {
    SetLoadingText("Loading.. (preparing)");
    StartCoroutine(LoadRuntimeAssets());
}

int BundleExampleUsage::RuntimeBundleCount() const {
    // The shorter list decides: three bundle ids and two templates give 2, which keeps index j
    // valid in both lists.
    return static_cast<int>(std::min(runtimeAssetsBundleId.size(), templateToInstantiate.size()));
}

bool BundleExampleUsage::IsVeryLow() const { return Foundation::GlobalVariables::Instance()->veryLow; }

void BundleExampleUsage::SetLoadingText(const std::string& text) const {
    if (auto* menu = Game::UI::MenuInterface::FindInstance()) menu->SetLoadingText(text);
}

// Adds to the total and does not clamp it; the callers size their shares so that a start-up run
// adds 0.2 in all.
void BundleExampleUsage::AddProgress(float share) const { Foundation::LevelManager::Instance()->progress += share; }

bool BundleExampleUsage::HasProp(const std::string& name) const {
    return std::any_of(props.begin(), props.end(), [&](const auto& p) { return p && p->GetName() == name; });
}

Engine::Routine BundleExampleUsage::LoadRuntimeAssets() {
    const int n = RuntimeBundleCount();
    if (runtimeAssetsBundleId.size() != templateToInstantiate.size())
        Engine::Log::Warning("Runtime bundles and their templates differ in number (" +
                                 std::to_string(runtimeAssetsBundleId.size()) + " and " +
                                 std::to_string(templateToInstantiate.size()) + "); loading " + std::to_string(n),
                             this);
    for (int j = 0; j < n; ++j) {
        // Both names are copied because the coroutine suspends below, and a reference into a
        // public list could dangle if that list changed meanwhile.
        const std::string name = runtimeAssetsBundleId[static_cast<size_t>(j)];
        const std::string templateName = templateToInstantiate[static_cast<size_t>(j)];
        SetLoadingText("Loading.. (" + name + ")");
        // The props pass takes one share as well: with n = 3, each bundle adds 0.05 and LoadProps
        // adds the last 0.05. Very low mode has no props to load, so the three bundles split the
        // whole 0.2. n is at least 1 inside the loop, so the division holds.
        AddProgress(IsVeryLow() ? 0.2f / static_cast<float>(n) : 0.2f / static_cast<float>(n + 1));
        co_await StartLoad(AssetBundleLoadManager::instance.Get(), name);
        BundleState state = StateOf(name);
        // Fetched again after the wait, since the manager may have gone while this coroutine was
        // suspended.
        AssetBundleLoadManager* manager = AssetBundleLoadManager::instance.Get();
        Engine::Ref<Engine::AssetBundle> bundle = manager != nullptr ? manager->GetAssetBundle(name) : nullptr;
        if (state != BundleState::SUCCESS || !bundle) {
            Engine::Log::Error("Failed to load runtime assets bundle - " + BundleStateName(state), this);
            // One failed bundle does not stop the rest, and its progress share has already been
            // counted.
            continue;
        }
        auto request = bundle->LoadAssetAsync(templateName + Engine::AssetBundle::templateExtension);
        while (!request->isDone()) co_await Engine::NextFrame();
        if (auto* tmpl = request->assetAs<Engine::Template>()) objs.emplace_back(tmpl);
        else Engine::Log::Error("The bundle " + name + " holds no template " + templateName, this);
        // Comes after the request has finished, and is reached whether or not the template was
        // found.
        if (auto* m = AssetBundleLoadManager::instance.Get()) m->CleanupAssetBundle(name, false);
    }
    // Started even if bundles failed, because the activation of the game happens at the end of
    // that pass.
    LoadPropsC = StartCoroutine(LoadProps(true));
}

// A call made while a pass is running loads nothing itself: it waits for that pass to end and
// returns, and its own activateGame is not used.
Engine::Routine BundleExampleUsage::LoadProps(bool activateGame) {
    if (isLoadingProps) {
        while (isLoadingProps) co_await Engine::NextFrame();
        co_return;
    }
    // Set before the first wait, so a call arriving while this pass is suspended sees it and takes
    // the waiting branch.
    isLoadingProps = true;
    if (!IsVeryLow()) {
        SetLoadingText("Loading.. (world props)");
        // Only the start-up pass counts toward loading: a reload after a tier change would push it past 1.
        if (activateGame) AddProgress(0.2f / static_cast<float>(RuntimeBundleCount() + 1));
        co_await StartLoad(AssetBundleLoadManager::instance.Get(), propsName);
        BundleState state = StateOf(propsName);
        AssetBundleLoadManager* manager = AssetBundleLoadManager::instance.Get();
        Engine::Ref<Engine::AssetBundle> bundle = manager != nullptr ? manager->GetAssetBundle(propsName) : nullptr;
        if (state != BundleState::SUCCESS || !bundle) {
            Engine::Log::Error("Failed to load runtime assets bundle - " + BundleStateName(state), this);
        } else {
            // Read after the wait for the bundle, so a tier changed meanwhile counts. Tier 1 loads
            // entries 0 and 1 of propsToIns, tier 3 or higher loads all four, and a negative tier
            // loads none.
            const int tier = Foundation::GraphicsManager::Instance()->graphicsTier();
            for (int j = 0; j <= std::min(tier, 3); ++j) {
                const std::string name = propsToIns[static_cast<size_t>(j)];
                // Templates kept from an earlier pass are not loaded again: going from tier 1 to
                // tier 2 requests just entry 2.
                if (HasProp(name)) continue;
                SetLoadingText("Loading.. (world props - " + Lower(name) + ")");
                if (!bundle) break;
                auto request = bundle->LoadAssetAsync(name + Engine::AssetBundle::templateExtension);
                while (!request->isDone()) co_await Engine::NextFrame();
                if (auto* tmpl = request->assetAs<Engine::Template>()) props.emplace_back(tmpl);
                else Engine::Log::Error("The bundle " + std::string(propsName) + " holds no template " + name, this);
            }
            // Drops the templates above the tier: at tier 1, entries 2 and 3 go. The max keeps a
            // negative tier from producing a negative index.
            for (int k = std::max(tier + 1, 0); k <= 3; ++k) {
                const std::string& name = propsToIns[static_cast<size_t>(k)];
                auto it = std::find_if(props.begin(), props.end(), [&](const auto& p) { return p && p->GetName() == name; });
                if (it != props.end()) props.erase(it);
            }
            if (auto* m = AssetBundleLoadManager::instance.Get()) m->CleanupAssetBundle(propsName, false);
        }
    }
    // Stands outside the loading branches, so the game also starts in very low mode or when the
    // props bundle failed.
    if (activateGame) Foundation::LevelManager::Instance()->ActivateGame(true);
    // Cleared last, which releases the callers waiting at the top; an early return added above
    // would leave them waiting forever.
    isLoadingProps = false;
}

// If another pass is already running, the await covers that one, so placing still starts after the
// list is settled.
Engine::Routine BundleExampleUsage::LoadAndInstantiateProps() {
    co_await StartCoroutine(LoadProps(false));
    InstantiateProps();
}

// Nothing here checks for instances already placed, so each call adds another set of objects.
void BundleExampleUsage::InstantiateObjects() {
    Engine::Runtime& rt = Engine::Runtime::Get();
    for (auto& tmpl : objs) {
        Engine::GameObject* root = tmpl ? tmpl->root() : nullptr;
        if (root == nullptr) continue;
        Engine::GameObject* instance = rt.Instantiate(root);
        // A null instance simply yields an empty material list.
        FixMaterialsShaders(GetInstantiatedObjectMaterials(instance));
    }
}

void BundleExampleUsage::InstantiateProps() {
    if (IsVeryLow()) return;
    Engine::Runtime& rt = Engine::Runtime::Get();
    for (auto& tmpl : props) {
        Engine::GameObject* root = tmpl ? tmpl->root() : nullptr;
        if (root == nullptr) continue;
        const std::string name = tmpl->GetName();
        // A placed prop is recognised by a tag equal to its template's name, so repeated calls add
        // just the missing ones. A new prop therefore needs a matching tag.
        if (rt.FindObjectWithTag(name) != nullptr) continue;
        Engine::GameObject* instance = rt.Instantiate(root);
        if (instance == nullptr) continue;
        FixMaterialsShaders(GetInstantiatedObjectMaterials(instance));
        // The three "Trees" props hand their children to the streaming container; "Objects" is
        // left as one piece.
        if (name.find("Trees") != std::string::npos) SetTrees(instance);
    }
    // Only tiers above the current one go, so a prop that failed to load never takes a placed one with it.
    const int tier = Foundation::GraphicsManager::Instance()->graphicsTier();
    // At tier 2 this removes a placed "Trees 3" and leaves the lower entries alone.
    for (int k = std::max(tier + 1, 0); k <= 3; ++k)
        if (Engine::GameObject* placed = rt.FindObjectWithTag(propsToIns[static_cast<size_t>(k)])) rt.Destroy(placed);
}

void BundleExampleUsage::SetTrees(Engine::GameObject* treeParent) {
    if (treeParent == nullptr) return;
    auto* container = Foundation::StreamableObjectContainer::Instance();
    if (container == nullptr) return;
    // Registering may reparent or deactivate children, so take the list first.
    std::vector<Engine::Transform*> children = treeParent->transform()->Children();
    for (Engine::Transform* child : children) container->AddObject(child->gameObject());
}

// Returns the shared materials, so a change made through the list affects every renderer using
// them. A material used by several renderers is listed once for each, and fixing it again changes
// nothing.
std::vector<Engine::Material*> BundleExampleUsage::GetInstantiatedObjectMaterials(Engine::GameObject* objects) {
    std::vector<Engine::Material*> materials;
    if (objects == nullptr) return materials;
    // Projectors would add theirs here; the engine has only mesh renderers so far.
    for (Engine::MeshRenderer* renderer : objects->GetComponentsInChildren<Engine::MeshRenderer>(true))
        if (Engine::Material* shared = renderer->sharedMaterial.Get()) materials.push_back(shared);
    return materials;
}

void BundleExampleUsage::FixMaterialsShaders(const std::vector<Engine::Material*>& materials) {
    for (Engine::Material* material : materials) FixMaterialShader(material);
}

void BundleExampleUsage::FixMaterialShader(Engine::Material* material) {
    if (material == nullptr || material->shader.empty()) return;
    auto it = cachedShaderDict.find(material->shader);
    if (it == cachedShaderDict.end()) {
        // Shaders are named; an unknown name stays as authored (the renderer draws it as its default).
        if (!Engine::Shader::Exists(material->shader)) return;
        // Known names are remembered, so the existence check runs once for each of them; an
        // unknown name is checked again every time.
        it = cachedShaderDict.emplace(material->shader, material->shader).first;
    }
    material->shader = it->second;
}

// The first two lists are paired by index: entry j of one names the bundle that holds the template
// at entry j of the other.
AERO_TYPE(BundleExampleUsage, "BundleExampleUsage", Engine::Component) {
    t.Field("runtimeAssetsBundleId", &BundleExampleUsage::runtimeAssetsBundleId);
    t.Field("templateToInstantiate", &BundleExampleUsage::templateToInstantiate);
    t.Field("propsToIns", &BundleExampleUsage::propsToIns);
}
