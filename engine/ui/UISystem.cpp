/*
 * Lays out the canvases, collects what to draw and what can be hit, and turns touches and the
 * mouse into pointer events. Layout walks each root canvas with Traverse, which fills the draw
 * lists and hit targets together. BeginFrame lays out before it handles pointers, because Raycast
 * reads those hit targets. Each pointer then goes through ProcessPointer into Press, Drag, Release
 * and EnterExit, which send their events by way of Execute. EndFrame or DrawLists, whichever comes
 * first in a frame, lays out once more for the renderer.
 */
#include "engine/ui/UISystem.h"

#include <algorithm>
#include <typeinfo>
#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/device/DeviceInfo.h"
#include "engine/input/InputState.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/Selectable.h"

namespace Engine {

namespace {

// Calls `fn(handler)` for each live, enabled component of `go` that implements the event's interface.
template <typename H, typename F>
bool ForHandlers(GameObject* go, F&& fn) {
    if (go == nullptr || !go->IsAlive() || !go->activeInHierarchy()) return false;
    // Handlers are gathered before the first one runs, because a handler may add or destroy
    // components and so change the list being walked. Each is checked again just before its own
    // call, since an earlier one may have destroyed or disabled it.
    std::vector<Ref<Component>> found;
    for (auto& c : go->AllComponents())
        if (c->IsAlive() && c->isActiveAndEnabled() && dynamic_cast<H*>(c.get()) != nullptr) found.emplace_back(c.get());
    bool any = false;
    for (auto& ref : found) {
        Component* c = ref.Get();
        if (c == nullptr || !c->isActiveAndEnabled()) continue;
        any = true;
        Runtime* rt = Runtime::Current();
        auto call = [&] { fn(dynamic_cast<H*>(c)); };
        if (rt != nullptr) rt->Guard(c, "pointer event", call);
        else call();
    }
    // True means that an enabled handler was reached; it says nothing about what the handler did.
    return any;
}

// Makes the same test as ForHandlers without calling anything, so that a search up the parents can
// find the taker of an event before it is sent.
template <typename H>
bool HasHandler(const GameObject* go) {
    if (go == nullptr || !go->IsAlive() || !go->activeInHierarchy()) return false;
    for (auto& c : go->AllComponents())
        if (c->IsAlive() && c->isActiveAndEnabled() && dynamic_cast<H*>(c.get()) != nullptr) return true;
    return false;
}

bool HasHandlerFor(const GameObject* go, PointerEventType type) {
    switch (type) {
        case PointerEventType::PointerEnter: return HasHandler<IPointerEnterHandler>(go);
        case PointerEventType::PointerExit: return HasHandler<IPointerExitHandler>(go);
        case PointerEventType::PointerDown: return HasHandler<IPointerDownHandler>(go);
        case PointerEventType::PointerUp: return HasHandler<IPointerUpHandler>(go);
        case PointerEventType::PointerClick: return HasHandler<IPointerClickHandler>(go);
        case PointerEventType::InitializePotentialDrag: return HasHandler<IInitializePotentialDragHandler>(go);
        case PointerEventType::BeginDrag: return HasHandler<IBeginDragHandler>(go);
        case PointerEventType::Drag: return HasHandler<IDragHandler>(go);
        case PointerEventType::EndDrag: return HasHandler<IEndDragHandler>(go);
    }
    return false;
}

// World canvases sort to the back, camera canvases above them and overlays in front. Sorting order
// is compared only between canvases of equal rank.
int ModeRank(Canvas::RenderMode m) {
    switch (m) {
        case Canvas::RenderMode::WorldSpace: return 0;
        case Canvas::RenderMode::ScreenSpaceCamera: return 1;
        case Canvas::RenderMode::ScreenSpaceOverlay: return 2;
    }
    return 2;
}

// All four edges count as inside, so a point on an edge shared by two rectangles is in both, and
// draw order decides between them.
bool Inside(const Rect& r, Vector2 p) { return p.x >= r.xMin() && p.x <= r.xMax() && p.y >= r.yMin() && p.y <= r.yMax(); }

// The screen box of a laid-out rectangle.
Rect ScreenBox(const RectTransform::Layout& layout) {
    const Rect& r = layout.rect;
    // All four corners are mapped, since two opposite ones do not span the box of a rotated
    // rectangle: a 10 by 10 square turned 45 degrees needs a box about 14.1 on each side.
    Vector2 corners[4] = {layout.toScreen.Apply({r.xMin(), r.yMin()}), layout.toScreen.Apply({r.xMin(), r.yMax()}),
                          layout.toScreen.Apply({r.xMax(), r.yMax()}), layout.toScreen.Apply({r.xMax(), r.yMin()})};
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const Vector2& c : corners) {
        x0 = std::min(x0, c.x);
        x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y);
        y1 = std::max(y1, c.y);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
    float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    // Rectangles that do not meet give a zero size, not a negative one: x ranges 0 to 10 and 20 to
    // 30 give x0 = 20, x1 = 10 and a width of 0.
    return Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
}

// Sizes a fitted element from its layout group; `parent` is the rectangle it is laid out in.
void Fit(RectTransform* rt, const ContentSizeFitter& fitter, const LayoutGroup& group, const RectTransform::Layout& own,
         const RectTransform::Layout& parent) {
    const ContentSizeFitter::FitMode modes[2] = {fitter.horizontalFit, fitter.verticalFit};
    for (int axis = 0; axis < 2; ++axis) {
        if (modes[axis] == ContentSizeFitter::FitMode::Unconstrained) continue;
        Vector2 wanted = group.PreferredSize(own, modes[axis] == ContentSizeFitter::FitMode::MinSize);
        // The anchors already span part of the parent, so that part is subtracted. A wanted width
        // of 300 in a parent 400 wide with anchors 0.25 and 0.75 gives 300 - 400 * 0.5 = 100. With
        // equal anchors the span is zero and the wanted size is stored as it is.
        rt->sizeDelta[axis] = wanted[axis] - parent.rect.size()[axis] * (rt->anchorMax[axis] - rt->anchorMin[axis]);
    }
}

}  // namespace

