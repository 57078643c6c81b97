#pragma once
// The player's whole persistent state: one document, rewritten in full under "LocalGameData" on every change.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/JsonValue.h"
#include "engine/math/Vector3.h"
#include "game/foundation/Aircraft.h"
#include "game/foundation/SerializableDictionary.h"

namespace Game::Core {
class MissionData;
}

namespace Foundation {

class SaveData {
public:
    enum class ControlMode { joystick = 0, tilt = 1 };
    // How the mode reaches the controls, which subscribe to it: one event per step, raised in this order.
    struct ControlModeNotice {
        // Set: the connected aircraft follows the new mode.
        Engine::Event<ControlMode> connection;
        // Set and read: the cockpit shows the stick's panel in stick mode and hides it in tilt mode.
        Engine::Event<ControlMode> stickPanel;
        // Set: the menu shows the tilt help in tilt mode.
        Engine::Event<ControlMode> tiltHelp;
        void Clear();
    };
    static constexpr const char* StorageKey = "LocalGameData";
    static constexpr const char* UnreadableKey = "LocalGameData_unreadable";

    // The shared instance: read from the stored settings on first use, or created with defaults and written.
    static std::shared_ptr<SaveData> instance();
    // Replaces the shared instance with defaults and writes it; holders of the old one keep it alive.
    static void Reset();
    // Writes the shared instance (whichever object it is called on).
    void Save();

    const std::vector<std::string>& unlockedPlanes() const { return _unlockedPlanes; }
    int stars() const { return _stars; }
    void SetStars(int value);
    // Changed in place by its users, who then call Save().
    std::vector<int>& starsCollected() { return _starsCollected; }
    const std::vector<int>& unlockedPlayers() const { return _unlockedPlayers; }
    int player() const { return _player; }
    void SetPlayer(int value);
    const std::array<Engine::Vector3, 2>& lastestPlayerLoc() const { return _lastestPlayerLoc; }
    void SetLastestPlayerLoc(const std::array<Engine::Vector3, 2>& value);
    int money() const { return _money; }
    void SetMoney(int value);
    DictionaryIntInt& missions() { return _missions; }
    std::vector<int>& deliveryAgency() { return _deliveryAgency; }
    // Static, so listeners outlive Reset(); emptied when the runtime ends.
    static ControlModeNotice& OnControlMode();
    // Reading also raises the stick panel's step.
    ControlMode controlMode();
    // The stored mode without the panel side effect.
    ControlMode controlModeValue() const { return _controlMode; }
    void SetControlMode(ControlMode value);
    int tiltSensivity() const { return _tiltSensivity; }
    void SetTiltSensivity(int value);
    bool leftHandedMode() const { return _leftHandedMode; }
    void SetLeftHandedMode(bool value);
    int graphicsTier() const { return _graphicsTier; }
    void SetGraphicsTier(int value);
    int sfxVolume() const { return _sfxVolume; }
    void SetSfxVolume(int value);
    int musicVolume() const { return _musicVolume; }
    void SetMusicVolume(int value);
    bool suggestLowerQuality() const { return _suggestLowerQuality; }
    void SetSuggestLowerQuality(bool value);
    bool isFirstLaunch() const { return _isFirstLaunch; }
    void SetIsFirstLaunch(bool value);
    bool hasSubmittedHighRating() const { return _hasSubmittedHighRating; }
    void SetHasSubmittedHighRating(bool value);
    bool hasShownRating() const { return _hasShownRating; }
    void SetHasShownRating(bool value);
    bool hasShownRepeatedRating() const { return _hasShownRepeatedRating; }
    void SetHasShownRepeatedRating(bool value);

    bool SpendMoney(int amount);
    void AddMoney(int amount);
    bool BuyPlane(const Data::Aircraft& aircraft);
    bool BuyPlaneStar(const Data::Aircraft& aircraft);
    bool BuyPlayer(int index, int price);
    bool BuyPlayerStar(int index, int price);
    void AddMission(const Game::Core::MissionData& data, int starCount);

    Engine::Event<> OnStarsValueChanged;
    Engine::Event<> OnMoneyValueChanged;

    // The stored form, members in the document's order.
    Engine::JsonValue ToJson();
    std::string ToText();
    // Reads a stored document; throws SerializationError (or a parse error) when it cannot be read.
    static std::shared_ptr<SaveData> FromText(const std::string& text);

private:
    std::vector<std::string> _unlockedPlanes{"Cessna 172"};
    int _stars = 0;
    std::vector<int> _starsCollected;
    std::vector<int> _unlockedPlayers{0};
    int _player = 0;
    std::array<Engine::Vector3, 2> _lastestPlayerLoc{};
    int _money = 0;
    DictionaryIntInt _missions;
    std::vector<int> _deliveryAgency;
    ControlMode _controlMode = ControlMode::joystick;
    int _tiltSensivity = 3;
    bool _leftHandedMode = false;
    int _graphicsTier = 2;
    int _sfxVolume = 100;
    int _musicVolume = 100;
    bool _suggestLowerQuality = true;
    bool _isFirstLaunch = true;
    bool _hasSubmittedHighRating = false;
    bool _hasShownRating = false;
    bool _hasShownRepeatedRating = false;
};

}  // namespace Foundation
