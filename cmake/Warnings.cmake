# One place for the warning set every target of ours compiles with (C++ only: a Windows
# program's resources go through windres, which takes none of them).
add_library(corvane_warnings INTERFACE)
set(corvane_warning_flags
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wcast-align
  -Wnon-virtual-dtor -Wold-style-cast -Woverloaded-virtual
  -Wimplicit-fallthrough)
target_compile_options(corvane_warnings INTERFACE "$<$<COMPILE_LANGUAGE:CXX>:${corvane_warning_flags}>")
# GCC 12 reports -Wrestrict inside std::string's own code at -O2 (GCC bug 105329), a false
# alarm on code we do not write.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(corvane_warnings INTERFACE $<$<COMPILE_LANGUAGE:CXX>:-Wno-restrict>)
endif()
if(CORVANE_WERROR)
  target_compile_options(corvane_warnings INTERFACE $<$<COMPILE_LANGUAGE:CXX>:-Werror>)
endif()

# corvane_library(NAME SOURCES...): a static library of one subsystem folder.
function(corvane_library name)
  add_library(${name} STATIC ${ARGN})
  target_include_directories(${name} PUBLIC ${CORVANE_SOURCE_ROOT})
  target_link_libraries(${name} PRIVATE corvane_warnings)
endfunction()
