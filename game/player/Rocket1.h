#pragma once
// A rocket that burns out after 3 s and hides its "MeshRenderer".
#include "game/player/FireworkProp.h"

class Rocket1 : public FireworkProp {
public:
    Rocket1() : FireworkProp(3, "MeshRenderer") {}
};
