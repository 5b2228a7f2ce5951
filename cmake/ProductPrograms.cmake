# Size of the shipped Windows programs (installer.exe, Sorlith.exe).
#
# A downloaded installer is judged by its size and by how fast its first page appears, so the
# Windows builds compile for size. The options apply to every library of the Windows presets, not
# to the two programs alone: the programs are mostly those libraries, and the win64 programs the
# Wine tests run (probes, packtool) then carry the same code as the shipped i686 ones. The host
# build keeps its own flags; the benchmarks measure it.
#
# -ffunction-sections alone frees nothing here: the one .eh_frame section of each object refers
# to every function in it, so the linker's garbage collection keeps them all. Link-time
# optimisation is what drops the unused code; the sections and --gc-sections still drop unused
# data (the interface ids of libuuid, one section each).
if(WIN32 AND CMAKE_BUILD_TYPE STREQUAL "Release")
  include(CheckIPOSupported)
  check_ipo_supported(RESULT kit_ipo_supported OUTPUT kit_ipo_output LANGUAGES CXX)
  if(kit_ipo_supported)
    set(CMAKE_INTERPROCEDURAL_OPTIMIZATION ON)
    # One partition: mingw-w64's GCC 12 stops with an internal compiler error (binds_to_current_def_p)
    # when the link is split into several. -Os again, since the link line carries the build
    # type's -O3.
    add_link_options(-flto-partition=one -Os)
  else()
    message(WARNING "No link-time optimisation for the Windows programs; they come out larger: ${kit_ipo_output}")
  endif()
  # After the build type's -O3, so this one wins. No run-time type information: its names and
  # descriptors (one for every class with virtual functions and every lambda kept in a
  # std::function) cost about 11 KB, and nothing needs them; a peer's other faces are asked for
  # through IControlPeer. Exceptions still carry the type information they need.
  add_compile_options(-Os -ffunction-sections -fdata-sections -fno-rtti)
endif()

# The link of a shipped program: unused sections dropped, symbols stripped (the Windows presets
# strip every Release program already; said here too so the product does not depend on it), and
# three objects that have to be the program's own to take the place of the C++ library's: the
# quiet terminate handler (platform/win32/QuietTerminate.cpp), the few string functions of the
# library's exception classes (platform/win32/ExceptionTextStrings.cpp) and the library's
# throwing helpers that the containers call (platform/win32/LibraryThrows.cpp).
function(kit_product_program target)
  if(WIN32)
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/platform/win32/QuietTerminate.cpp
                                     ${PROJECT_SOURCE_DIR}/platform/win32/ExceptionTextStrings.cpp
                                     ${PROJECT_SOURCE_DIR}/platform/win32/LibraryThrows.cpp)
    target_link_options(${target} PRIVATE -Wl,--gc-sections $<$<CONFIG:Release>:-s>)
  endif()
endfunction()
