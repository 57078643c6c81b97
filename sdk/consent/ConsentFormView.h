#pragma once
// Draws the consent platform's forms over the game and passes the player's answer back to the platform.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Engine {
class GameObject;
class Text;
}  // namespace Engine

namespace Sdk::Consent {

class ConsentForm;

class ConsentFormView : public Engine::Component {
public:
    void Awake() override;
    void OnDestroy() override;

    // The player's buttons.
    void Consent();
    void DoNotConsent();
    void Close();

    // The form's panel, shown while the platform shows a form.
    Engine::Ref<Engine::GameObject> panel;
    Engine::Ref<Engine::Text> title;
    Engine::Ref<Engine::Text> message;
    // Shown only on the privacy-options form.
    Engine::Ref<Engine::GameObject> closeButton;

private:
    void OnFormShown(const ConsentForm& form);
    void OnFormHidden(const ConsentForm& form);
};

}  // namespace Sdk::Consent
