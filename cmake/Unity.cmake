# Unity builds: each library and test program, and the gallery, compiles its sources in
# batches, one compiler run per batch. A batch parses the shared headers, and compiles the
# inline functions and templates its files share, once instead of once per file. Test programs
# take batches of sixteen (against eight: a quarter less processor time for their objects),
# everything else batches of eight. Names local to a file (in an anonymous namespace, or static)
# must therefore differ from every other file's of the same target, and a test fixture in an
# anonymous namespace keeps its tests in that namespace too (GCC warns about a class outside it
# deriving from one inside). A clash shows as a compile error in the unity build. The files
# listed below still clash with a neighbour and compile on their own. -DPELLORIN_UNITY=OFF
# builds every file on its own.
option(PELLORIN_UNITY "Compile each library, test program and the gallery in batches of files" ON)

set(PELLORIN_UNITY_SKIP
    src/app/StatusMenu.cpp
    src/features/clipboard/ClipRow.cpp
    src/features/clock/ClockFlyoutFrame.cpp
    src/features/clock/ClockHero.cpp
    src/features/clock/ClockWidget.cpp
    src/features/clock/WorldClockWidget.cpp
    src/features/focus/TaskCallout.cpp
    src/features/focus/TaskListFlyout.cpp
    src/features/habits/ActivityYear.cpp
    src/features/habits/HabitsFlyout.cpp
    src/features/hydration/HydrationCallout.cpp
    src/features/hydration/HydrationFlyout.cpp
    src/features/hydration/HydrationHistoryPane.cpp
    src/features/hydration/HydrationWidget.cpp
    src/features/money/AssetsBar.cpp
    src/features/money/AssetsFlyout.cpp
    src/features/money/AssetsWidget.cpp
    src/features/notes/NotesWidget.cpp
    src/features/privacy/PrivacySwitch.cpp
    src/features/status/BatteryFactRow.cpp
    src/features/status/BatteryHistory.cpp
    src/features/status/SystemWidget.cpp
    src/features/stickies/StickySheet.cpp
    src/features/stickies/StickyWidget.cpp
    src/platform/CalendarApp.cpp
    src/platform/CalendarFiles.cpp
    src/platform/DesktopNotifications.cpp
    src/platform/LinuxPowerSources.cpp
    src/platform/SingleInstance.cpp
    src/store/AppStoreTasks.cpp
)

# pellorin_unity(<target> [<files per batch>]), eight files per batch by default.
function(pellorin_unity target)
    if(NOT PELLORIN_UNITY)
        return()
    endif()
    set(batch 8)
    if(ARGC GREATER 1)
        set(batch ${ARGV1})
    endif()
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${batch})
    list(TRANSFORM PELLORIN_UNITY_SKIP PREPEND "${PROJECT_SOURCE_DIR}/" OUTPUT_VARIABLE skipped)
    set_source_files_properties(${skipped} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()
