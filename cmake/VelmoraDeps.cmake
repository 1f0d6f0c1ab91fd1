# The libraries Velmora links, cross-built by tools/build-deps, and zlib from
# Debian's libz-mingw-w64-dev.
set(_deps "${VELMORA_DEPS_PREFIX}")
foreach(lib jpeg tiff tinyxml)
  if(NOT EXISTS "${_deps}/lib/lib${lib}.a")
    message(FATAL_ERROR "lib${lib}.a is missing in ${_deps}/lib: run tools/setup first")
  endif()
endforeach()

find_library(VELMORA_ZLIB NAMES libz.a z REQUIRED)

add_library(dep_zlib STATIC IMPORTED GLOBAL)
set_target_properties(dep_zlib PROPERTIES IMPORTED_LOCATION "${VELMORA_ZLIB}")

add_library(dep_jpeg STATIC IMPORTED GLOBAL)
set_target_properties(dep_jpeg PROPERTIES
  IMPORTED_LOCATION "${_deps}/lib/libjpeg.a"
  INTERFACE_INCLUDE_DIRECTORIES "${_deps}/include")

add_library(dep_tiff STATIC IMPORTED GLOBAL)
set_target_properties(dep_tiff PROPERTIES
  IMPORTED_LOCATION "${_deps}/lib/libtiff.a"
  INTERFACE_INCLUDE_DIRECTORIES "${_deps}/include"
  INTERFACE_LINK_LIBRARIES "dep_jpeg;dep_zlib")

add_library(dep_tinyxml STATIC IMPORTED GLOBAL)
set_target_properties(dep_tinyxml PROPERTIES
  IMPORTED_LOCATION "${_deps}/lib/libtinyxml.a"
  INTERFACE_INCLUDE_DIRECTORIES "${_deps}/include"
  INTERFACE_COMPILE_DEFINITIONS "TIXML_USE_STL")
