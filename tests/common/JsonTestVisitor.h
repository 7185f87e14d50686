/*
 * Implements the field visitor over a JSON tree, with one set of methods for both directions: the
 * loading flag decides whether a field is read from its node or written to it. A stack of frames
 * marks the current record or list, and Node turns a field name, or the next position in a list,
 * into the JSON node to use. Begin calls push a frame and End calls pop it, so they must be
 * paired. A member missing on load leaves the caller's value as it was.
 */
#pragma once
// A small stored form over nlohmann::json for the container tests: saves records as objects and
// lists as arrays, and loads them back. References and assets are not stored.
#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/serial/FieldVisitor.h"

class JsonTestVisitor final : public engine::FieldVisitor {
public:
    // Saving into an empty object.
    JsonTestVisitor() : loading_(false), root_(nlohmann::json::object()) { stack_.push_back({&root_, 0}); }
    // Loading from `stored`.
    explicit JsonTestVisitor(nlohmann::json stored) : loading_(true), root_(std::move(stored)) {
        stack_.push_back({&root_, 0});
    }
    const nlohmann::json& json() const { return root_; }
    bool loading() const override { return loading_; }

    void Int(const char* name, int64_t& v) override {
        if (auto* n = Node(name)) {
            // Both arms are cast to void because the conditional operator needs a common type for
            // them.
            loading_ ? void(v = n->get<int64_t>()) : void(*n = v);
        }
    }
    void Float(const char* name, double& v) override {
        if (auto* n = Node(name)) {
            loading_ ? void(v = n->get<double>()) : void(*n = v);
        }
    }
    void Bool(const char* name, bool& v) override {
        if (auto* n = Node(name)) {
            loading_ ? void(v = n->get<bool>()) : void(*n = v);
        }
    }
    void String(const char* name, std::string& v) override {
        if (auto* n = Node(name)) {
            loading_ ? void(v = n->get<std::string>()) : void(*n = v);
        }
    }
    void Floats(const char* name, float* v, int count) override {
        if (auto* n = Node(name)) {
            if (loading_) {
                for (int i = 0; i < count; ++i) {
                    // The stored array must hold at least `count` numbers. Indexing past its end
                    // adds nulls, and reading a null as a float throws.
                    v[i] = (*n)[i].get<float>();
                }
            } else {
                *n = nlohmann::json::array();
                for (int i = 0; i < count; ++i) {
                    n->push_back(v[i]);
                }
            }
        }
    }
    void ObjectRef(const char*, engine::Ref<engine::Object>&) override {
        throw std::logic_error("references are not stored here");
    }
    void AssetRef(const char*, std::shared_ptr<engine::Object>&, const std::type_info&) override {
        throw std::logic_error("assets are not stored here");
    }
    // A frame is pushed only when Present is returned, so EndRecord must not be called after
    // Missing or Null.
    Presence BeginRecord(const char* name, std::string*) override {
        nlohmann::json* n = Node(name);
        if (n == nullptr) {
            return Presence::Missing;
        }
        if (loading_ && n->is_null()) {
            return Presence::Null;
        }
        if (!loading_) {
            *n = nlohmann::json::object();
        }
        stack_.push_back({n, 0});
        return Presence::Present;
    }
    void EndRecord() override { stack_.pop_back(); }
    void Null(const char* name) override {
        if (auto* n = Node(name)) {
            *n = nullptr;
        }
    }
    // On load `count` and `isNone` are results, on save they are inputs. A frame is pushed for a
    // none list too, so EndList must follow every true result.
    bool BeginList(const char* name, size_t& count, bool& isNone) override {
        nlohmann::json* n = Node(name);
        if (n == nullptr) {
            return false;
        }
        if (loading_) {
            isNone = n->is_null();
            count = isNone ? 0 : n->size();
        } else {
            *n = isNone ? nlohmann::json(nullptr) : nlohmann::json::array();
            // Saving 3 elements first makes [null, null, null], and each visit then overwrites the
            // next slot. A none list must come with count 0, because push_back turns a null node
            // into an array.
            for (size_t i = 0; i < count; ++i) {
                n->push_back(nullptr);
            }
        }
        stack_.push_back({n, 0});
        return true;
    }
    void EndList() override { stack_.pop_back(); }

private:
    // `next` matters for lists alone; named members ignore it.
    struct Frame {
        nlohmann::json* node;
        size_t next;
    };
    // The node a field reads or writes: a member of the current object, or the next element of
    // the current list. Null on load when the member is missing.
    nlohmann::json* Node(const char* name) {
        Frame& top = stack_.back();
        if (name == nullptr) {
            // Elements have no names, so they must be loaded in the order they were saved.
            return &(*top.node)[top.next++];
        }
        if (loading_) {
            // find() does not create the member, so loading can tell a missing one from a stored
            // null. On save, operator[] below creates it.
            auto it = top.node->find(name);
            return it == top.node->end() ? nullptr : &*it;
        }
        return &(*top.node)[name];
    }

    bool loading_;
    nlohmann::json root_;
    // The frames point into root_, so a copied visitor would still point into the one it was
    // copied from.
    std::vector<Frame> stack_;
};
