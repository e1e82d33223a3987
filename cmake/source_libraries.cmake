# libxmp and zlib built from source, pinned to releases, for the editions that cannot use
# Debian's libraries (the browser's, the Windows one): static, only what the viewer links.
# A build without network points FETCHCONTENT_SOURCE_DIR_LIBXMP and FETCHCONTENT_SOURCE_DIR_ZLIB
# at local trees of the same releases (../shared/vendor holds them).
include(FetchContent)
FetchContent_Declare(libxmp
  GIT_REPOSITORY https://github.com/libxmp/libxmp.git
  GIT_TAG bed660f8e530d399c38f27a5a7732f4e79740585)   # libxmp 4.6.3
FetchContent_Declare(zlib
  GIT_REPOSITORY https://github.com/madler/zlib.git
  GIT_TAG 51b7f2abdade71cd9bb0e7a373ef2610ec6f9daf)   # zlib 1.3.1

set(BUILD_SHARED OFF CACHE BOOL "" FORCE)
set(BUILD_STATIC ON CACHE BOOL "" FORCE)
set(LIBXMP_DOCS OFF CACHE BOOL "" FORCE)
set(LIBXMP_DISABLE_PROWIZARD ON CACHE BOOL "" FORCE)   # the issue's tunes are plain MODs
set(LIBXMP_DISABLE_DEPACKERS ON CACHE BOOL "" FORCE)
set(ZLIB_BUILD_EXAMPLES OFF CACHE BOOL "" FORCE)
foreach(library libxmp zlib)
  FetchContent_GetProperties(${library})
  if(NOT ${library}_POPULATED)
    FetchContent_Populate(${library})
    # Only what the viewer links is built: no examples, tests or shared libraries.
    add_subdirectory(${${library}_SOURCE_DIR} ${${library}_BINARY_DIR} EXCLUDE_FROM_ALL)
  endif()
endforeach()
# zlib's build names its headers for its own folder only.
target_include_directories(zlibstatic INTERFACE ${zlib_SOURCE_DIR} ${zlib_BINARY_DIR})
add_library(ZLIB::ZLIB ALIAS zlibstatic)
