# The scenarios every runner plays: the demo drive and its like under scenarios/, and
# each test folder's scenarios/.
#
#   velmarin_scenario_files(OUT)  sets OUT to their full paths
function(velmarin_scenario_files out)
  file(GLOB files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/scenarios/*.scn
       ${PROJECT_SOURCE_DIR}/tests/*/scenarios/*.scn)
  set(${out} ${files} PARENT_SCOPE)
endfunction()
