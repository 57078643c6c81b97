#pragma once
// A rocket that burns out after 3 s and hides its "MeshRenderer2".
#include "game/player/FireworkProp.h"

class Rocket2 : public FireworkProp {
public:
    Rocket2() : FireworkProp(3, "MeshRenderer2") {}
};
