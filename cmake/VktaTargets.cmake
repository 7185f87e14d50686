# vkta_folder_library(<name> [DEPS <targets...>])
# One static library per src/ folder; sources are every .cpp below the folder, so adding a file
# needs no edit of the build.
function(vkta_folder_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    # A folder whose first sources are still headers only.
    set(srcs ${CMAKE_CURRENT_BINARY_DIR}/vkta_${name}_empty.cpp)
    file(WRITE ${srcs} "// no sources yet\n")
  endif()
  add_library(vkta_${name} STATIC ${srcs})
  target_include_directories(vkta_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(vkta_${name} PUBLIC ${ARG_DEPS})
endfunction()

# vkta_test_folder(<folder> LIBS <targets...>)
# Every .cpp in tests/<folder>/ forms one test executable labelled with the folder's name.
function(vkta_test_folder folder)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(test_${folder} ${srcs})
  target_include_directories(test_${folder} PRIVATE ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(test_${folder} PRIVATE ${ARG_LIBS} vkta_testsupport GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(test_${folder} PROPERTIES LABELS ${folder} DISCOVERY_TIMEOUT 60)
endfunction()
