# Unity builds: each library and test program, the gallery and the panel demo compile their
# sources in batches of sixteen, one compiler run per batch. A batch parses the shared headers,
# and compiles the inline functions and templates its files share, once instead of once per
# file: against batches of eight, a fifth less processor time for the libraries' objects and a
# quarter less for the test programs'. Names local to a file (in an anonymous namespace, or
# static) must therefore differ from every other file's of the same target, and a test fixture
# in an anonymous namespace keeps its tests in that namespace too (GCC warns about a class outside
# it deriving from one inside). A clash shows as a compile error in the unity build. The files
# listed below compile on their own. -DPELLORIN_UNITY=OFF builds every file on its own.
option(PELLORIN_UNITY "Compile each library, test program and the gallery in batches of files" ON)

# The fields of its parsed file (a class of its header) have types local to the file, which GCC
# warns about in a batch.
set(PELLORIN_UNITY_SKIP
    src/platform/CalendarFiles.cpp
)

function(pellorin_unity target)
    if(NOT PELLORIN_UNITY)
        return()
    endif()
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
    list(TRANSFORM PELLORIN_UNITY_SKIP PREPEND "${PROJECT_SOURCE_DIR}/" OUTPUT_VARIABLE skipped)
    set_source_files_properties(${skipped} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()
