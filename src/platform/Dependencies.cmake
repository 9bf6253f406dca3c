# Dependencies of arena_platform (included from CMakeLists.txt here).
find_package(SQLite3 REQUIRED)
find_package(nlohmann_json 3.11 CONFIG REQUIRED)
target_link_libraries(arena_platform PRIVATE SQLite::SQLite3 nlohmann_json::nlohmann_json)
