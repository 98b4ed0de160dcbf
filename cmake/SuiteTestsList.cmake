# Run after a test program's build (see SuiteTests.cmake): writes CTEST_FILE with one test per
# suite of TEST_EXECUTABLE, run in TEST_WORKING_DIR, leaving out the tests that the gtest filter TEST_EXCEPT names.

set(filter "*")
if(TEST_EXCEPT)
    set(filter "*-${TEST_EXCEPT}")
endif()
execute_process(COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests "--gtest_filter=${filter}"
    TIMEOUT 60 OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "Listing the tests of ${TEST_EXECUTABLE} failed (${result}):\n${listing}\n${errors}")
endif()

# The listing names a suite at the start of a line ("Suite." or "Prefix/Suite.  # TypeParam = int"),
# and its cases indented below it.
string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
foreach(line IN LISTS lines)
    if(line MATCHES "^([^ #][^ ]*)\\.")
        list(APPEND suites "${CMAKE_MATCH_1}")
    endif()
endforeach()

set(content "")
foreach(suite IN LISTS suites)
    set(suite_filter "${suite}.*")
    if(TEST_EXCEPT)
        string(APPEND suite_filter "-${TEST_EXCEPT}")
    endif()
    string(APPEND content
        "add_test([=[${suite}.*]=] [=[${TEST_EXECUTABLE}]=] [=[--gtest_filter=${suite_filter}]=])\n"
        "set_tests_properties([=[${suite}.*]=] PROPERTIES WORKING_DIRECTORY [=[${TEST_WORKING_DIR}]=]\n"
        "    ENVIRONMENT [=[QT_QPA_PLATFORM=offscreen]=]\n"
        "    SKIP_REGULAR_EXPRESSION [=[pellorin-test: every test was skipped]=])\n")
endforeach()
file(WRITE "${CTEST_FILE}" "${content}")
