#pragma once
// The interface module: lays out every canvas, builds the renderer's draw lists, hit-tests pointers and
// dispatches pointer events from the input snapshot. Runs headless; a renderer only reads DrawLists().
//
// Frame order: at BeginFrame (right after the input snapshot, before any script's Update) it lays out,
// hit-tests each touch (pointer id = finger id) and the real mouse (pointer id -1, left button) and sends
// enter, exit, down, up, click, potential-drag, begin-drag, drag and end-drag events, each to the nearest
// object at or above the hit that has a handler for it. At EndFrame it lays out again and rebuilds the draw
// lists. A click is an up over the object that took the press; a drag starts past `dragThreshold` pixels.
#include <functional>
#include <map>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/RuntimeSystem.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/UIDrawItem.h"

namespace Engine {

class Runtime;
class Component;
class Canvas;
class Graphic;
class GameObject;
class Selectable;
class InputState;

class UISystem : public RuntimeSystem {
public:
    explicit UISystem(Runtime& runtime);
    void BeginFrame() override;
    void EndFrame() override;

    // The module of the current runtime, or null without one.
    static UISystem* Current();
    // The logical screen in pixels (the device's screen size; the backend keeps it at the window's).
    static Vector2 ScreenSize(const Runtime& runtime);

    void Register(Canvas* canvas);
    void Unregister(Canvas* canvas);

    // Lays out every canvas now and rebuilds the draw lists and hit targets.
    void Layout();
    // The draw lists of this frame, in draw order (laid out first if the end-of-frame pass has not run yet).
    const std::vector<UICanvasDrawList>& DrawLists();
    // The lists as last built, without laying out.
    const std::vector<UICanvasDrawList>& LastDrawLists() const { return lists; }

    // Topmost raycast target under a screen point (or null), and all of them, topmost first.
    GameObject* Raycast(Vector2 screenPoint) const;
    std::vector<GameObject*> RaycastAll(Vector2 screenPoint) const;
    // Whether the pointer (a finger id, or -1 for the mouse) is over an interface element this frame.
    bool IsPointerOverUI(int pointerId = PointerEventData::MousePointerId) const;
    bool IsAnyPointerOverUI() const;
    const PointerEventData* PointerData(int pointerId) const;

    // Events to one object's handlers (synthetic events, e.g. a pointer-up to a stick); true when any ran.
    static bool Execute(GameObject* target, PointerEventType type, PointerEventData& data);
    // The nearest object at or above `start` with a handler for the event.
    static GameObject* GetEventHandler(GameObject* start, PointerEventType type);
    // Execute on that nearest object; returns it (or null).
    static GameObject* ExecuteHierarchy(GameObject* start, PointerEventType type, PointerEventData& data);
    // A pointer-up with default data (at the object's centre), as a released widget expects.
    static void SendPointerUp(GameObject* target);

    // A full click on an object from code (down, up and click at its centre, as the mouse would). Fails when
    // the object is inactive, nothing on or above it takes a click, or that widget is not interactable.
    bool Click(GameObject* target, std::string* error = nullptr);

    // Texture pixel sizes, answered by the renderer when it knows the file (for SetNativeSize).
    std::function<bool(const std::string& path, Vector2& size)> textureSizeProvider;
    bool TextureSize(const std::string& path, Vector2& size) const {
        return textureSizeProvider && textureSizeProvider(path, size);
    }

    float dragThreshold = 10;
    // Pointer handling can be switched off (a tool that only lays out).
    bool processPointers = true;

private:
    struct HitTarget {
        Ref<Graphic> graphic;
        UIMatrix toLocal;
        Rect rect;
        int list = 0;
        int sequence = 0;
        // Inside a mask: only points in `clip` (screen pixels) hit.
        bool clipped = false;
        Rect clip;
    };
    // What the layout pass needs to know of a component type, worked out once per type (casts are costly).
    struct Kinds {
        bool rect = false, canvas = false, group = false, safeArea = false, graphic = false, layout = false,
             selectable = false, fitter = false, mask = false;
    };
    const Kinds& KindsOf(const Component* component);

    struct PointerState {
        PointerEventData data;
        bool pressed = false;
    };

    void Traverse(GameObject* go, const RectTransform::Layout& parent, float alpha, bool blocks, int listIndex,
                  bool isRoot, int& sequence, bool interactable);
    void ProcessPointers();
    void ProcessPointer(PointerState& p, Vector2 position, bool pressedNow, bool releasedNow, bool canceled,
                        bool isTouch);
    void Press(PointerState& p);
    void Release(PointerState& p, bool canceled, bool isTouch);
    void Drag(PointerState& p);
    void EnterExit(PointerEventData& data, GameObject* hit);

    Runtime& runtime;
    std::vector<Ref<Canvas>> canvases;
    std::vector<UICanvasDrawList> lists;
    std::vector<HitTarget> hitTargets;  // bottom to top
    // The screen rectangles of the masks around the object being laid out, innermost last.
    std::vector<Rect> clips;
    std::map<int, PointerState> pointers;
    int64_t drawListFrame = -1;
    std::unordered_map<const std::type_info*, Kinds> kinds;
};

}  // namespace Engine
