#pragma once
// A set the engine stores inside scenes and object templates, as the one list `_values`. The live
// content is kept apart from that list and rebuilt from it after loading (repeats collapse into
// one); between two saves the list is stale.
//
// Elements keep their insertion order, so saving the same content always writes the same bytes.
// Main thread only.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "engine/serial/FieldVisitor.h"

namespace Ostrel {

template <class T, class Hash = std::hash<T>, class Equal = std::equal_to<T>>
class SerializableHashSet : public engine::SerialCallbacks {
public:
    using const_iterator = typename std::vector<T>::const_iterator;

    // The stored form; the name is part of the file format.
    std::vector<T> _values;

    SerializableHashSet() = default;
    SerializableHashSet(const SerializableHashSet&) = default;
    SerializableHashSet& operator=(const SerializableHashSet&) = default;
    SerializableHashSet(SerializableHashSet&&) noexcept = default;
    SerializableHashSet& operator=(SerializableHashSet&&) noexcept = default;
    ~SerializableHashSet() override = default;

    int Count() const { return static_cast<int>(elements_.size()); }
    bool IsReadOnly() const { return false; }
    // An element already present is not added again.
    void Add(const T& item) {
        if (index_.count(item) == 0) {
            index_.emplace(item, elements_.size());
            elements_.push_back(item);
        }
    }
    void Clear() {
        elements_.clear();
        index_.clear();
    }
    bool Contains(const T& item) const { return index_.count(item) != 0; }
    // Copies the elements into array[arrayIndex...]; throws std::out_of_range when they do not fit.
    void CopyTo(std::vector<T>& array, int arrayIndex) const {
        if (arrayIndex < 0 || static_cast<size_t>(arrayIndex) > array.size() ||
            array.size() - static_cast<size_t>(arrayIndex) < elements_.size()) {
            throw std::out_of_range("CopyTo: the destination is too small");
        }
        std::copy(elements_.begin(), elements_.end(), array.begin() + arrayIndex);
    }
    bool Remove(const T& item) {
        auto it = index_.find(item);
        if (it == index_.end()) {
            return false;
        }
        const size_t at = it->second;
        index_.erase(it);
        elements_.erase(elements_.begin() + static_cast<std::ptrdiff_t>(at));
        for (size_t i = at; i < elements_.size(); ++i) {
            index_[elements_[i]] = i;
        }
        return true;
    }

    const_iterator begin() const { return elements_.begin(); }
    const_iterator end() const { return elements_.end(); }

    void OnBeforeSerialize() override { _values = elements_; }
    void OnAfterDeserialize() override {
        Clear();
        for (const T& v : _values) {
            Add(v);
        }
    }

    void Visit(engine::FieldVisitor& v) { v.Field("_values", _values); }

private:
    std::vector<T> elements_;                          // the live content, in insertion order
    std::unordered_map<T, size_t, Hash, Equal> index_; // element -> position in elements_
};

} // namespace Ostrel
