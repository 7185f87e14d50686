#pragma once
// Two model names of an object; kept for old content, nothing uses it.
#include <string>

class ModelInfo {
public:
    std::string model1;
    std::string model2;
};
