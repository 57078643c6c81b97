#pragma once
// A loaded scene: its build index and name, and the objects it owns.
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class GameObject;

class Scene {
public:
    enum class Kind { Normal, Survivor, Storage };

    Scene(int buildIndex, std::string name, std::string path, Kind kind = Kind::Normal);
    ~Scene();

    int buildIndex() const { return index; }
    const std::string& name() const { return sceneName; }
    const std::string& path() const { return scenePath; }
    bool isLoaded() const { return loaded; }
    Kind kind() const { return sceneKind; }
    int handle() const { return sceneHandle; }
    // Roots in order; destroy-pending ones included until they are gone.
    std::vector<GameObject*> GetRootGameObjects() const;
    int rootCount() const;
    // Lifecycle runs only for objects of live scenes (never for stored templates).
    bool IsLive() const { return live; }

private:
    friend class ObjectLifecycle;
    friend class Runtime;
    friend class SceneOperations;
    friend class GameObject;
    friend class Transform;
    int index;
    std::string sceneName;
    std::string scenePath;
    Kind sceneKind;
    int sceneHandle;
    bool loaded = false;
    bool live = false;
    bool unloading = false;
    std::vector<std::unique_ptr<GameObject>> objects;  // every object of the scene, any depth
    std::vector<GameObject*> roots;
};

}  // namespace Engine