// Runs the nine casts once per concrete type and remembers the answers, which hold for every
// instance of that type. Traverse asks this for each live component it meets, so the lookup has to
// be cheap.
const UISystem::Kinds& UISystem::KindsOf(const Component* c) {
    // Keyed by the type's descriptor itself: hashing a type's name costs more than the casts it saves.
    const std::type_info* type = &typeid(*c);
    auto it = kinds.find(type);
    if (it != kinds.end()) return it->second;
    Kinds k;
    k.rect = dynamic_cast<const RectTransform*>(c) != nullptr;
    k.canvas = dynamic_cast<const Canvas*>(c) != nullptr;
    k.group = dynamic_cast<const CanvasGroup*>(c) != nullptr;
    k.safeArea = dynamic_cast<const SafeArea*>(c) != nullptr;
    k.graphic = dynamic_cast<const Graphic*>(c) != nullptr;
    k.layout = dynamic_cast<const LayoutGroup*>(c) != nullptr;
    k.fitter = dynamic_cast<const ContentSizeFitter*>(c) != nullptr;
    k.mask = dynamic_cast<const RectMask2D*>(c) != nullptr;
    k.selectable = dynamic_cast<const Selectable*>(c) != nullptr;
    return kinds.emplace(type, k).first->second;
}

UISystem::UISystem(Runtime& runtime) : runtime(runtime) {
    // The input snapshot must come first in the frame: created before this module, it is stepped first.
    runtime.System<InputState>();
}

UISystem* UISystem::Current() {
    Runtime* rt = Runtime::Current();
    return rt != nullptr ? &rt->System<UISystem>() : nullptr;
}

Vector2 UISystem::ScreenSize(const Runtime& rt) {
    auto& device = const_cast<Runtime&>(rt).device();
    return {static_cast<float>(device.ScreenWidth()), static_cast<float>(device.ScreenHeight())};
}

void UISystem::Register(Canvas* canvas) {
    for (auto& c : canvases)
        if (c.Get() == canvas) return;
    canvases.emplace_back(canvas);
}

void UISystem::Unregister(Canvas* canvas) {
    std::erase_if(canvases, [&](const Ref<Canvas>& c) { return !c || c.Get() == canvas; });
}

void UISystem::BeginFrame() {
    Layout();
    // The flag holds back pointer handling only; the layout above runs either way.
    if (processPointers) ProcessPointers();
}

