# Part of the Wine suite (included by tests/e2e/CMakeLists.txt, whose variables it
# uses): the settings corpus played by both runners, with the same trace required.
add_test(NAME e2e.settings-corpus
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/settings-through-runners.sh ${CMAKE_CURRENT_BINARY_DIR}/settings-corpus
                 ${linux_sim} ${runner} ${VELMARIN_WINE64} ${prefix_state})
set_tests_properties(e2e.settings-corpus PROPERTIES FIXTURES_REQUIRED wine)
