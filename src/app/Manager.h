#pragma once
// Base of every manager of the frame.
#include "app/Base.h"

class Manager : public Base {
public:
    std::string typeName() const override { return "Manager"; }
};
