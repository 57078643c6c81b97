#pragma once
// A rocket that burns out after 3 s and hides its "MeshRenderer4".
#include "game/player/FireworkProp.h"

class Rocket4 : public FireworkProp {
public:
    Rocket4() : FireworkProp(3, "MeshRenderer4") {}
};
