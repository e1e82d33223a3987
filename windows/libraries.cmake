# The libraries of the Windows edition, all static and built from source in the build folder:
# SDL2 2.26.5 from Debian's source tarball (its hash checked), libxmp and zlib from the same
# trees as the browser edition's, GoogleTest from Debian's sources, and the POSIX calls of the
# file code on Windows. Nothing is fetched from the network.
set(GLIMMER_VENDOR_DIR ${PROJECT_SOURCE_DIR}/../shared/vendor CACHE PATH "The vendored library sources")
include(${PROJECT_SOURCE_DIR}/cmake/source_libraries.cmake)
# The program's icon and version are compiled in as resources (windows/glimmerquays.rc.in).
enable_language(RC)

FetchContent_Declare(sdl2
  URL file://${GLIMMER_VENDOR_DIR}/SDL2-2.26.5+dfsg.tar.gz
  URL_HASH SHA256=b3f2c822151804125d08db94c65852f711c2e5df2145a59da120748dc32eb9c3
  DOWNLOAD_EXTRACT_TIMESTAMP TRUE)
set(SDL_SHARED OFF CACHE BOOL "" FORCE)
set(SDL_STATIC ON CACHE BOOL "" FORCE)
set(SDL_TEST OFF CACHE BOOL "" FORCE)
set(SDL2_DISABLE_SDL2MAIN ON CACHE BOOL "" FORCE)
set(SDL2_DISABLE_INSTALL ON CACHE BOOL "" FORCE)
# The viewer draws into the window's surface and plays one audio stream: no renderer, OpenGL,
# Vulkan, joysticks, haptics, sensors, power or locale queries.
foreach(unused RENDER JOYSTICK HAPTIC HIDAPI SENSOR POWER LOCALE MISC OPENGL OPENGLES VULKAN DIRECTX XINPUT
               RENDER_D3D)
  set(SDL_${unused} OFF CACHE BOOL "" FORCE)
endforeach()
FetchContent_GetProperties(sdl2)
if(NOT sdl2_POPULATED)
  FetchContent_Populate(sdl2)
  add_subdirectory(${sdl2_SOURCE_DIR} ${sdl2_BINARY_DIR} EXCLUDE_FROM_ALL)
endif()

# The POSIX calls of the file, folder and signal code (and the process's standard streams).
add_library(posix_calls STATIC ${CMAKE_CURRENT_LIST_DIR}/posix/posix_calls.cpp)
target_include_directories(posix_calls PUBLIC ${CMAKE_CURRENT_LIST_DIR}/posix)
target_compile_options(posix_calls PRIVATE -Wall -Wextra -Werror)

find_package(Threads REQUIRED)
# Every program stands alone: without the static C++ and thread runtimes it needs
# libwinpthread-1.dll and does not start.
add_link_options(-static)

if(GLIMMER_TESTS)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
endif()
