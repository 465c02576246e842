# The one rule for platform files, used by every CMakeLists.txt that gathers sources:
# a file named *_linux.cpp, *_windows.cpp or *_web.cpp is built only for its platform,
# a file named *_posix.cpp for every platform but Windows (Linux and WebAssembly, whose
# C library and file system are POSIX-like), every other file everywhere.
#
#   velmarin_platform_sources(OUT DIR...)  sets OUT to the .cpp files directly in each DIR
#                                           (relative to the calling folder) for this build
function(velmarin_platform_sources out)
  set(files)
  foreach(dir IN LISTS ARGN)
    cmake_path(ABSOLUTE_PATH dir BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE OUTPUT_VARIABLE folder)
    string(REGEX REPLACE "/$" "" folder "${folder}") # "." normalizes with a trailing "/"
    file(GLOB found CONFIGURE_DEPENDS ${folder}/*.cpp)
    list(APPEND files ${found})
  endforeach()
  if(WIN32)
    set(this_platform windows)
  elseif(EMSCRIPTEN)
    set(this_platform web)
  else()
    set(this_platform linux)
  endif()
  foreach(platform IN ITEMS linux windows web)
    if(NOT platform STREQUAL this_platform)
      list(FILTER files EXCLUDE REGEX "_${platform}\\.cpp$")
    endif()
  endforeach()
  if(this_platform STREQUAL "windows")
    list(FILTER files EXCLUDE REGEX "_posix\\.cpp$")
  endif()
  list(SORT files)
  set(${out} ${files} PARENT_SCOPE)
endfunction()
