# SPDX-License-Identifier: GPL-2.0-or-later
# The build of VORLAN_CORE_ONLY: Vorlan with no system library beyond the C++ runtime, with the
# tests that need nothing more. That is what a machine whose SDL, FluidSynth or libpng cannot be
# had still checks: the image and sound libraries (read, written, and packed by vorlan-lib at
# build time), the demo files' reader and writer, the form's stored description, the score and
# settings files, the filled picture's rows, the file writes, and the game itself, played
# headless: its rules and its demos. scripts/cross-test builds it
# for s390x, Debian's one big-endian architecture, and runs the tests under qemu-user.
#
# The build-time programs (vorlan-helpgen, vorlan-lib) are the build's own: in a cross build
# CMake runs them through CMAKE_CROSSCOMPILING_EMULATOR.

# The platform without SDL (platform/core): the files, folders and processes of POSIX, and a
# window, a sound output and a text renderer that show and play nothing. On it the whole game
# builds as everywhere (the program plays its demos headless), with no music engine and no PNG
# writer (pack/).
add_subdirectory(platform)
add_subdirectory(framework)
add_subdirectory(assets)
add_subdirectory(pack)
add_subdirectory(game)
# The help texts (dist/ stops after them in this build), the library tool and the data it packs,
# and the writer of the form's stored description: all that a cross build of the whole game
# runs at build time (VORLAN_HOST_TOOLS).
add_subdirectory(dist)
add_subdirectory(tools)
add_subdirectory(data)

# The score and settings files written here and read on another machine, and the other way
# round (scripts/cross-test): built with the tests, or by name where they are not built.
add_executable(format_exchange ${CMAKE_SOURCE_DIR}/tests/score/format_exchange.cpp)
target_link_libraries(format_exchange PRIVATE vorlan_startup)
vorlan_target_warnings(format_exchange)
if(NOT BUILD_TESTING)
    set_target_properties(format_exchange PROPERTIES EXCLUDE_FROM_ALL ON)
endif()

if(NOT BUILD_TESTING)
    return()
endif()
# GoogleTest from Debian's source package (googletest) where no build for this architecture is
# installed: a cross build has only the source.
find_package(GTest QUIET)
if(NOT GTest_FOUND)
    set(VORLAN_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's source")
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(${VORLAN_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
    # Its own CMake names them GTest:: since 1.11.
    foreach(library gtest gtest_main gmock)
        if(NOT TARGET GTest::${library})
            add_library(GTest::${library} ALIAS ${library})
        endif()
    endforeach()
endif()
include(GoogleTest)

# One program per area, as tests/CMakeLists.txt makes them, of the files that need nothing more.
function(vorlan_core_tests area)
    cmake_parse_arguments(PARSE_ARGV 1 core "" "" "FILES;LINK")
    list(TRANSFORM core_FILES PREPEND ${CMAKE_SOURCE_DIR}/tests/${area}/)
    add_executable(test_${area} ${core_FILES})
    target_link_libraries(test_${area} PRIVATE ${core_LINK} GTest::gtest GTest::gtest_main
                          GTest::gmock)
    target_include_directories(test_${area} PRIVATE ${CMAKE_SOURCE_DIR}/tests
                               ${CMAKE_SOURCE_DIR}/tests/${area})
    target_compile_definitions(test_${area} PRIVATE VORLAN_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                               VORLAN_BINARY_DIR="${CMAKE_BINARY_DIR}")
    vorlan_target_warnings(test_${area})
    gtest_discover_tests(test_${area} DISCOVERY_TIMEOUT 120 PROPERTIES LABELS ${area})
endfunction()

file(GLOB VORLAN_CORE_ASSET_TESTS RELATIVE ${CMAKE_SOURCE_DIR}/tests/assets CONFIGURE_DEPENDS
     ${CMAKE_SOURCE_DIR}/tests/assets/*.cpp)
vorlan_core_tests(assets FILES ${VORLAN_CORE_ASSET_TESTS} LINK vorlan_assets)
vorlan_core_tests(platform FILES filled_picture.cpp filled_picture_rows.cpp picture_fit.cpp
                  file_replace.cpp pcm_convert.cpp LINK vorlan_platform)
file(GLOB VORLAN_CORE_DATA_TESTS RELATIVE ${CMAKE_SOURCE_DIR}/tests/data CONFIGURE_DEPENDS
     ${CMAKE_SOURCE_DIR}/tests/data/*.cpp)
vorlan_core_tests(data FILES ${VORLAN_CORE_DATA_TESTS} LINK vorlan_assets)
add_dependencies(test_data vorlan_data)

# The tests that start vorlan-lib and vorlan-score do it through a shell: in a cross build a
# little script stands for each, starting it under the emulator (cmake/ProgramCommand.cmake).
vorlan_program_command(VORLAN_CORE_LIB_TOOL vorlan-lib)
vorlan_program_command(VORLAN_CORE_SCORE_TOOL vorlan-score)

vorlan_core_tests(tools FILES vorlan_lib_tool.cpp LINK vorlan_assets)
target_include_directories(test_tools PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_compile_definitions(test_tools PRIVATE VORLAN_LIB_TOOL="${VORLAN_CORE_LIB_TOOL}")
add_dependencies(test_tools vorlan-lib)
vorlan_core_tests(score FILES score_file.cpp LINK vorlan_scorefile)
target_compile_definitions(test_score PRIVATE VORLAN_SCORE_TOOL="${VORLAN_CORE_SCORE_TOOL}")
add_dependencies(test_score vorlan-score)
# The settings file and its text, of the installed game's start.
vorlan_core_tests(install FILES settings_file.cpp LINK vorlan_startup vorlan_build_info)
set(exchange ${CMAKE_BINARY_DIR}/tests/score/exchange)
add_test(NAME format_exchange_write COMMAND format_exchange write ${exchange} 2147483647 1x16384 0 37)
add_test(NAME format_exchange_read COMMAND format_exchange read ${exchange} 2147483647 1x16384 0 37)
set_tests_properties(format_exchange_write PROPERTIES LABELS score FIXTURES_SETUP exchange)
set_tests_properties(format_exchange_read PROPERTIES LABELS score FIXTURES_REQUIRED exchange)

# The game itself on the platform without a display: the framework's loop and components, the
# display's pages, the game's rules and start, the shipped demos played through the program, and
# the fuzz corpora replayed, the whole game's too. What needs SDL's own drivers, pads, the
# synthesizer or a PNG reader stays with the builds that have them.
vorlan_core_tests(framework FILES streams.cpp demo_format.cpp demo_session.cpp components.cpp
                  app_description.cpp app_input.cpp app_loop.cpp LINK vorlan_framework)
vorlan_core_tests(pack_display FILES display_draw.cpp display_fade.cpp display_pixels.cpp
                  display_text_apart.cpp display_window.cpp LINK vorlan_pack_display)
vorlan_core_tests(game FILES game_frame.cpp game_start.cpp game_faults.cpp player_hooks.cpp
                  rules_round.cpp rules_shot.cpp score_full_disk.cpp volume_keys.cpp
                  LINK vorlan_game)
add_dependencies(test_game vorlan_form)
add_subdirectory(${CMAKE_SOURCE_DIR}/tests/support ${CMAKE_BINARY_DIR}/tests/support)
add_subdirectory(${CMAKE_SOURCE_DIR}/tests/fuzz ${CMAKE_BINARY_DIR}/tests/fuzz)
add_subdirectory(${CMAKE_SOURCE_DIR}/tests/demos ${CMAKE_BINARY_DIR}/tests/demos)
