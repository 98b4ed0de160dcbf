# Unity builds: each library and test program compiles its sources in batches of eight, one
# compiler run per batch, which parses the shared headers once per batch instead of once per
# file. Files whose file-local helpers clash with another file's of the same target (the same
# name in an anonymous namespace, overloads that become ambiguous) are listed below and
# compiled on their own; a new clash shows as a compile error in the unity build, and its
# file joins the list. -DPELLORIN_UNITY=OFF builds every file on its own.
option(PELLORIN_UNITY "Compile each library and test program in batches of files" ON)

set(PELLORIN_UNITY_SKIP
    src/app/StatusMenu.cpp
    src/platform/SingleInstance.cpp
    src/store/AppStoreTasks.cpp
    tests/app/DockEndToEndTest.cpp
    tests/app/FocusEndToEndTest.cpp
    tests/dock/BackdropMonitorTest.cpp
    tests/dock/CardStackGeometryTest.cpp
    tests/dock/PanelWindowTest.cpp
    tests/dock/RightClickTest.cpp
    tests/settings/SettingsHandleTest.cpp
    tests/store/FileStatePersistenceTest.cpp
    tests/store/StateFixturesTest.cpp
    tests/store/model/AppearanceSettingsTest.cpp
)

function(pellorin_unity target)
    if(NOT PELLORIN_UNITY)
        return()
    endif()
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    list(TRANSFORM PELLORIN_UNITY_SKIP PREPEND "${PROJECT_SOURCE_DIR}/" OUTPUT_VARIABLE skipped)
    set_source_files_properties(${skipped} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()
