#pragma once
#include <any>
#include <optional>
#include <string>

#include "app/IMessage.h"

class Message : public IMessage {
public:
    explicit Message(std::string name);
    Message(std::string name, std::any body);
    Message(std::string name, std::any body, std::optional<std::string> type);

    // "Notification Name: <name>\nBody:<body text or null>\nType:<type or null>".
    std::string ToString() const override;
    const std::string& Name() const override { return m_name; }
    const std::any& Body() const override { return m_body; }
    void SetBody(std::any body) override { m_body = std::move(body); }
    const std::optional<std::string>& Type() const override { return m_type; }
    void SetType(std::optional<std::string> type) override { m_type = std::move(type); }

    // The text of a body: strings as they are, numbers and flags in decimal / True / False,
    // anything else by its type's name; "null" for none.
    static std::string BodyText(const std::any& body);

private:
    std::string m_name;
    std::optional<std::string> m_type;
    std::any m_body;
};