void UISystem::EndFrame() {
    // The second layout of the frame picks up changes made since BeginFrame. If DrawLists was
    // already called in this frame the numbers match and nothing is rebuilt.
    if (drawListFrame != runtime.clock().frameCount()) {
        Layout();
        drawListFrame = runtime.clock().frameCount();
    }
}

const std::vector<UICanvasDrawList>& UISystem::DrawLists() {
    if (drawListFrame != runtime.clock().frameCount()) {
        Layout();
        drawListFrame = runtime.clock().frameCount();
    }
    // The reference is to the live member, which the next Layout clears and refills, so a caller
    // that needs the lists for longer must copy them.
    return lists;
}

// ---- layout ----

void UISystem::Layout() {
    std::erase_if(canvases, [](const Ref<Canvas>& c) { return !c; });

    // These are cleared together because a hit target names its canvas by index into the lists;
    // keeping one without the other would leave indices pointing at the wrong canvas.
    lists.clear();
    hitTargets.clear();
    clips.clear();
    int sequence = 0;
    // A copy is walked, since the calls into components below may register or unregister canvases.
    auto roots = canvases;
    for (auto& ref : roots) {
        Canvas* c = ref.Get();
        if (c == nullptr || !c->isActiveAndEnabled() || !c->isRootCanvas()) continue;
        UICanvasDrawList list;
        list.canvas = c;
        list.renderMode = c->renderMode;
        list.sortingOrder = c->sortingOrder;
        list.scaleFactor = c->scaleFactor();
        // A world canvas is measured in its own units, a screen canvas in screen pixels.
        list.size = c->renderMode == Canvas::RenderMode::WorldSpace ? c->RootLayout().rect.size() : ScreenSize(runtime);
        if (c->renderMode == Canvas::RenderMode::WorldSpace) list.worldMatrix = c->transform()->localToWorldMatrix();
        // The list goes in before the walk, because Traverse writes to it by index. An index is
        // passed and not a reference, as nested canvases may push more lists and move the existing
        // ones in memory.
        lists.push_back(std::move(list));
        if (!c->gameObject()->activeInHierarchy()) continue;
        Traverse(c->gameObject(), RectTransform::Layout{}, 1.0f, true, static_cast<int>(lists.size()) - 1, true, sequence,
                 true);
    }

    // Canvases in draw order; hit targets follow it.
    std::vector<int> order(lists.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    // Canvases equal in mode and sorting order keep the order in which the walk met them, so the
    // later one is drawn on top. A stable sort is needed for that.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        int ra = ModeRank(lists[a].renderMode), rb = ModeRank(lists[b].renderMode);
        if (ra != rb) return ra < rb;
        return lists[a].sortingOrder < lists[b].sortingOrder;
    });
    // Maps an old list index to its new place. If the sorted order is {2, 0, 1}, then rank[2] = 0,
    // rank[0] = 1 and rank[1] = 2, so a hit target recorded for list 2 now belongs to list 0.
    std::vector<int> rank(lists.size());
    std::vector<UICanvasDrawList> sorted;
    sorted.reserve(lists.size());
    for (size_t i = 0; i < order.size(); ++i) {
        rank[order[i]] = static_cast<int>(i);
        sorted.push_back(std::move(lists[order[i]]));
    }
    lists = std::move(sorted);
    for (auto& h : hitTargets) h.list = rank[h.list];
    // Ends up in drawing order, back to front, which lets the raycasts find the topmost target by
    // reading from the end.
    std::stable_sort(hitTargets.begin(), hitTargets.end(), [](const HitTarget& a, const HitTarget& b) {
        return a.list != b.list ? a.list < b.list : a.sequence < b.sequence;
    });
}

