# cmake -DPLUGIN=FILE -DSOURCE=DIR -DVERSION=V -DOUT=DIR -P make-package.cmake
#
# Makes OUT/Velmarin-V.zip: the plug-in as built (the very file the Wine suite
# tests), the example settings file and the player's guide, both with Windows
# line ends and the version filled in. The files lie at the top of the zip, to
# be put straight into the game folder.
set(name Velmarin-${VERSION})
set(stage ${OUT}/${name})
file(REMOVE_RECURSE ${stage})
file(GLOB old_packages ${OUT}/Velmarin-*.zip)
if(old_packages)
  file(REMOVE ${old_packages})
endif()
file(MAKE_DIRECTORY ${stage})

file(COPY_FILE ${PLUGIN} ${stage}/Velmarin.asi)
configure_file("${SOURCE}/Tovrane Velmarin.ini" "${stage}/Tovrane Velmarin.ini" @ONLY NEWLINE_STYLE CRLF)
configure_file("${SOURCE}/Velmarin Guide.txt" "${stage}/Velmarin Guide.txt" @ONLY NEWLINE_STYLE CRLF)

execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${OUT}/${name}.zip --format=zip
                        Velmarin.asi "Tovrane Velmarin.ini" "Velmarin Guide.txt"
                WORKING_DIRECTORY ${stage} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cannot write ${OUT}/${name}.zip")
endif()
