# Compile settings shared by every target of our own (not the dependencies).
function(velmora_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(VELMORA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  # ANSI Win32 throughout: the program's texts, settings and file names are char.
  target_compile_definitions(${target} PRIVATE
    NOMINMAX _WIN32_WINNT=0x0601 WINVER=0x0601 STRICT)
endfunction()

# A folder's sources, picked up by name so that adding a file needs no edit here.
function(velmora_sources out)
  file(GLOB _src CONFIGURE_DEPENDS
    "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.c")
  set(${out} ${_src} PARENT_SCOPE)
endfunction()
