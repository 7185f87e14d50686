#pragma once
// Lists that the scripts see by reference: a record's list is one shared object (or none), so a
// script that holds `record.conditions` sees the record's own list, and copies that share a list
// (as `Clone()` of a unit does) really share it.
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/serial/FieldVisitor.h"

namespace Ostrel {

template <class T> using ListRef = std::shared_ptr<std::vector<T>>;

template <class T> ListRef<T> NewList() {
    return std::make_shared<std::vector<T>>();
}

// Stores a list that may be none. Loading replaces the list object; a stored form without the field
// leaves the current list alone.
template <class T> void VisitList(engine::FieldVisitor& v, const char* name, ListRef<T>& list) {
    std::optional<std::vector<T>> stored;
    if (list) {
        stored = *list;
    }
    v.Field(name, stored);
    if (v.loading()) {
        list = stored ? std::make_shared<std::vector<T>>(std::move(*stored)) : nullptr;
    }
}

} // namespace Ostrel
