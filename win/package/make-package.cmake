# cmake -DPLUGIN=FILE -DCHECKER=FILE -DSOURCE=DIR -DEXTRAS=DIR -DVERSION=V -DOUT=DIR -DPYTHON=EXE
#       -DWRITE_ZIP=write-zip.py -P make-package.cmake
#
# Makes OUT/Velmarin-V.zip: the plug-in as built (the very file the Wine suite
# tests), the settings checker for players (CHECKER, "Velmarin Settings
# Check.exe", also as the Wine suite tests it), the example settings file and
# the player's guide, both with Windows line ends and the version filled in, the
# controls card and the menu's contact sheet. The files lie at the top of the zip, to be put straight into the game
# folder, in a fixed order, with fixed times and attributes (write-zip.py), so
# that two builds of one commit give the same zip. EXTRAS is the Linux build's
# package-extras folder: the guide with its controls and timings written from
# the plug-in, and the two pictures.
set(name Velmarin-${VERSION})
set(stage ${OUT}/${name})
file(REMOVE_RECURSE ${stage})
file(GLOB old_packages ${OUT}/Velmarin-*.zip)
if(old_packages)
  file(REMOVE ${old_packages})
endif()
file(MAKE_DIRECTORY ${stage})

foreach(extra guide.txt controls-card.png menu-sheet.png)
  if(NOT EXISTS ${EXTRAS}/${extra})
    message(FATAL_ERROR "${EXTRAS}/${extra} is missing: build the default preset's velmarin_package_extras first")
  endif()
endforeach()

file(COPY_FILE ${PLUGIN} ${stage}/Velmarin.asi)
file(COPY_FILE ${CHECKER} "${stage}/Velmarin Settings Check.exe")
configure_file("${SOURCE}/Tovrane Velmarin.ini" "${stage}/Tovrane Velmarin.ini" @ONLY NEWLINE_STYLE CRLF)
configure_file(${EXTRAS}/guide.txt "${stage}/Velmarin Guide.txt" @ONLY NEWLINE_STYLE CRLF)
file(COPY_FILE ${EXTRAS}/controls-card.png "${stage}/Velmarin Controls.png")
file(COPY_FILE ${EXTRAS}/menu-sheet.png "${stage}/Velmarin Menu.png")

execute_process(COMMAND ${PYTHON} ${WRITE_ZIP} ${OUT}/${name}.zip ${stage}
                        Velmarin.asi "Velmarin Settings Check.exe" "Tovrane Velmarin.ini" "Velmarin Guide.txt"
                        "Velmarin Controls.png" "Velmarin Menu.png"
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cannot write ${OUT}/${name}.zip")
endif()
