# Every third-party library the build uses, found once here so folder targets only link names.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

pkg_check_modules(LUAJIT REQUIRED IMPORTED_TARGET luajit)
pkg_check_modules(SQLCIPHER REQUIRED IMPORTED_TARGET sqlcipher)
pkg_check_modules(NETTLE REQUIRED IMPORTED_TARGET nettle)
pkg_check_modules(HOGWEED IMPORTED_TARGET hogweed)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
pkg_check_modules(PCRE2 REQUIRED IMPORTED_TARGET libpcre2-8)
pkg_check_modules(HTTPLIB IMPORTED_TARGET cpp-httplib)

find_package(CURL REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(pugixml REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(libzip REQUIRED)
find_package(spdlog REQUIRED)
find_package(fmt REQUIRED)
find_package(CLI11 REQUIRED)
find_package(OpenEXR REQUIRED)
find_package(Freetype REQUIRED)
# The pixel device: OpenGL ES 3.0 over EGL, linked directly (GLES3/gl3.h declares every entry point).
pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)
pkg_check_modules(GLESV2 REQUIRED IMPORTED_TARGET glesv2)
find_package(SDL2 REQUIRED)
find_path(ASIO_INCLUDE_DIR asio.hpp REQUIRED)

if(VKTA_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(VKTA_BENCH)
  find_package(benchmark REQUIRED)
endif()

# The native Lua modules link against the host's lua_* symbols: never through their pkg-config
# files, which add -llua5.1 and would quietly swap LuaJIT for the reference VM.
find_library(LUA_CJSON_LIB NAMES lua5.1-cjson REQUIRED)
find_library(LUA_SOCKET_LIB NAMES lua5.1-socket REQUIRED)
find_library(LUA_MIME_LIB NAMES lua5.1-mime REQUIRED)
find_library(LUA_SEC_LIB NAMES lua5.1-sec REQUIRED)
set(VKTA_LUA_PURE_DIR /usr/share/lua/5.1 CACHE PATH "Folder of the pure-Lua halves of LuaSocket and LuaSec")
