#pragma once
// Base of the views: components that receive the facade messages they registered for.
#include "app/Base.h"
#include "app/IView.h"

class View : public Base, public IView {
public:
    std::string typeName() const override { return "View"; }
    void OnMessage(IMessage& message) override;
};
