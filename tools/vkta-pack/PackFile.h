#pragma once
// One file of a package: where its bytes come from and the index row that describes it.
#include <string>

#include "content/ResTable.h"

struct PackFile {
    std::string sourcePath; // absolute path of the bytes to store at row.UnpackUrl
    Ostrel::ResTable row;
};
