#pragma once
// A rocket that burns out after 2 s and hides its "MeshRenderer3".
#include "game/player/FireworkProp.h"

class Rocket3 : public FireworkProp {
public:
    Rocket3() : FireworkProp(2, "MeshRenderer3") {}
};
