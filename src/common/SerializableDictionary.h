#pragma once
// A dictionary the engine stores inside scenes and object templates, as the two lists `_keys` and
// `_values` (entry i of one paired with entry i of the other). The live content is kept apart from
// those lists and rebuilt from them after loading; between two saves the lists are stale.
//
// Entries keep their insertion order (a replaced value keeps its key's place), so saving the same
// content always writes the same bytes. Main thread only.
//
//   struct DictionaryAffectMesh : Ostrel::SerializableDictionary<HexCoord, Ref<MeshFilter>> {};
#include <algorithm>
#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/serial/FieldVisitor.h"

namespace Ostrel {

template <class K, class V, class Hash = std::hash<K>, class KeyEqual = std::equal_to<K>>
class SerializableDictionary : public engine::SerialCallbacks {
public:
    using Pair = std::pair<K, V>;
    using const_iterator = typename std::vector<Pair>::const_iterator;

    // The stored form; the names are part of the file format.
    std::vector<K> _keys;
    std::vector<V> _values;

    SerializableDictionary() = default;
    SerializableDictionary(const SerializableDictionary&) = default;
    SerializableDictionary& operator=(const SerializableDictionary&) = default;
    SerializableDictionary(SerializableDictionary&&) noexcept = default;
    SerializableDictionary& operator=(SerializableDictionary&&) noexcept = default;
    ~SerializableDictionary() override = default;

    // Throws std::invalid_argument when the key is already present.
    void Add(const K& key, V value) {
        if (index_.count(key) != 0) {
            throw std::invalid_argument("An item with the same key has already been added.");
        }
        index_.emplace(key, entries_.size());
        entries_.emplace_back(key, std::move(value));
    }
    void Add(const Pair& pair) { Add(pair.first, pair.second); }

    bool ContainsKey(const K& key) const { return index_.count(key) != 0; }

    bool Remove(const K& key) {
        auto it = index_.find(key);
        if (it == index_.end()) {
            return false;
        }
        const size_t at = it->second;
        index_.erase(it);
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(at));
        for (size_t i = at; i < entries_.size(); ++i) {
            index_[entries_[i].first] = i;
        }
        return true;
    }
    // Removes the entry only when both key and value match.
    bool Remove(const Pair& pair) {
        auto it = index_.find(pair.first);
        if (it == index_.end() || !(entries_[it->second].second == pair.second)) {
            return false;
        }
        return Remove(pair.first);
    }

    bool TryGetValue(const K& key, V& value) const {
        auto it = index_.find(key);
        if (it == index_.end()) {
            return false;
        }
        value = entries_[it->second].second;
        return true;
    }

    // Indexer get; throws std::out_of_range for a missing key.
    const V& Get(const K& key) const { return entries_[IndexOf(key)].second; }
    V& Get(const K& key) { return entries_[IndexOf(key)].second; }
    const V& operator[](const K& key) const { return Get(key); }
    // Indexer set: adds the key or replaces its value.
    void Set(const K& key, V value) {
        auto it = index_.find(key);
        if (it == index_.end()) {
            Add(key, std::move(value));
        } else {
            entries_[it->second].second = std::move(value);
        }
    }

    std::vector<K> Keys() const {
        std::vector<K> out;
        out.reserve(entries_.size());
        for (const auto& e : entries_) {
            out.push_back(e.first);
        }
        return out;
    }
    std::vector<V> Values() const {
        std::vector<V> out;
        out.reserve(entries_.size());
        for (const auto& e : entries_) {
            out.push_back(e.second);
        }
        return out;
    }

    int Count() const { return static_cast<int>(entries_.size()); }
    bool IsReadOnly() const { return false; }
    void Clear() {
        entries_.clear();
        index_.clear();
    }
    bool Contains(const Pair& pair) const {
        auto it = index_.find(pair.first);
        return it != index_.end() && entries_[it->second].second == pair.second;
    }
    // Copies the pairs into array[arrayIndex...]; throws std::out_of_range when they do not fit.
    void CopyTo(std::vector<Pair>& array, int arrayIndex) const {
        if (arrayIndex < 0 || static_cast<size_t>(arrayIndex) > array.size() ||
            array.size() - static_cast<size_t>(arrayIndex) < entries_.size()) {
            throw std::out_of_range("CopyTo: the destination is too small");
        }
        std::copy(entries_.begin(), entries_.end(), array.begin() + arrayIndex);
    }

    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }

    void OnBeforeSerialize() override {
        _keys.clear();
        _values.clear();
        _keys.reserve(entries_.size());
        _values.reserve(entries_.size());
        for (const auto& e : entries_) {
            _keys.push_back(e.first);
            _values.push_back(e.second);
        }
    }

    // Throws std::runtime_error when the lists differ in length (the dictionary stays empty), and
    // std::invalid_argument at a repeated key (the pairs before it stay).
    void OnAfterDeserialize() override {
        Clear();
        if (_keys.size() != _values.size()) {
            throw std::runtime_error("there are " + std::to_string(_keys.size()) + " keys and " +
                                     std::to_string(_values.size()) +
                                     " values after deserialization. Make sure that both key and value types "
                                     "are serializable.");
        }
        entries_.reserve(_keys.size());
        for (size_t i = 0; i < _keys.size(); ++i) {
            Add(_keys[i], _values[i]);
        }
    }

    void Visit(engine::FieldVisitor& v) {
        v.Field("_keys", _keys);
        v.Field("_values", _values);
    }

private:
    size_t IndexOf(const K& key) const {
        auto it = index_.find(key);
        if (it == index_.end()) {
            throw std::out_of_range("The given key was not present in the dictionary.");
        }
        return it->second;
    }

    std::vector<Pair> entries_;                           // the live content, in insertion order
    std::unordered_map<K, size_t, Hash, KeyEqual> index_; // key -> position in entries_
};

} // namespace Ostrel
