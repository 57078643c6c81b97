/*
 * Keeps one shared save document in memory and mirrors it as JSON text under a key of the settings
 * store. instance() loads or creates the document on first use; after that the setters and
 * purchase methods change fields and call Save, which rewrites the whole text each time. Reading
 * is strict about the document as a whole but forgiving about its members, so one odd value costs
 * only that value or list. Sums of money are computed in 64 bits and clamped before they are
 * stored.
 */
#include "game/foundation/SaveData.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/StaticsRegistry.h"
#include "engine/core/Transform.h"
#include "engine/core/JsonWriter.h"
#include "game/missions/MissionData.h"

namespace Foundation {
namespace {

std::shared_ptr<SaveData>& Shared() { return Engine::RuntimeStatic<std::shared_ptr<SaveData>>(); }

Engine::SettingsStore& Store() { return Engine::Runtime::Get().settings(); }

// Coin and star sums are computed wide and kept inside the int range.
int Saturate(int64_t value) {
    // A balance of 2147483600 plus 100 becomes 2147483647 instead of wrapping to a negative
    // number.
    return static_cast<int>(std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The member names must agree with WriteVector and ReadVector.
Engine::JsonValue VectorJson(const Engine::Vector3& v) {
    Engine::JsonValue j = Engine::JsonValue::object();
    j["x"] = Engine::Json::FromFloat(v.x);
    j["y"] = Engine::Json::FromFloat(v.y);
    j["z"] = Engine::Json::FromFloat(v.z);
    return j;
}

// Lenient member readers: a member of another kind keeps the default, with a warning.
void Warn(const std::string& member) { Engine::Log::Warning("SaveData: member \"" + member + "\" has an unexpected kind; its default is kept"); }

// Integers beyond the int range (either sign, unsigned included) stick at its ends instead of wrapping.
bool ReadIntValue(const Engine::JsonValue& v, int& out) {
    // Tested before the signed case: a number above the int64_t range read as signed would turn
    // negative and stick at the wrong end.
    if (v.is_number_unsigned()) {
        uint64_t u = v.get<uint64_t>();
        out = u > static_cast<uint64_t>(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max() : static_cast<int>(u);
        return true;
    }
    if (v.is_number_integer()) {
        out = Saturate(v.get<int64_t>());
        return true;
    }
    // Fractions, strings, null and other kinds are refused, and out keeps its value.
    return false;
}

void ReadInt(const Engine::JsonValue& doc, const char* key, int& out) {
    auto it = doc.find(key);
    // An absent member keeps its default without a warning, so a document that lacks a newer field
    // still loads.
    if (it == doc.end()) return;
    if (!ReadIntValue(*it, out)) Warn(key);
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
    // Collected aside so that the list is taken whole or not at all: [1, "a", 3] leaves out as it
    // was, not cut down to 1.
    std::vector<int> items;
    items.reserve(value.size());
    for (auto& v : value) {
        int item = 0;
        if (!ReadIntValue(v, item)) {
            Warn(key);
            return;
        }
        items.push_back(item);
    }
    out = std::move(items);
}

// The unnamed bool only tells this overload from the one above, which takes the list value itself;
// here the member is looked up first and may be absent.
void ReadIntList(const Engine::JsonValue& doc, const char* key, std::vector<int>& out, bool) {
    auto it = doc.find(key);
    if (it != doc.end()) ReadIntList(*it, key, out);
}

// Each component on its own: one that is no number or lies outside the float range keeps its default.
void ReadVector(const Engine::JsonValue& v, const std::string& member, Engine::Vector3& out) {
    if (!v.is_object()) {
        Warn(member);
        return;
    }
    for (auto [name, component] : {std::pair{"x", &out.x}, std::pair{"y", &out.y}, std::pair{"z", &out.z}}) {
        auto it = v.find(name);
        if (it == v.end()) continue;
        // A member that is no number becomes NaN, so the one finite test below refuses both cases.
        // The range is tested before the cast: 1e39 is a finite double but too large for a float.
        double d = it->is_number() ? it->get<double>() : std::numeric_limits<double>::quiet_NaN();
        if (std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max()) *component = static_cast<float>(d);
        else Warn(member + "." + name);
    }
}

bool IsFinite(const Engine::Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void WriteVector(Engine::JsonWriter& w, const Engine::Vector3& v) {
    w.BeginObject();
    w.Key("x");
    w.Float(v.x);
    w.Key("y");
    w.Float(v.y);
    w.Key("z");
    w.Float(v.z);
    w.EndObject();
}

void WriteIntList(Engine::JsonWriter& w, const std::vector<int>& list) {
    w.BeginArray();
    for (int v : list) w.Int(v);
    w.EndArray();
}

// The next free key for an unreadable document, or the key already holding this very text.
std::string UnreadableSlot(Engine::SettingsStore& store, const std::string& text) {
    // The first key has no number and later ones end in _2, _3 and so on. Finding the same text
    // again stops the search, so repeated failures with one document do not fill the store with
    // copies.
    for (int n = 1;; ++n) {
        std::string key = n == 1 ? SaveData::UnreadableKey : std::string(SaveData::UnreadableKey) + "_" + std::to_string(n);
        if (!store.HasKey(key) || store.GetString(key) == text) return key;
    }
}

}  // namespace

std::shared_ptr<SaveData> SaveData::instance() {
    auto& shared = Shared();
    if (shared) return shared;
    Engine::SettingsStore& store = Store();
    if (store.HasKey(StorageKey)) {
        std::string text = store.GetString(StorageKey);
        try {
            // Assigned only if FromText returns; after a throw shared is still null and the code
            // below creates a fresh document.
            shared = FromText(text);
            return shared;
        } catch (const std::exception& e) {
            Engine::Log::Error(std::string("SaveData: the stored document could not be read: ") + e.what());
            // Keep what was there before anything overwrites it, beside every earlier unreadable text.
            std::string key = UnreadableSlot(store, text);
            // When the key exists, it already holds this very text.
            if (!store.HasKey(key)) store.SetString(key, text);
        }
    }
    shared = std::make_shared<SaveData>();
    // This overwrites the text under StorageKey, so the copy of an unreadable document has to be
    // made before this point.
    shared->Save();
    return shared;
}

void SaveData::Reset() {
    // Code that still holds the earlier pointer keeps the old object; only later calls of
    // instance() return the new one.
    Shared() = std::make_shared<SaveData>();
    Shared()->Save();
}

void SaveData::Save() {
    // The shared document is what gets written, whichever object Save is called on. This object is
    // written only while no shared one exists, and the pointer copy keeps the target alive during
    // the write.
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
    // Has to come before keys and values are read, since those two lists, not the map itself, go
    // into the document.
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

std::string SaveData::ToText() {
    // Written directly: the same text as Json::Dump(ToJson()), without building and freeing a tree on every change.
    Engine::JsonWriter w(1024);
    // A new member needs its key here, in ToJson and in FromText; the order here must also follow
    // the order in which Json::Dump emits the members of ToJson.
    w.BeginObject();
    w.Key("_unlockedPlanes");
    w.BeginArray();
    for (const auto& name : _unlockedPlanes) w.String(name);
    w.EndArray();
    w.Key("_stars");
    w.Int(_stars);
    w.Key("_starsCollected");
    WriteIntList(w, _starsCollected);
    w.Key("_unlockedPlayers");
    WriteIntList(w, _unlockedPlayers);
    w.Key("_player");
    w.Int(_player);
    w.Key("_lastestPlayerLoc");
    w.BeginArray();
    WriteVector(w, _lastestPlayerLoc[0]);
    WriteVector(w, _lastestPlayerLoc[1]);
    w.EndArray();
    w.Key("_money");
    w.Int(_money);
    // As in ToJson, the lists are prepared before they are written.
    _missions.OnBeforeSerialize();
    w.Key("_missions");
    w.BeginObject();
    w.Key("keys");
    WriteIntList(w, _missions.keys);
    w.Key("values");
    WriteIntList(w, _missions.values);
    w.EndObject();
    w.Key("_deliveryAgency");
    WriteIntList(w, _deliveryAgency);
    w.Key("_controlMode");
    w.Int(static_cast<int>(_controlMode));
    w.Key("_tiltSensivity");
    w.Int(_tiltSensivity);
    w.Key("_leftHandedMode");
    w.Bool(_leftHandedMode);
    w.Key("_graphicsTier");
    w.Int(_graphicsTier);
    w.Key("_sfxVolume");
    w.Int(_sfxVolume);
    w.Key("_musicVolume");
    w.Int(_musicVolume);
    w.Key("_suggestLowerQuality");
    w.Bool(_suggestLowerQuality);
    w.Key("_isFirstLaunch");
    w.Bool(_isFirstLaunch);
    w.Key("_hasSubmittedHighRating");
    w.Bool(_hasSubmittedHighRating);
    w.Key("_hasShownRating");
    w.Bool(_hasShownRating);
    w.Key("_hasShownRepeatedRating");
    w.Bool(_hasShownRepeatedRating);
    w.EndObject();
    return w.Take();
}

// Throws for text that is not JSON or not an object, which instance() catches. Every other
// mismatch is only logged, because the data starts from defaults and the readers overwrite just
// what they accept.
std::shared_ptr<SaveData> SaveData::FromText(const std::string& text) {
    Engine::JsonParseResult parsed = Engine::Json::Parse(text);
    if (!parsed.Ok()) throw std::runtime_error("not valid JSON: " + parsed.error);
    const Engine::JsonValue& doc = *parsed.value;
    if (!doc.is_object()) throw std::runtime_error("the document is not a JSON object");
    auto data = std::make_shared<SaveData>();
    if (auto it = doc.find("_unlockedPlanes"); it != doc.end()) {
        // Every element is tested first, since converting a mixed array would throw and so discard
        // the whole document. An empty array passes and empties the list.
        if (it->is_array() && std::all_of(it->begin(), it->end(), [](const auto& v) { return v.is_string(); }))
            data->_unlockedPlanes = it->get<std::vector<std::string>>();
        else Warn("_unlockedPlanes");
    }
    ReadInt(doc, "_stars", data->_stars);
    ReadIntList(doc, "_starsCollected", data->_starsCollected, true);
    ReadIntList(doc, "_unlockedPlayers", data->_unlockedPlayers, true);
    ReadInt(doc, "_player", data->_player);
    if (auto it = doc.find("_lastestPlayerLoc"); it != doc.end()) {
        if (!it->is_array()) Warn("_lastestPlayerLoc");
        else
            for (size_t i = 0; i < 2 && i < it->size(); ++i)
                ReadVector((*it)[i], "_lastestPlayerLoc[" + std::to_string(i) + "]", data->_lastestPlayerLoc[i]);
    }
    ReadInt(doc, "_money", data->_money);
    if (auto it = doc.find("_missions"); it != doc.end()) {
        if (!it->is_object()) {
            Warn("_missions");
        } else {
            if (auto k = it->find("keys"); k != it->end()) ReadIntList(*k, "_missions.keys", data->_missions.keys);
            if (auto v = it->find("values"); v != it->end()) ReadIntList(*v, "_missions.values", data->_missions.values);
            // Runs once both lists are in place, as the map is rebuilt from the pair.
            data->_missions.OnAfterDeserialize();
        }
    }
    ReadIntList(doc, "_deliveryAgency", data->_deliveryAgency, true);
    // Starts from the default, so an absent or unreadable member keeps it and passes the test
    // below.
    int mode = static_cast<int>(data->_controlMode);
    ReadInt(doc, "_controlMode", mode);
    // Checked before the cast so that no value outside the two modes reaches the enum field: a
    // number matching neither is logged and read as joystick.
    if (mode != static_cast<int>(ControlMode::joystick) && mode != static_cast<int>(ControlMode::tilt)) {
        Engine::Log::Warning("SaveData: stored control mode " + std::to_string(mode) + " is not a mode; reading it as joystick");
        mode = static_cast<int>(ControlMode::joystick);
    }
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
    // Raised after the field is set and before the save, so listeners see the new count and
    // anything they change in this document is stored with it.
    OnStarsValueChanged.Raise();
    Save();
}

void SaveData::SetMoney(int value) {
    _money = value;
    // Same order as in SetStars: field, listeners, store.
    OnMoneyValueChanged.Raise();
    Save();
}

// Generates the setters that notify nobody; a field whose changes others listen for needs a setter
// of its own.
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

void SaveData::ControlModeNotice::Clear() {
    connection.Clear();
    stickPanel.Clear();
    tiltHelp.Clear();
}

SaveData::ControlModeNotice& SaveData::OnControlMode() { return Engine::RuntimeStatic<ControlModeNotice>(); }

// Reading has a side effect: the stickPanel listeners are called with the current mode on every
// call. A listener there that called this getter again would recurse.
SaveData::ControlMode SaveData::controlMode() {
    OnControlMode().stickPanel.Raise(_controlMode);
    return _controlMode;
}

void SaveData::SetControlMode(ControlMode value) {
    _controlMode = value;
    ControlModeNotice& notice = OnControlMode();
    // The three groups are told in this fixed order, and the store is written only after the last
    // has returned.
    notice.connection.Raise(value);
    notice.stickPanel.Raise(value);
    notice.tiltHelp.Raise(value);
    Save();
}

bool SaveData::SpendMoney(int amount) {
    // Widened so the subtraction cannot overflow. With 100 in hand, spending 100 leaves 0 and
    // succeeds; spending 150 gives -50, so it is refused and nothing changes.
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
    // Listeners of the money event run inside this call, before the plane is in the list.
    SetMoney(Saturate(after));
    _unlockedPlanes.push_back(aircraft.name);
    // The save inside SetMoney came before the name was added; without this one the stored
    // document would have the lower balance but not the plane.
    Save();
    return true;
}

bool SaveData::BuyPlaneStar(const Data::Aircraft& aircraft) {
    // Stars act as a threshold and are not spent: 20 stars against a price of 15 unlock the plane
    // and remain 20.
    bool enough = _stars >= aircraft.priceStar;
    if (enough) _unlockedPlanes.push_back(aircraft.name);
    Save();
    return enough;
}

bool SaveData::BuyPlayer(int index, int price) {
    // Works as in BuyPlane, with the unlocked player recorded by index.
    int64_t after = static_cast<int64_t>(_money) - price;
    if (after < 0) {
        Save();
        return false;
    }
    SetMoney(Saturate(after));
    _unlockedPlayers.push_back(index);
    // Needed again because SetMoney saved before the index was added.
    Save();
    return true;
}

bool SaveData::BuyPlayerStar(int index, int price) {
    // The star count is compared but not lowered, as in BuyPlaneStar.
    bool enough = _stars >= price;
    if (enough) _unlockedPlayers.push_back(index);
    Save();
    return enough;
}

void SaveData::AddMission(const Game::Core::MissionData& data, int starCount) {
    int stored = 0;
    // Keeps the best result for each mission: with 2 stored, a new 3 replaces it and a new 1 does
    // not. A first result is added even when it is 0.
    if (!_missions.TryGetValue(data.id(), stored)) _missions.Add(data.id(), starCount);
    else if (stored < starCount) _missions[data.id()] = starCount;
    Save();
}

}  // namespace Foundation

namespace Foundation {
void SaveData::SetLastestPlayerLoc(const std::array<Engine::Vector3, 2>& value) {
    // The stored document has no form for a non-finite number; keep the last good location instead.
    if (!IsFinite(value[0]) || !IsFinite(value[1])) {
        Engine::Log::Warning("SaveData: a non-finite player location was not stored");
        return;
    }
    // Both vectors are replaced together; a single bad component in either one has already
    // rejected the pair.
    _lastestPlayerLoc = value;
    Save();
}
}  // namespace Foundation