// Handles one object and then its children. Alpha, blocking, interactability and the list index
// are passed by value, so a change made here reaches the descendants but not the siblings. The
// sequence is passed by reference because it numbers hit targets across the whole walk.
void UISystem::Traverse(GameObject* go, const RectTransform::Layout& parent, float alpha, bool blocks, int listIndex,
                        bool isRoot, int& sequence, bool interactable) {
    // The caller has checked the parents: only this object's own flag is left.
    if (go == nullptr || !go->IsAlive() || !go->activeSelf()) return;
    RectTransform* rt = nullptr;
    Canvas* nested = nullptr;
    SafeArea* safe = nullptr;
    LayoutGroup* layoutGroup = nullptr;
    ContentSizeFitter* fitter = nullptr;
    bool masks = false;
    bool drawsOrSelects = false;
    for (auto& owned : go->AllComponents()) {
        Component* c = owned.get();
        if (!c->IsAlive()) continue;
        const Kinds& k = KindsOf(c);
        if (k.rect && rt == nullptr) rt = static_cast<RectTransform*>(c);
        if (k.canvas && nested == nullptr) nested = dynamic_cast<Canvas*>(c);
        if (k.group) {
            auto* g = static_cast<CanvasGroup*>(c);
            if (g->enabled()) {
                // Under a parent alpha of 0.5, a group with 0.5 gives 0.25, or 0.5 when it ignores
                // parent groups. The two flags below work alike: once a parent has turned one off,
                // a group can turn it on again only by ignoring its parents.
                alpha = g->ignoreParentGroups ? g->alpha : alpha * g->alpha;
                blocks = (g->ignoreParentGroups || blocks) && g->blocksRaycasts;
                interactable = (g->ignoreParentGroups || interactable) && g->interactable;
            }
        }
        if (k.safeArea && safe == nullptr) safe = static_cast<SafeArea*>(c);
        if (k.layout && layoutGroup == nullptr && c->enabled()) layoutGroup = dynamic_cast<LayoutGroup*>(c);
        if (k.fitter && fitter == nullptr && c->enabled()) fitter = static_cast<ContentSizeFitter*>(c);
        masks = masks || (k.mask && c->enabled());
        drawsOrSelects = drawsOrSelects || k.graphic || k.selectable;
    }

    RectTransform::Layout layout;
    if (isRoot) {
        layout = nested->RootLayout();
    } else {
        // A nested canvas with an order of its own starts a list of its own.
        if (nested != nullptr && nested->enabled() && nested->overrideSorting) {
            UICanvasDrawList list;
            list.canvas = nested;
            list.renderMode = lists[listIndex].renderMode;
            list.sortingOrder = nested->sortingOrder;
            list.scaleFactor = lists[listIndex].scaleFactor;
            list.size = lists[listIndex].size;
            list.worldMatrix = lists[listIndex].worldMatrix;
            lists.push_back(std::move(list));
            listIndex = static_cast<int>(lists.size()) - 1;
        }
        if (rt != nullptr) {
            if (safe != nullptr && safe->enabled()) safe->Apply(runtime.device().SafeArea(), ScreenSize(runtime));
            layout = rt->LayoutIn(parent);
            if (fitter != nullptr && layoutGroup != nullptr) {
                // The layout is taken twice: the group needs the current one to work out its
                // preferred size, and Fit then changes sizeDelta, which makes that first result
                // stale.
                Fit(rt, *fitter, *layoutGroup, layout, parent);
                layout = rt->LayoutIn(parent);
            }
        } else {
            // An object without a RectTransform has no rectangle of its own, so its children are
            // laid out in the one it was given.
            layout = parent;
        }
    }
    if (rt != nullptr) rt->cached = layout;

    if (drawsOrSelects) {
        // World canvases add no hit targets: their layout is in canvas units, while the raycasts
        // test points in screen pixels.
        const bool screenSpace = lists[listIndex].renderMode != Canvas::RenderMode::WorldSpace;
        // Selectables first: their tint is part of what their graphics draw this frame.
        for (auto& owned : go->AllComponents())
            if (owned->IsAlive() && KindsOf(owned.get()).selectable)
                dynamic_cast<Selectable*>(owned.get())->ApplyVisuals(interactable);
        for (auto& owned : go->AllComponents()) {
            if (!owned->IsAlive() || !KindsOf(owned.get()).graphic || !owned->enabled()) continue;
            auto* g = dynamic_cast<Graphic*>(owned.get());
            auto& items = lists[listIndex].items;
            // A graphic may append several items or none; this marks where its own begin, so that
            // the clip is stamped on those alone.
            size_t first = items.size();
            g->AppendDrawItems(layout, alpha, items);
            if (!clips.empty())
                for (size_t i = first; i < items.size(); ++i) {
                    items[i].clipped = true;
                    items[i].clipRect = clips.back();
                }
            if (g->raycastTarget && blocks && screenSpace) {
                // The inverse map is stored so that a point can be tested in local space, where
                // the rectangle is axis-aligned even if the element is rotated on screen.
                HitTarget hit{g, layout.toScreen.Inverse(), layout.rect, listIndex, sequence++, false, Rect()};
                if (!clips.empty()) {
                    hit.clipped = true;
                    hit.clip = clips.back();
                }
                hitTargets.push_back(hit);
            }
        }
    }
    // Runs before the children are visited, so that what it sets on them counts in this same pass,
    // and after any fitting, so that it works from the final rectangle.
    if (layoutGroup != nullptr) layoutGroup->Arrange(layout);

    // A mask clips the descendants (within any mask above it); world canvases are not clipped.
    const bool clipsChildren = masks && lists[listIndex].renderMode != Canvas::RenderMode::WorldSpace;
    // Each entry is already cut down by the ones below it, so the top of the stack is the whole
    // clip. It is pushed after this object has drawn, so a mask does not clip its own graphics,
    // and it must be popped before the siblings are visited.
    if (clipsChildren) clips.push_back(clips.empty() ? ScreenBox(layout) : Intersect(clips.back(), ScreenBox(layout)));
    const auto& children = go->transform()->Children();
    for (size_t i = 0; i < children.size(); ++i)
        Traverse(children[i]->gameObject(), layout, alpha, blocks, listIndex, false, sequence, interactable);
    if (clipsChildren) clips.pop_back();
}

