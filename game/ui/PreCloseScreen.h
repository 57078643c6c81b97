#pragma once
// The back key's one reader: opens the quit dialog in the menus, otherwise pauses or cancels the screen showing.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace Game::UI {

class PreCloseScreen : public Engine::Component {
public:
    enum class ScreenState {
        None = 0,
        MissionFailed = 1,
        MissionSuccess = 2,
        MissionBrief = 3,
        SideMissionFailed = 4,
        SideMissionBrief = 5,
        AircraftSelection = 6,
        DummyBrief = 7,
    };

    // The one in the loaded scenes, or none.
    static PreCloseScreen* Find();

    void Update() override;
    // What one press of the back key does now.
    void OnBackKey();
    void Continue();
    void Quit();
    void SetScreenState(ScreenState state) { currentState = state; }
    void SetScreenStateToNone() { currentState = ScreenState::None; }
    void SetScreenStateToDummyBrief() { currentState = ScreenState::DummyBrief; }

    // The quit dialog.
    Engine::Ref<Engine::GameObject> go;
    ScreenState currentState = ScreenState::None;
};

}  // namespace Game::UI
