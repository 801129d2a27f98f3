# SPDX-License-Identifier: GPL-2.0-or-later
# The build of VORLAN_CORE_ONLY: the parts of Vorlan that need no system library beyond the C++
# runtime, with their tests. That is what a machine whose SDL, FluidSynth or libpng cannot be
# had still checks: the image and sound libraries (read, written, and packed by vorlan-lib at
# build time), the demo files' reader and writer, the form's stored description, the score and
# settings files, the filled picture's rows and the file writes. scripts/cross-test builds it
# for s390x, Debian's one big-endian architecture, and runs the tests under qemu-user.
#
# The build-time programs (vorlan-helpgen, vorlan-lib) are the build's own: in a cross build
# CMake runs them through CMAKE_CROSSCOMPILING_EMULATOR.

# The platform without SDL: the files, folders and processes of POSIX and the picture's maths.
add_library(vorlan_platform STATIC
    ${CMAKE_SOURCE_DIR}/platform/ClockChoice.cpp
    ${CMAKE_SOURCE_DIR}/platform/FilledPicture.cpp
    ${CMAKE_SOURCE_DIR}/platform/PictureFit.cpp
    ${CMAKE_SOURCE_DIR}/platform/core/NoDisplay.cpp
    ${CMAKE_SOURCE_DIR}/platform/posix/File.cpp
    ${CMAKE_SOURCE_DIR}/platform/posix/FileNew.cpp
    ${CMAKE_SOURCE_DIR}/platform/posix/FileReplace.cpp
    ${CMAKE_SOURCE_DIR}/platform/posix/Folders.cpp
    ${CMAKE_SOURCE_DIR}/platform/posix/LocalTime.cpp
    ${CMAKE_SOURCE_DIR}/platform/posix/Process.cpp
    ${CMAKE_SOURCE_DIR}/platform/posix/WholeWrite.cpp)
target_include_directories(vorlan_platform PUBLIC ${CMAKE_SOURCE_DIR})
find_package(Threads REQUIRED)
target_link_libraries(vorlan_platform PRIVATE Threads::Threads ${CMAKE_DL_LIBS})
vorlan_target_warnings(vorlan_platform)

# The framework and the libraries as the whole build has them: a static library's objects that
# call into the display or the sound are never linked by the programs here.
add_subdirectory(framework)
add_subdirectory(assets)

add_library(vorlan_scorefile STATIC ${CMAKE_SOURCE_DIR}/game/ScoreFile.cpp)
target_link_libraries(vorlan_scorefile PUBLIC vorlan_framework)
vorlan_target_warnings(vorlan_scorefile)
add_library(vorlan_startup STATIC
    ${CMAKE_SOURCE_DIR}/game/Settings.cpp ${CMAKE_SOURCE_DIR}/game/Places.cpp
    ${CMAKE_SOURCE_DIR}/game/ConfigText.cpp ${CMAKE_SOURCE_DIR}/game/SettingsFile.cpp)
target_link_libraries(vorlan_startup PUBLIC vorlan_scorefile vorlan_framework vorlan_platform)
vorlan_target_warnings(vorlan_startup)

# The help texts (dist/ stops after them in this build), the library tool and the data it packs,
# and the writer of the form's stored description: all that a cross build of the whole game
# runs at build time (VORLAN_HOST_TOOLS).
add_subdirectory(dist)
add_subdirectory(tools/vorlan-lib)
add_subdirectory(tools/vorlan-score)
add_subdirectory(data)
add_library(vorlan_form_description STATIC ${CMAKE_SOURCE_DIR}/game/VorlanDescription.cpp)
target_link_libraries(vorlan_form_description PUBLIC vorlan_framework)
vorlan_target_warnings(vorlan_form_description)
add_subdirectory(tools/vorlan-form)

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
vorlan_core_tests(framework FILES streams.cpp demo_format.cpp LINK vorlan_framework)
vorlan_core_tests(platform FILES filled_picture.cpp filled_picture_rows.cpp picture_fit.cpp
                  file_replace.cpp LINK vorlan_platform)
file(GLOB VORLAN_CORE_DATA_TESTS RELATIVE ${CMAKE_SOURCE_DIR}/tests/data CONFIGURE_DEPENDS
     ${CMAKE_SOURCE_DIR}/tests/data/*.cpp)
vorlan_core_tests(data FILES ${VORLAN_CORE_DATA_TESTS} LINK vorlan_assets)
add_dependencies(test_data vorlan_data)

# The tests that start vorlan-lib and vorlan-score do it through a shell: in a cross build a
# little script stands for each, starting it under the emulator.
function(vorlan_core_tool variable target)
    if(CMAKE_CROSSCOMPILING_EMULATOR)
        list(JOIN CMAKE_CROSSCOMPILING_EMULATOR "' '" emulator)
        set(script ${CMAKE_BINARY_DIR}/emulated/${target})
        file(GENERATE OUTPUT ${script}
             CONTENT "#!/bin/sh\nexec '${emulator}' '$<TARGET_FILE:${target}>' \"$@\"\n"
             FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                              WORLD_READ WORLD_EXECUTE)
        set(${variable} ${script} PARENT_SCOPE)
    else()
        set(${variable} $<TARGET_FILE:${target}> PARENT_SCOPE)
    endif()
endfunction()
vorlan_core_tool(VORLAN_CORE_LIB_TOOL vorlan-lib)
vorlan_core_tool(VORLAN_CORE_SCORE_TOOL vorlan-score)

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

# The readers of outside bytes replayed over their fuzz corpora, as tests/fuzz does it (the MIDI
# reader is plain C++ too).
add_library(vorlan_fuzz_midi STATIC ${CMAKE_SOURCE_DIR}/pack/audio/MidiSequence.cpp)
target_include_directories(vorlan_fuzz_midi PUBLIC ${CMAKE_SOURCE_DIR})
vorlan_target_warnings(vorlan_fuzz_midi)
set(VORLAN_CORE_FUZZ_images vorlan_assets)
set(VORLAN_CORE_FUZZ_sounds vorlan_assets)
set(VORLAN_CORE_FUZZ_score vorlan_scorefile)
set(VORLAN_CORE_FUZZ_midi vorlan_fuzz_midi)
set(VORLAN_CORE_FUZZ_demo vorlan_framework)
set(VORLAN_CORE_FUZZ_settings vorlan_startup)
set(fuzz ${CMAKE_SOURCE_DIR}/tests/fuzz)
foreach(name images sounds score midi demo settings)
    add_executable(fuzz_${name} ${fuzz}/${name}_fuzz.cpp ${fuzz}/replay_main.cpp
                                ${CMAKE_SOURCE_DIR}/tests/assets/allocation_guard.cpp)
    target_link_libraries(fuzz_${name} PRIVATE ${VORLAN_CORE_FUZZ_${name}})
    target_include_directories(fuzz_${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    vorlan_target_warnings(fuzz_${name})
    set(folders ${fuzz}/corpus/${name})
    file(GLOB found CONFIGURE_DEPENDS ${fuzz}/regressions/${name}/*)
    if(found)
        list(APPEND folders ${fuzz}/regressions/${name})
    endif()
    add_test(NAME fuzz_replay_${name} COMMAND fuzz_${name} ${folders})
    set_tests_properties(fuzz_replay_${name} PROPERTIES LABELS fuzz TIMEOUT 300)
endforeach()