// ---- hit testing ----

std::vector<GameObject*> UISystem::RaycastAll(Vector2 point) const {
    std::vector<GameObject*> hits;
    for (auto it = hitTargets.rbegin(); it != hitTargets.rend(); ++it) {
        Graphic* g = it->graphic.Get();
        if (g == nullptr || !g->isActiveAndEnabled() || !g->raycastTarget) continue;
        if (it->clipped && !Inside(it->clip, point)) continue;
        if (Inside(it->rect, it->toLocal.Apply(point))) hits.push_back(g->gameObject());
    }
    return hits;
}

// Applies the same tests as RaycastAll but stops at the first hit, which is the topmost.
GameObject* UISystem::Raycast(Vector2 point) const {
    for (auto it = hitTargets.rbegin(); it != hitTargets.rend(); ++it) {
        Graphic* g = it->graphic.Get();
        if (g == nullptr || !g->isActiveAndEnabled() || !g->raycastTarget) continue;
        if (it->clipped && !Inside(it->clip, point)) continue;
        if (Inside(it->rect, it->toLocal.Apply(point))) return g->gameObject();
    }
    return nullptr;
}

// Answers from the pointer's last processed position and casts no new ray; an id that is not
// tracked gives false.
bool UISystem::IsPointerOverUI(int pointerId) const {
    auto it = pointers.find(pointerId);
    return it != pointers.end() && it->second.data.pointerCurrentRaycast;
}

bool UISystem::IsAnyPointerOverUI() const {
    return std::any_of(pointers.begin(), pointers.end(),
                       [](const auto& p) { return static_cast<bool>(p.second.data.pointerCurrentRaycast); });
}

// The result points into the tracked state. A finger's entry is erased in the same pass that
// handles its end, so do not keep the pointer across frames.
const PointerEventData* UISystem::PointerData(int pointerId) const {
    auto it = pointers.find(pointerId);
    return it == pointers.end() ? nullptr : &it->second.data;
}

// ---- dispatch ----

bool UISystem::Execute(GameObject* target, PointerEventType type, PointerEventData& data) {
    switch (type) {
        case PointerEventType::PointerEnter:
            return ForHandlers<IPointerEnterHandler>(target, [&](auto* h) { h->OnPointerEnter(data); });
        case PointerEventType::PointerExit:
            return ForHandlers<IPointerExitHandler>(target, [&](auto* h) { h->OnPointerExit(data); });
        case PointerEventType::PointerDown:
            return ForHandlers<IPointerDownHandler>(target, [&](auto* h) { h->OnPointerDown(data); });
        case PointerEventType::PointerUp:
            return ForHandlers<IPointerUpHandler>(target, [&](auto* h) { h->OnPointerUp(data); });
        case PointerEventType::PointerClick:
            return ForHandlers<IPointerClickHandler>(target, [&](auto* h) { h->OnPointerClick(data); });
        case PointerEventType::InitializePotentialDrag:
            return ForHandlers<IInitializePotentialDragHandler>(target, [&](auto* h) { h->OnInitializePotentialDrag(data); });
        case PointerEventType::BeginDrag:
            return ForHandlers<IBeginDragHandler>(target, [&](auto* h) { h->OnBeginDrag(data); });
        case PointerEventType::Drag: return ForHandlers<IDragHandler>(target, [&](auto* h) { h->OnDrag(data); });
        case PointerEventType::EndDrag:
            return ForHandlers<IEndDragHandler>(target, [&](auto* h) { h->OnEndDrag(data); });
    }
    return false;
}

