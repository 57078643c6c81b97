#pragma once
// A firecracker that burns out after 7 s and hides its "MeshRenderer1".
#include "game/player/FireworkProp.h"

class Firecracker1 : public FireworkProp {
public:
    Firecracker1() : FireworkProp(7, "MeshRenderer1") {}
};
