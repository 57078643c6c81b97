/*
 * Builds a scene's record and picks the roots still alive out of its root list, handing them back
 * as a fresh vector the caller may keep while the real list changes.
 */
#include "engine/core/Scene.h"

#include "engine/core/GameObject.h"

namespace Engine {

Scene::Scene(int buildIndex, std::string name, std::string path, Kind kind)
    : index(buildIndex), sceneName(std::move(name)), scenePath(std::move(path)), sceneKind(kind), sceneHandle(0) {}

Scene::~Scene() = default;

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> result;
    for (GameObject* g : roots)
        if (g->IsAlive()) result.push_back(g);
    return result;
}

int Scene::rootCount() const { return static_cast<int>(GetRootGameObjects().size()); }

}  // namespace Engine