// The start object itself is tried first, then each parent, so the nearest one with an enabled
// handler wins.
GameObject* UISystem::GetEventHandler(GameObject* start, PointerEventType type) {
    for (GameObject* go = start; go != nullptr; go = go->ParentObject())
        if (HasHandlerFor(go, type)) return go;
    return nullptr;
}

// Only the nearest handler gets the event; it does not travel further up. The handler is returned
// so that the caller can remember who took the press.
GameObject* UISystem::ExecuteHierarchy(GameObject* start, PointerEventType type, PointerEventData& data) {
    GameObject* handler = GetEventHandler(start, type);
    if (handler != nullptr) Execute(handler, type, data);
    return handler;
}

void UISystem::SendPointerUp(GameObject* target) {
    if (target == nullptr) return;
    // A fresh event placed at the centre of the target is used, so the state of the tracked
    // pointers is left alone.
    PointerEventData data;
    if (auto* r = target->GetComponent<RectTransform>()) data.position = data.pressPosition = r->ScreenRect().center();
    data.pointerPress = target;
    Execute(target, PointerEventType::PointerUp, data);
}

// Plays a press and release on the target with an event of its own, apart from the tracked
// pointers. False means that it was refused before any event was sent, with the reason in the
// error string if one was given.
bool UISystem::Click(GameObject* target, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error != nullptr) *error = why;
        return false;
    };
    if (target == nullptr || !target->IsAlive()) return fail("no such object");
    if (!target->activeInHierarchy()) return fail("'" + target->GetName() + "' is not active");
    GameObject* handler = GetEventHandler(target, PointerEventType::PointerClick);
    if (handler == nullptr) return fail("nothing on or above '" + target->GetName() + "' takes a click");
    if (auto* sel = handler->GetComponent<Selectable>(); sel != nullptr && !sel->IsInteractable())
        return fail("'" + handler->GetName() + "' is not interactable");
    PointerEventData data;
    data.pointerId = PointerEventData::MousePointerId;
    if (auto* r = target->GetComponent<RectTransform>()) data.position = r->ScreenRect().center();
    data.pressPosition = data.position;
    data.pointerCurrentRaycast = data.pointerPressRaycast = target;
    data.eligibleForClick = true;
    data.clickCount = 1;
    data.clickTime = runtime.clock().realtimeSinceStartup();
    GameObject* pressed = ExecuteHierarchy(target, PointerEventType::PointerDown, data);
    // As in Press, when nothing takes the pointer down, the object that would take the click
    // counts as the pressed one.
    if (pressed == nullptr) pressed = handler;
    data.pointerPress = pressed;
    data.rawPointerPress = target;
    Execute(pressed, PointerEventType::PointerUp, data);
    // The same rule as in Release: a click goes out only if the object that took the press is also
    // the click handler.
    if (pressed == handler) Execute(handler, PointerEventType::PointerClick, data);
    return true;
}

