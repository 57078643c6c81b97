/*
 * Keeps the pairs in a vector, which fixes the enumeration order, beside a hash index from each
 * key to its position there. Lookups go through the index, and adding or removing a key must
 * update both. The public lists are only the stored image: ordinary edits leave them stale, so
 * OnBeforeSerialize has to run before they are written and OnAfterDeserialize after they are read.
 */
#pragma once
// A dictionary that keeps insertion order and stores itself as two paired lists, "keys" and "values".
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Foundation {

class SerializationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

template <typename TKey, typename TValue>
class SerializableDictionary {
public:
    virtual ~SerializableDictionary() = default;

    // Before writing: the lists mirror the dictionary in enumeration order.
    virtual void OnBeforeSerialize() {
        keys.clear();
        values.clear();
        for (auto& [k, v] : entries) {
            keys.push_back(k);
            values.push_back(v);
        }
    }
    // After reading: the dictionary is rebuilt from the lists; unequal lengths or a repeated key fail.
    virtual void OnAfterDeserialize() {
        // Clearing comes before the length check, so a mismatch leaves the dictionary empty; a
        // repeated key throws midway and keeps the pairs added before it.
        Clear();
        if (keys.size() != values.size())
            throw SerializationError("there are " + std::to_string(keys.size()) + " keys and " + std::to_string(values.size()) +
                                     " values after deserialization. Make sure that both key and value types are serializable.");
        for (size_t i = 0; i < keys.size(); ++i) Add(keys[i], values[i]);
    }

    bool ContainsKey(const TKey& key) const { return index.count(key) != 0; }
    bool TryGetValue(const TKey& key, TValue& out) const {
        auto it = index.find(key);
        // A missing key leaves `out` untouched.
        if (it == index.end()) return false;
        out = entries[it->second].second;
        return true;
    }
    // Adds a new key; a key already present throws.
    void Add(const TKey& key, const TValue& value) {
        if (ContainsKey(key)) throw SerializationError("An item with the same key has already been added. Key: " + KeyText(key));
        index[key] = entries.size();
        entries.emplace_back(key, value);
    }
    // A missing key is inserted with a value-initialized value, 0 for int. The reference points
    // into the vector, so a later insertion or removal can invalidate it.
    TValue& operator[](const TKey& key) {
        auto it = index.find(key);
        if (it != index.end()) return entries[it->second].second;
        index[key] = entries.size();
        entries.emplace_back(key, TValue{});
        return entries.back().second;
    }
    bool Remove(const TKey& key) {
        auto it = index.find(key);
        if (it == index.end()) return false;
        entries.erase(entries.begin() + static_cast<long>(it->second));
        // Erasing shifts later entries down, so the index is rebuilt: with keys 5, 7, 9, removing
        // 5 moves 7 to position 0 and 9 to 1.
        index.clear();
        for (size_t i = 0; i < entries.size(); ++i) index[entries[i].first] = i;
        return true;
    }
    void Clear() {
        entries.clear();
        index.clear();
    }
    size_t Count() const { return entries.size(); }
    auto begin() const { return entries.begin(); }
    auto end() const { return entries.end(); }

    std::vector<TKey> keys;
    std::vector<TValue> values;

private:
    static std::string KeyText(const TKey& key) {
        if constexpr (std::is_arithmetic_v<TKey>) return std::to_string(key);
        else return std::string(key);
    }
    std::vector<std::pair<TKey, TValue>> entries;
    std::unordered_map<TKey, size_t> index;
};

class DictionaryIntInt : public SerializableDictionary<int, int> {};

}  // namespace Foundation
