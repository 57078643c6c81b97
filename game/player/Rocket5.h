#pragma once
// A rocket that burns out after 3 s and hides its "MeshRenderer5".
#include "game/player/FireworkProp.h"

class Rocket5 : public FireworkProp {
public:
    Rocket5() : FireworkProp(3, "MeshRenderer5") {}
};
