find_package(GTest CONFIG REQUIRED)
include(GoogleTest)

# add_arena_test(<module> SOURCES ... LIBS ...): one test binary per source folder.
function(add_arena_test module)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  set(target test_${module})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} arena_test_support GTest::gtest GTest::gtest_main arena_warnings)
  gtest_discover_tests(${target}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    PROPERTIES TIMEOUT 120
    DISCOVERY_TIMEOUT 60)
endfunction()
