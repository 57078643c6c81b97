#pragma once
// A firecracker that burns out after 5 s and hides its "MeshRenderer2".
#include "game/player/FireworkProp.h"

class Firecracker2 : public FireworkProp {
public:
    Firecracker2() : FireworkProp(5, "MeshRenderer2") {}
};
