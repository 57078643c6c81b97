#pragma once
// A continue button's behaviour on the game's consent screen that also covers the main menu while the form comes.
#include "engine/core/Component.h"

class Personalisation : public Engine::Component {
public:
    void Continue();
};