// Moving from button A to button B in the same panel sends an exit to A and an enter to B, and
// nothing to the panel. Exits run from the innermost object outwards, enters from the outermost
// inwards. A null hit means that the pointer is over nothing, so the whole old chain exits.
void UISystem::EnterExit(PointerEventData& data, GameObject* hit) {
    GameObject* old = data.pointerEnter.Get();
    if (old == hit) return;
    // Objects that stay under the pointer (the common ancestors) get neither event.
    auto chainOf = [](GameObject* go) {
        std::vector<GameObject*> chain;
        for (; go != nullptr; go = go->ParentObject()) chain.push_back(go);
        return chain;
    };
    std::vector<GameObject*> oldChain = chainOf(old), newChain = chainOf(hit);
    auto inChain = [](const std::vector<GameObject*>& chain, GameObject* go) {
        return std::find(chain.begin(), chain.end(), go) != chain.end();
    };
    for (GameObject* go : oldChain)
        if (!inChain(newChain, go)) Execute(go, PointerEventType::PointerExit, data);
    // Changed between the two loops, so exit handlers still see the old object in the event and
    // enter handlers see the new one.
    data.pointerEnter = hit;
    for (auto it = newChain.rbegin(); it != newChain.rend(); ++it)
        if (!inChain(oldChain, *it)) Execute(*it, PointerEventType::PointerEnter, data);
}

void UISystem::ProcessPointers() {
    InputState& in = runtime.System<InputState>();
    std::vector<int> ended;
    for (const Touch& t : in.touches()) {
        bool began = t.phase == TouchPhase::Began;
        bool finished = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        PointerState& p = pointers[t.fingerId];
        // A finger id can come round again, so a new touch starts from clean state and inherits no
        // press or hover.
        if (began) p = PointerState{};
        p.data.pointerId = t.fingerId;
        ProcessPointer(p, t.position, began, finished, t.phase == TouchPhase::Canceled, true);
        if (finished) ended.push_back(t.fingerId);
    }
    // Fingers gone without an end (a cleared input state) drop their pointers too.
    for (auto it = pointers.begin(); it != pointers.end();) {
        // The mouse is never among the touches, so its entry is exempt here; otherwise it would be
        // dropped each frame along with its hover and click count.
        bool live = it->first == PointerEventData::MousePointerId || in.FindTouch(it->first) != nullptr;
        bool done = std::find(ended.begin(), ended.end(), it->first) != ended.end();
        if (!live || done) {
            // A finger that vanished while down is released as cancelled: its handlers get the
            // pointer up and, during a drag, the end of the drag, but no click.
            if (!live && it->second.pressed) Release(it->second, true, true);
            // Erasing returns the next entry, so only the other branch steps the iterator.
            it = pointers.erase(it);
        } else {
            ++it;
        }
    }
    // With the mouse as finger 0 there is no mouse pointer (as on the device).
    if (in.mousePresent() && !in.MouseDrivesTouch()) {
        PointerState& p = pointers[PointerEventData::MousePointerId];
        p.data.pointerId = PointerEventData::MousePointerId;
        ProcessPointer(p, in.RawMousePosition(), in.RawMouseButtonDown(0), in.RawMouseButtonUp(0), false, false);
    }
}

void UISystem::ProcessPointer(PointerState& p, Vector2 position, bool pressedNow, bool releasedNow, bool canceled,
                              bool isTouch) {
    PointerEventData& d = p.data;
    // On the frame of a press the delta is zero. A new touch has no earlier position, and
    // subtracting the default one would look like a large jump.
    d.delta = pressedNow ? Vector2{} : position - d.position;
    d.position = position;
    d.button = PointerEventData::InputButton::Left;
    // Found before the press and release steps, since both decide from it which object is meant.
    d.pointerCurrentRaycast = Raycast(position);
    // If press and release arrive in the same frame both steps run, in this order, so a very quick
    // click is not lost.
    if (pressedNow && !p.pressed) Press(p);
    if (releasedNow && p.pressed) {
        Release(p, canceled, isTouch);
        return;
    }
    // A finger hovers only while it is down, the mouse at all times. Hover is updated before the
    // drag step, so drag handlers see the current object.
    if (!isTouch || p.pressed) EnterExit(d, d.pointerCurrentRaycast.Get());
    if (p.pressed) Drag(p);
}

