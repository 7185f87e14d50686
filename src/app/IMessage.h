#pragma once
// A facade message: a name, an untyped body (empty: none) and an optional type.
#include <any>
#include <optional>
#include <string>

class IMessage {
public:
    virtual ~IMessage() = default;
    virtual const std::string& Name() const = 0;
    virtual const std::any& Body() const = 0;
    virtual void SetBody(std::any body) = 0;
    virtual const std::optional<std::string>& Type() const = 0;
    virtual void SetType(std::optional<std::string> type) = 0;
    virtual std::string ToString() const = 0;
};
