#include "game/foundation/SaveData.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <stdexcept>

#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/StaticsRegistry.h"
#include "engine/core/Transform.h"
#include "game/aircraft/AircraftControlInterface.h"
#include "game/aircraft/AircraftInput.h"
#include "game/aircraft/InputSystem.h"
#include "game/missions/MissionData.h"
#include "game/ui/MenuInterface.h"

namespace Foundation {
namespace {

std::shared_ptr<SaveData>& Shared() { return Engine::RuntimeStatic<std::shared_ptr<SaveData>>(); }

Engine::SettingsStore& Store() { return Engine::Runtime::Get().settings(); }

// Coin and star sums are computed wide and kept inside the int range.
int Saturate(int64_t value) {
    return static_cast<int>(std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

Engine::JsonValue VectorJson(const Engine::Vector3& v) {
    Engine::JsonValue j = Engine::JsonValue::object();
    j["x"] = Engine::Json::FromFloat(v.x);
    j["y"] = Engine::Json::FromFloat(v.y);
    j["z"] = Engine::Json::FromFloat(v.z);
    return j;
}

// Lenient member readers: a member of another kind keeps the default, with a warning.
void Warn(const std::string& member) { Engine::Log::Warning("SaveData: member \"" + member + "\" has an unexpected kind; its default is kept"); }

void ReadInt(const Engine::JsonValue& doc, const char* key, int& out) {
    auto it = doc.find(key);
    if (it == doc.end()) return;
    if (it->is_number_integer()) out = Saturate(it->get<int64_t>());
    else Warn(key);
}

void ReadBool(const Engine::JsonValue& doc, const char* key, bool& out) {
    auto it = doc.find(key);
    if (it == doc.end()) return;
    if (it->is_boolean()) out = it->get<bool>();
    else Warn(key);
}

void ReadIntList(const Engine::JsonValue& value, const char* key, std::vector<int>& out) {
    if (!value.is_array()) {
        Warn(key);
        return;
    }
    std::vector<int> items;
    for (auto& v : value) {
        if (!v.is_number_integer()) {
            Warn(key);
            return;
        }
        items.push_back(Saturate(v.get<int64_t>()));
    }
    out = std::move(items);
}

void ReadIntList(const Engine::JsonValue& doc, const char* key, std::vector<int>& out, bool) {
    auto it = doc.find(key);
    if (it != doc.end()) ReadIntList(*it, key, out);
}

Engine::Vector3 ReadVector(const Engine::JsonValue& v) {
    Engine::Vector3 r;
    if (!v.is_object()) return r;
    // Out of float range reads as 0: infinity would be written as null and the document no longer read back.
    r.x = Engine::Json::GetFloat(v, "x");
    r.y = Engine::Json::GetFloat(v, "y");
    r.z = Engine::Json::GetFloat(v, "z");
    return r;
}

}  // namespace

std::shared_ptr<SaveData> SaveData::instance() {
    auto& shared = Shared();
    if (shared) return shared;
    Engine::SettingsStore& store = Store();
    if (store.HasKey(StorageKey)) {
        std::string text = store.GetString(StorageKey);
        try {
            shared = FromText(text);
            return shared;
        } catch (const std::exception& e) {
            Engine::Log::Error(std::string("SaveData: the stored document could not be read: ") + e.what());
            // Keep what was there before anything overwrites it.
            store.SetString(UnreadableKey, text);
        }
    }
    shared = std::make_shared<SaveData>();
    shared->Save();
    return shared;
}

void SaveData::Reset() {
    Shared() = std::make_shared<SaveData>();
    Shared()->Save();
}

void SaveData::Save() {
    std::shared_ptr<SaveData> target = Shared();
    SaveData& doc = target ? *target : *this;
    Store().SetString(StorageKey, doc.ToText());
}

Engine::JsonValue SaveData::ToJson() {
    Engine::JsonValue j = Engine::JsonValue::object();
    j["_unlockedPlanes"] = _unlockedPlanes;
    j["_stars"] = _stars;
    j["_starsCollected"] = _starsCollected;
    j["_unlockedPlayers"] = _unlockedPlayers;
    j["_player"] = _player;
    j["_lastestPlayerLoc"] = Engine::JsonValue::array({VectorJson(_lastestPlayerLoc[0]), VectorJson(_lastestPlayerLoc[1])});
    j["_money"] = _money;
    _missions.OnBeforeSerialize();
    Engine::JsonValue missions = Engine::JsonValue::object();
    missions["keys"] = _missions.keys;
    missions["values"] = _missions.values;
    j["_missions"] = missions;
    j["_deliveryAgency"] = _deliveryAgency;
    j["_controlMode"] = static_cast<int>(_controlMode);
    j["_tiltSensivity"] = _tiltSensivity;
    j["_leftHandedMode"] = _leftHandedMode;
    j["_graphicsTier"] = _graphicsTier;
    j["_sfxVolume"] = _sfxVolume;
    j["_musicVolume"] = _musicVolume;
    j["_suggestLowerQuality"] = _suggestLowerQuality;
    j["_isFirstLaunch"] = _isFirstLaunch;
    j["_hasSubmittedHighRating"] = _hasSubmittedHighRating;
    j["_hasShownRating"] = _hasShownRating;
    j["_hasShownRepeatedRating"] = _hasShownRepeatedRating;
    return j;
}

std::string SaveData::ToText() { return Engine::Json::Dump(ToJson()); }

std::shared_ptr<SaveData> SaveData::FromText(const std::string& text) {
    Engine::JsonParseResult parsed = Engine::Json::Parse(text);
    if (!parsed.Ok()) throw std::runtime_error("not valid JSON: " + parsed.error);
    const Engine::JsonValue& doc = *parsed.value;
    if (!doc.is_object()) throw std::runtime_error("the document is not a JSON object");
    auto data = std::make_shared<SaveData>();
    if (auto it = doc.find("_unlockedPlanes"); it != doc.end()) {
        if (it->is_array() && std::all_of(it->begin(), it->end(), [](const auto& v) { return v.is_string(); }))
            data->_unlockedPlanes = it->get<std::vector<std::string>>();
        else Warn("_unlockedPlanes");
    }
    ReadInt(doc, "_stars", data->_stars);
    ReadIntList(doc, "_starsCollected", data->_starsCollected, true);
    ReadIntList(doc, "_unlockedPlayers", data->_unlockedPlayers, true);
    ReadInt(doc, "_player", data->_player);
    if (auto it = doc.find("_lastestPlayerLoc"); it != doc.end() && it->is_array()) {
        for (size_t i = 0; i < 2 && i < it->size(); ++i) data->_lastestPlayerLoc[i] = ReadVector((*it)[i]);
    }
    ReadInt(doc, "_money", data->_money);
    if (auto it = doc.find("_missions"); it != doc.end()) {
        if (!it->is_object()) {
            Warn("_missions");
        } else {
            if (auto k = it->find("keys"); k != it->end()) ReadIntList(*k, "_missions.keys", data->_missions.keys);
            if (auto v = it->find("values"); v != it->end()) ReadIntList(*v, "_missions.values", data->_missions.values);
            data->_missions.OnAfterDeserialize();
        }
    }
    ReadIntList(doc, "_deliveryAgency", data->_deliveryAgency, true);
    int mode = static_cast<int>(data->_controlMode);
    ReadInt(doc, "_controlMode", mode);
    data->_controlMode = static_cast<ControlMode>(mode);
    ReadInt(doc, "_tiltSensivity", data->_tiltSensivity);
    ReadBool(doc, "_leftHandedMode", data->_leftHandedMode);
    ReadInt(doc, "_graphicsTier", data->_graphicsTier);
    ReadInt(doc, "_sfxVolume", data->_sfxVolume);
    ReadInt(doc, "_musicVolume", data->_musicVolume);
    ReadBool(doc, "_suggestLowerQuality", data->_suggestLowerQuality);
    ReadBool(doc, "_isFirstLaunch", data->_isFirstLaunch);
    ReadBool(doc, "_hasSubmittedHighRating", data->_hasSubmittedHighRating);
    ReadBool(doc, "_hasShownRating", data->_hasShownRating);
    ReadBool(doc, "_hasShownRepeatedRating", data->_hasShownRepeatedRating);
    return data;
}

void SaveData::SetStars(int value) {
    _stars = value;
    OnStarsValueChanged.Raise();
    Save();
}

void SaveData::SetMoney(int value) {
    _money = value;
    OnMoneyValueChanged.Raise();
    Save();
}

#define AERO_PLAIN_SETTER(Setter, field, Type) \
    void SaveData::Setter(Type value) {        \
        field = value;                          \
        Save();                                 \
    }
AERO_PLAIN_SETTER(SetPlayer, _player, int)

AERO_PLAIN_SETTER(SetTiltSensivity, _tiltSensivity, int)
AERO_PLAIN_SETTER(SetLeftHandedMode, _leftHandedMode, bool)
AERO_PLAIN_SETTER(SetGraphicsTier, _graphicsTier, int)
AERO_PLAIN_SETTER(SetSfxVolume, _sfxVolume, int)
AERO_PLAIN_SETTER(SetMusicVolume, _musicVolume, int)
AERO_PLAIN_SETTER(SetSuggestLowerQuality, _suggestLowerQuality, bool)
AERO_PLAIN_SETTER(SetIsFirstLaunch, _isFirstLaunch, bool)
AERO_PLAIN_SETTER(SetHasSubmittedHighRating, _hasSubmittedHighRating, bool)
AERO_PLAIN_SETTER(SetHasShownRating, _hasShownRating, bool)
AERO_PLAIN_SETTER(SetHasShownRepeatedRating, _hasShownRepeatedRating, bool)
#undef AERO_PLAIN_SETTER

void SaveData::ApplyControlModeToPanel() const {
    // Find only: reading the mode must never create the cockpit panel.
    auto* panel = Game::UI::AircraftControlInterface::FindInstance();
    if (panel == nullptr) return;
    Engine::GameObject* pad = panel->pad();
    if (pad == nullptr) return;
    Engine::Transform* parent = pad->transform()->parent();
    Engine::Transform* grandparent = parent != nullptr ? parent->parent() : nullptr;
    if (grandparent == nullptr) return;
    grandparent->gameObject()->SetActive(_controlMode == ControlMode::joystick);
}

SaveData::ControlMode SaveData::controlMode() {
    ApplyControlModeToPanel();
    return _controlMode;
}

void SaveData::SetControlMode(ControlMode value) {
    _controlMode = value;
    if (auto* input = Game::Input::InputSystem::FindInstance()) {
        if (Game::Control::IControllable* current = input->controlObject()) {
            if (Engine::GameObject* self = current->self())
                if (auto* aircraft = self->GetComponent<Game::Control::AircraftInput>()) aircraft->UpdateControlConnection();
        }
    }
    ApplyControlModeToPanel();
    if (auto* menu = Game::UI::MenuInterface::FindInstance())
        if (Engine::GameObject* help = menu->tiltControlsHelp.Get()) help->SetActive(value == ControlMode::tilt);
    Save();
}

bool SaveData::SpendMoney(int amount) {
    int64_t after = static_cast<int64_t>(_money) - amount;
    if (after < 0) return false;
    SetMoney(Saturate(after));
    return true;
}

void SaveData::AddMoney(int amount) {
    SetMoney(Saturate(static_cast<int64_t>(_money) + amount));
    Save();
}

bool SaveData::BuyPlane(const Data::Aircraft& aircraft) {
    int64_t after = static_cast<int64_t>(_money) - aircraft.price;
    if (after < 0) {
        Save();
        return false;
    }
    SetMoney(Saturate(after));
    _unlockedPlanes.push_back(aircraft.name);
    Save();
    return true;
}

bool SaveData::BuyPlaneStar(const Data::Aircraft& aircraft) {
    bool enough = _stars >= aircraft.priceStar;
    if (enough) _unlockedPlanes.push_back(aircraft.name);
    Save();
    return enough;
}

bool SaveData::BuyPlayer(int index, int price) {
    int64_t after = static_cast<int64_t>(_money) - price;
    if (after < 0) {
        Save();
        return false;
    }
    SetMoney(Saturate(after));
    _unlockedPlayers.push_back(index);
    Save();
    return true;
}

bool SaveData::BuyPlayerStar(int index, int price) {
    bool enough = _stars >= price;
    if (enough) _unlockedPlayers.push_back(index);
    Save();
    return enough;
}

void SaveData::AddMission(const Game::Core::MissionData& data, int starCount) {
    int stored = 0;
    if (!_missions.TryGetValue(data.id(), stored)) _missions.Add(data.id(), starCount);
    else if (stored < starCount) _missions[data.id()] = starCount;
    Save();
}

}  // namespace Foundation

namespace Foundation {
void SaveData::SetLastestPlayerLoc(const std::array<Engine::Vector3, 2>& value) {
    _lastestPlayerLoc = value;
    Save();
}
}  // namespace Foundation
