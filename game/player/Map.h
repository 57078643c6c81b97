#pragma once
// The in-game minimap: a large picture of the world scrolls inside a small view so that the pilot's spot stays
// in the middle (as near as the picture's edges allow), an arrow shows where the pilot faces, a marker and a
// line show a mission objective, a tap doubles the view for five seconds, and missions swap in a flooded world.
#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/foundation/SceneSingleton.h"

namespace Game::Core {

class Map : public Foundation::SceneSingleton<Map>, public Engine::IPointerClickHandler {
public:
    // Sprites of the two pictures (content paths or run-time texture names).
    std::string regularMap;
    std::string floodedMap;
    Engine::Ref<Engine::Image> map;           // the scrolling picture, a child of the view
    Engine::Ref<Engine::Image> playerMarker;  // the pilot's arrow
    Engine::Ref<Engine::Image> target;        // objective marker, a child of the picture
    Engine::Ref<Engine::GameObject> line;     // from the arrow to the objective, shown with it
    // The world point at the picture's origin; its x also sets the scale. The other three only describe the square.
    Engine::Vector3 lowerLeftCorner{6535.442f, 0, 6535.442f};
    Engine::Vector3 lowerRightCorner{-6535.442f, 0, 6535.442f};
    Engine::Vector3 upperLeftCorner{6535.442f, 0, -6535.442f};
    Engine::Vector3 UpperRightCorner{-6535.442f, 0, -6535.442f};
    bool isExtended = false;
    // Called when the view is doubled (a mission hides its hint with it).
    std::function<void()> OnMapExpansion;
    // The view's rectangle, fetched at the first frame.
    Engine::Ref<Engine::RectTransform> rect;
    // The pending return to normal size.
    Engine::Coroutine RMN;

    void Start() override;
    void Update() override;
    void OnPointerClick(Engine::PointerEventData& eventData) override;

    // The cached pilot, looked up again by the tag "Player" while missing.
    Engine::GameObject* player();
    void SetTarget(Engine::GameObject* objective);
    void DisableTarget();
    void ChangeMap(bool flooded);
    void ExpandMap(float factor);
    Engine::Routine ReturnMapToNormal();

    // (u, v) of a true world point: both run from -1 to 0 across the mapped square.
    Engine::Vector2 MapPoint(const Engine::Vector3& truePosition) const;
    // The arrow's z angle, kept while the pilot faces straight up or down.
    float arrowAngle() const { return arrowDegrees; }

private:
    void StretchLine();

    Engine::Ref<Engine::GameObject> _player;
    float arrowDegrees = 0;
};

}  // namespace Game::Core
