# The fuzz harness as a library: the fuzz target and the regression tests
# that replay its findings both link it, so a plain build replays every case.
if(NOT TARGET orvanel_fuzzharness)
  add_library(orvanel_fuzzharness STATIC
    ${CMAKE_CURRENT_LIST_DIR}/GameInput.cpp ${CMAKE_CURRENT_LIST_DIR}/GameInput.h
    ${CMAKE_CURRENT_LIST_DIR}/FuzzHarness.cpp ${CMAKE_CURRENT_LIST_DIR}/FuzzHarness.h
    ${CMAKE_CURRENT_LIST_DIR}/Seeds.cpp ${CMAKE_CURRENT_LIST_DIR}/Seeds.h
    ${CMAKE_CURRENT_LIST_DIR}/ParserTargets.cpp ${CMAKE_CURRENT_LIST_DIR}/ParserTargets.h)
  target_link_libraries(orvanel_fuzzharness PUBLIC
    orvanel_planets orvanel_ships orvanel_minor orvanel_races orvanel_map orvanel_editorhost orvanel_startup orvanel_game
    orvanel_data orvanel_sample Qt6::Widgets)
  target_include_directories(orvanel_fuzzharness PUBLIC ${CMAKE_SOURCE_DIR}/fuzz)
endif()
