find_package(GTest CONFIG REQUIRED)
include(GoogleTest)

# add_arena_test(<module> LIBS ...): one test binary per test folder, test_<module>, made of
# every .cpp file of the folder (tests and their helpers alike).
function(add_arena_test module)
  cmake_parse_arguments(ARG "" "" "LIBS;SOURCES" ${ARGN})
  if(ARG_SOURCES)
    message(FATAL_ERROR "add_arena_test(${module}): takes every .cpp of its folder; drop SOURCES")
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(target test_${module})
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} arena_test_support GTest::gtest GTest::gtest_main arena_warnings)
  gtest_discover_tests(${target}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    PROPERTIES TIMEOUT 120
    DISCOVERY_TIMEOUT 60)
endfunction()
