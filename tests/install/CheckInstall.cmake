# Installs the build in BUILD into a fresh PREFIX, as a user does with `cmake --install`, and
# checks that a desktop finds the program there: the program, its menu entry (as the
# desktop's own checker reads it, naming the program and its icon), the application icon in
# the hicolor theme and the tray's symbolic icon.
#   cmake -DBUILD=<build folder> -DPREFIX=<empty folder> -DSOURCE=<checkout> -P CheckInstall.cmake
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${PREFIX}"
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed (${result}):\n${output}")
endif()

set(entry "${PREFIX}/share/applications/app.pellorin.Pellorin.desktop")
set(icon "${PREFIX}/share/icons/hicolor/scalable/apps/pellorin.svg")
foreach(path "${PREFIX}/bin/pellorin" "${entry}" "${icon}"
        "${PREFIX}/share/icons/hicolor/symbolic/apps/pellorin-tray-symbolic.svg")
    if(NOT EXISTS "${path}")
        message(FATAL_ERROR "not installed: ${path}")
    endif()
endforeach()

find_program(VALIDATE desktop-file-validate)
if(NOT VALIDATE)
    message(FATAL_ERROR "desktop-file-validate is missing (scripts/setup installs desktop-file-utils)")
endif()
execute_process(COMMAND "${VALIDATE}" "${entry}" RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0 OR NOT output STREQUAL "")
    message(FATAL_ERROR "desktop-file-validate ${entry} (${result}):\n${output}")
endif()

file(STRINGS "${entry}" lines)
foreach(wanted "Exec=pellorin" "Icon=pellorin")
    if(NOT wanted IN_LIST lines)
        message(FATAL_ERROR "the menu entry lacks ${wanted}")
    endif()
endforeach()
execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${SOURCE}/resources/AppIcon.svg" "${icon}"
    RESULT_VARIABLE different)
if(different)
    message(FATAL_ERROR "${icon} is not resources/AppIcon.svg")
endif()
file(REMOVE_RECURSE "${PREFIX}")
