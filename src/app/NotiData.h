#pragma once
// What the download worker hands to its completion callback: a message name and its parameter.
#include <any>
#include <string>

struct NotiData {
    std::string evName;
    std::any evParam;

    NotiData(std::string name, std::any param) : evName(std::move(name)), evParam(std::move(param)) {}
};
