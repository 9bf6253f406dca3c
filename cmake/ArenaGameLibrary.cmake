# add_arena_game_library(<folder>): the static library of one game folder (every .cpp in it),
# on top of the runtime; an interface library while the folder has no sources yet.
function(add_arena_game_library folder)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(arena_${folder} ${sources})
    target_include_directories(arena_${folder} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(arena_${folder} PUBLIC arena_engine PRIVATE arena_warnings)
  else()
    add_library(arena_${folder} INTERFACE)
    target_link_libraries(arena_${folder} INTERFACE arena_engine)
  endif()
endfunction()
