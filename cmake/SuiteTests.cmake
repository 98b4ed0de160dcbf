# One ctest test per GoogleTest suite: "Suite.*" runs the suite's tests in one process. Each test
# process of the sanitizer build spends most of a second starting and exiting, so a test per
# case pays that a thousand times a pass; a suite's cases share one process instead.
#
# The tests are listed after each build of `target` (as gtest_discover_tests does). EXCEPT, a
# gtest filter without its leading "-", names the tests left to other ctest entries. A failing
# case is named in the suite's output ("[  FAILED  ] Suite.Case"). A suite counts as skipped
# only when every case of it was skipped (the test main then prints "pellorin-test: every test was skipped").

set(PELLORIN_SUITE_TESTS_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/SuiteTestsList.cmake")

function(pellorin_discover_suites target)
    cmake_parse_arguments(ARG "" "EXCEPT" "" ${ARGN})
    set(ctest_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
    set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake")
    add_custom_command(TARGET ${target} POST_BUILD
        BYPRODUCTS "${ctest_file}"
        COMMAND "${CMAKE_COMMAND}" "-DTEST_EXECUTABLE=$<TARGET_FILE:${target}>" "-DTEST_EXCEPT=${ARG_EXCEPT}"
            "-DCTEST_FILE=${ctest_file}"
            "-DTEST_WORKING_DIR=${CMAKE_CURRENT_BINARY_DIR}" -P "${PELLORIN_SUITE_TESTS_SCRIPT}"
        VERBATIM)
    file(WRITE "${include_file}"
        "if(EXISTS \"${ctest_file}\")\n  include(\"${ctest_file}\")\nelse()\n"
        "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\nendif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
