#pragma once
// A firecracker that burns out after 10 s and hides its "MeshRenderer3".
#include "game/player/FireworkProp.h"

class Firecracker3 : public FireworkProp {
public:
    Firecracker3() : FireworkProp(10, "MeshRenderer3") {}
};
