# SPDX-License-Identifier: GPL-2.0-or-later
# What a test script starts for one of the build's programs: the program itself, or in a cross
# build a little script that starts it under the emulator (CMAKE_CROSSCOMPILING_EMULATOR), as
# ctest does for the programs it starts itself.
function(vorlan_program_command variable target)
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
