# Dependencies of arena_platform (included from CMakeLists.txt here).
find_package(SQLite3 REQUIRED)
find_package(nlohmann_json 3.11 CONFIG REQUIRED)
target_link_libraries(arena_platform PRIVATE SQLite::SQLite3 nlohmann_json::nlohmann_json)

# The window, input and haptics (SDL2) and the OpenGL renderer (libepoxy, not GLEW: Debian's
# GLEW works only with GLX and fails on the EGL / offscreen path). stb_truetype and
# stb_image_write are header-only; their implementations are compiled once in this folder.
find_package(SDL2 CONFIG REQUIRED)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
target_link_libraries(arena_platform PRIVATE SDL2::SDL2 PkgConfig::EPOXY)
target_link_libraries(arena_platform PRIVATE ${CMAKE_DL_LIBS})  # Window keeps the GL driver loaded
