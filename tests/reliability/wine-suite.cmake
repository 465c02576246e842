# Part of the Wine suite (included by tests/e2e/CMakeLists.txt, whose variables and
# scripts it uses).

# The settings corpus played by both runners, with the same trace required.
add_test(NAME e2e.settings-corpus
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/settings-through-runners.sh ${CMAKE_CURRENT_BINARY_DIR}/settings-corpus
                 ${linux_sim} ${runner} ${VELMARIN_WINE64} ${prefix_state})
set_tests_properties(e2e.settings-corpus PROPERTIES FIXTURES_REQUIRED wine)

# Nothing written: a plug-in that leaves a file in the game folder, or changes the
# settings file, fails its run under Wine too (status 1 and the reason).
function(writing_probe name writes pattern)
  set(target e2e_writing_probe_${name})
  add_library(${target} SHARED ${CMAKE_CURRENT_LIST_DIR}/wine/writing_probe.cpp)
  target_compile_options(${target} PRIVATE ${VELMARIN_WARNINGS})
  target_compile_definitions(${target} PRIVATE PROBE_WRITES=${writes})
  target_link_libraries(${target} PRIVATE velmarin_plugin_headers velmarin_host_imports)
  target_link_options(${target} PRIVATE -static -static-libgcc -static-libstdc++)
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME writing-probe-${name} SUFFIX ".asi")
  add_test(NAME e2e.nothing-written.${name}
           COMMAND ${e2e}/runner-verdict.sh 1 "${pattern}" ${VELMARIN_WINE64} ${prefix_state} ${runner} --quiet
                   --plugin $<TARGET_FILE:${target}> ${CMAKE_CURRENT_LIST_DIR}/wine/settings-file.scn)
  set_tests_properties(e2e.nothing-written.${name} PROPERTIES FIXTURES_REQUIRED wine)
endfunction()
writing_probe(new-file 1 "the plug-in left left-behind.txt in the game folder")
writing_probe(settings-changed 2 "the plug-in changed or removed the settings file")