void UISystem::Press(PointerState& p) {
    PointerEventData& d = p.data;
    p.pressed = true;
    d.eligibleForClick = true;
    d.delta = Vector2{};
    d.dragging = false;
    d.useDragThreshold = true;
    d.pressPosition = d.position;
    d.pointerPressRaycast = d.pointerCurrentRaycast;
    GameObject* hit = d.pointerCurrentRaycast.Get();
    // The enter events go out before the pointer down, so an object is entered before it is
    // pressed, even by a finger that never hovered.
    EnterExit(d, hit);
    GameObject* pressed = ExecuteHierarchy(hit, PointerEventType::PointerDown, d);
    // An object that takes clicks but not pointer downs must still count as pressed, or Release
    // would find nothing to click.
    if (pressed == nullptr) pressed = GetEventHandler(hit, PointerEventType::PointerClick);
    double now = runtime.clock().realtimeSinceStartup();
    if (pressed != nullptr && d.pointerPress.Get() == nullptr && pressed == d.rawPointerPress.Get() &&
        now - d.clickTime < 0.3)
        ++d.clickCount;
    else
        d.clickCount = 1;
    // The time of the press is kept, so the 0.3 second window runs from press to press: 10.0 and
    // 10.25 fall within it, 10.0 and 10.4 do not.
    d.clickTime = now;
    d.pointerPress = pressed;
    d.rawPointerPress = hit;
    // Searched for separately from the press, so it can be another object, such as a scrolling
    // area around a button.
    d.pointerDrag = GetEventHandler(hit, PointerEventType::Drag);
    // Sent before any movement, and after useDragThreshold was set above, so a handler may clear
    // that flag to have its drag start at once.
    if (GameObject* drag = d.pointerDrag.Get()) Execute(drag, PointerEventType::InitializePotentialDrag, d);
}

// Sends pointer up, then the click, then the end of a drag. The fields are cleared only
// afterwards, so the handlers still see the press they belong to.
void UISystem::Release(PointerState& p, bool canceled, bool isTouch) {
    PointerEventData& d = p.data;
    p.pressed = false;
    if (GameObject* pressed = d.pointerPress.Get()) Execute(pressed, PointerEventType::PointerUp, d);
    GameObject* upHandler = GetEventHandler(d.pointerCurrentRaycast.Get(), PointerEventType::PointerClick);
    // Read again because the pointer up handler may have destroyed the object. The click needs the
    // same handler under the pointer at release as at the press, so sliding off a button before
    // letting go cancels it.
    GameObject* pressed = d.pointerPress.Get();
    if (!canceled && pressed != nullptr && pressed == upHandler && d.eligibleForClick)
        Execute(pressed, PointerEventType::PointerClick, d);
    if (GameObject* drag = d.pointerDrag.Get(); drag != nullptr && d.dragging) Execute(drag, PointerEventType::EndDrag, d);
    d.eligibleForClick = false;
    d.pointerPress = nullptr;
    d.pointerDrag = nullptr;
    d.dragging = false;
    // A lifted finger no longer hovers anything; the mouse keeps hovering.
    if (isTouch) EnterExit(d, nullptr);
    else EnterExit(d, d.pointerCurrentRaycast.Get());
}

void UISystem::Drag(PointerState& p) {
    PointerEventData& d = p.data;
    GameObject* drag = d.pointerDrag.Get();
    // Nothing is sent while the pointer rests, even in the middle of a drag.
    if (drag == nullptr || !d.IsPointerMoving()) return;
    if (!d.dragging) {
        // Measured from where the press began, not from the last frame, so slow movement adds up.
        // Squares are compared to avoid a square root: with a threshold of 10, a move of (6, 8)
        // gives 36 + 64 = 100 and starts the drag.
        bool past = !d.useDragThreshold ||
                    (d.position - d.pressPosition).SqrMagnitude() >= dragThreshold * dragThreshold;
        if (!past) return;
        Execute(drag, PointerEventType::BeginDrag, d);
        // Set after the begin event, whose handlers therefore still see false. The first drag
        // event follows in this same call.
        d.dragging = true;
    }
    // A drag taken by another object than the pressed one ends the press: no click follows.
    if (GameObject* pressed = d.pointerPress.Get(); pressed != nullptr && pressed != drag) {
        // The pressed object gets its pointer up now. Clearing pointerPress afterwards keeps
        // Release from sending it a second one.
        Execute(pressed, PointerEventType::PointerUp, d);
        d.eligibleForClick = false;
        d.pointerPress = nullptr;
        d.rawPointerPress = nullptr;
    }
    // Read again, since the handlers called above may have destroyed the dragged object or changed
    // the field.
    if (GameObject* target = d.pointerDrag.Get()) Execute(target, PointerEventType::Drag, d);
}

}  // namespace Engine
