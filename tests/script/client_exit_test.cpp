// The client run on a cut application package: the start-up stops with the damage dialog, and the
// process still ends cleanly. Under the sanitizers this is where memory left behind at exit shows
// (the update check has run on a web worker by then).
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "support/TestSupport.h"

TEST(ClientExit, CutPackageStopsWithTheDialogAndLeavesNothingBehind) {
    vtest::TempDir dir;
    std::ifstream whole(std::string(VKTA_SAMPLE_PACKAGE) + ".zip", std::ios::binary);
    ASSERT_TRUE(whole) << "the sample package zip is built with the client";
    const std::string bytes((std::istreambuf_iterator<char>(whole)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 3000u);
    vtest::WriteFile(dir.file("cut.zip"), bytes.substr(0, 3000));

    const std::string out = dir.file("out.txt");
    const std::string cmd = std::string(vtest::kUndrawnClient) + "'" + VKTA_EXE + "' --package '" + dir.file("cut.zip") + "' --data-dir '" +
                            dir.file("d") + "' --update-url http://127.0.0.1:9/ --yes --frames 120 >'" + out +
                            "' 2>&1";
    const int status = std::system(cmd.c_str());
    const std::string text = vtest::ReadFile(out);
    ASSERT_TRUE(WIFEXITED(status)) << text;
    EXPECT_NE(WEXITSTATUS(status), 1) << "a fatal error or a sanitizer report\n" << text;
    EXPECT_EQ(text.find("Sanitizer"), std::string::npos) << text;
    EXPECT_NE(text.find("文件损坏"), std::string::npos) << text;
}
