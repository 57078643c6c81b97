/*
 * Registers the mission record under its type name and binds its fields to text keys. The keys are
 * separate from the C++ names, so a member can be renamed while its key stays as the data expects
 * it.
 */
#include "game/missions/MissionData.h"

#include "engine/core/TypeRegistration.h"

using Game::Core::MissionData;

AERO_TYPE(Game::Core::MissionData, "Game.Core.MissionData", Engine::Asset) {
    t.Field("_missionName", &MissionData::_missionName);
    t.Field("_description", &MissionData::_description);
    t.Field("_id", &MissionData::_id);
    t.Field("_firstStar", &MissionData::_firstStar);
    t.Field("_secondStar", &MissionData::_secondStar);
    t.Field("_thirdStar", &MissionData::_thirdStar);
    t.Field("_oneStarReward", &MissionData::_oneStarReward);
    t.Field("_twoStarReward", &MissionData::_twoStarReward);
    t.Field("_threeStarReward", &MissionData::_threeStarReward);
    t.Field("_playerPosition", &MissionData::_playerPosition);
    t.Field("_playerRotation", &MissionData::_playerRotation);
}
