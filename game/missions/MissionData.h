/*
 * Holds one mission's data as an asset: public fields that are registered by name, and const
 * getters through which the mission marker reads them. The texts are handed out by reference and
 * are valid only as long as the asset, while the numbers and vectors are returned as copies.
 */
#pragma once
// The authored record of one main mission: texts, number, rewards and the aircraft's start pose.
#include <string>

#include "engine/core/Asset.h"
#include "engine/math/Vector3.h"

namespace Game::Core {

class MissionData : public Engine::Asset {
public:
    const std::string& missionName() const { return _missionName; }
    const std::string& description() const { return _description; }
    int id() const { return _id; }
    const std::string& firstStar() const { return _firstStar; }
    const std::string& secondStar() const { return _secondStar; }
    const std::string& thirdStar() const { return _thirdStar; }
    int oneStarReward() const { return _oneStarReward; }
    int twoStarReward() const { return _twoStarReward; }
    int threeStarReward() const { return _threeStarReward; }
    Engine::Vector3 playerPosition() const { return _playerPosition; }
    Engine::Vector3 playerRotation() const { return _playerRotation; }

    std::string _missionName;
    std::string _description;
    // Zero unless authored, which is also what the marker's MissionId gives for a missing record;
    // neither matches the first mission's 1.
    int _id = 0;
    std::string _firstStar = "Complete Mission";
    std::string _secondStar;
    std::string _thirdStar;
    int _oneStarReward = 0;
    int _twoStarReward = 0;
    int _threeStarReward = 0;
    Engine::Vector3 _playerPosition;
    Engine::Vector3 _playerRotation;
};

}  // namespace Game::Core
