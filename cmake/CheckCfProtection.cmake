# SPDX-License-Identifier: GPL-2.0-or-later
# Run after the programs are linked, in a build compiled with -fcf-protection on x86: every
# object file linked into them and every member of the static libraries they are linked with
# must carry the marks FEATURES asks for (IBT, SHSTK or both) in its .note.gnu.property. The
# linker gives a program a mark only when every object linked in has it, so one object without
# it (compiled without the flags, assembled, or data made into an object by other means) takes
# it off the whole program; and where the C library's start files carry none, as Debian's do,
# the program itself shows nothing of that loss. The objects missing a mark are named, and the
# build fails.
#
#   cmake -DREADELF=readelf -DINPUTS=file -DBUILD_DIR=dir -DFEATURES="IBT;SHSTK"
#         -P CheckCfProtection.cmake
# INPUTS names the objects and libraries, one a line; they are shown relative to BUILD_DIR.
cmake_minimum_required(VERSION 3.25)
file(STRINGS "${INPUTS}" objects)
list(REMOVE_DUPLICATES objects)
set(missing "")
foreach(object IN LISTS objects)
    execute_process(COMMAND "${READELF}" --notes --wide "${object}"
                    OUTPUT_VARIABLE notes ERROR_VARIABLE error RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "cf-protection: ${READELF} cannot read ${object}: ${error}")
    endif()
    # An archive's notes come member by member, each after a "File: archive(member)" line; a
    # lone object's come without one.
    string(REPLACE ";" "," notes "${notes}")
    string(REPLACE "\n" ";" lines "${notes}")
    set(names "")
    set(marked "")
    set(name "${object}")
    set(marks "")
    foreach(line IN LISTS lines)
        if(line MATCHES "^File: (.*)$")
            if(NOT name STREQUAL object)
                list(APPEND names "${name}")
                list(APPEND marked "${marks}")
            endif()
            set(name "${CMAKE_MATCH_1}")
            set(marks "")
        elseif(line MATCHES "x86 feature: (.*)$")
            string(REPLACE "," "" marks " ${CMAKE_MATCH_1} ")
        endif()
    endforeach()
    list(APPEND names "${name}")
    list(APPEND marked "${marks}")
    foreach(name marks IN ZIP_LISTS names marked)
        set(lacks "")
        foreach(feature IN LISTS FEATURES)
            if(NOT marks MATCHES " ${feature} ")
                list(APPEND lacks ${feature})
            endif()
        endforeach()
        if(lacks)
            file(RELATIVE_PATH shown "${BUILD_DIR}" "${name}")
            list(JOIN lacks " nor " lacks)
            list(APPEND missing "${shown} (no ${lacks})")
        endif()
    endforeach()
endforeach()
if(missing)
    list(JOIN missing "\n  " missing)
    message(FATAL_ERROR "cf-protection: compiled with -fcf-protection, but these objects lack "
                        "its mark, and so the programs they are linked into lack it too:\n  ${missing}")
endif()
list(LENGTH objects count)
list(JOIN FEATURES " and " features)
message(STATUS "cf-protection: the ${count} objects and libraries linked carry ${features}")
