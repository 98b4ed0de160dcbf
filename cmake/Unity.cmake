# Unity builds: each library and test program, and the gallery, compiles its sources in
# batches of eight, one compiler run per batch, which parses the shared headers once per batch
# instead of once per file. Files whose file-local helpers clash with another file's of the
# same target (the same name in an anonymous namespace, overloads that become ambiguous) are
# listed below and compiled on their own; a new clash shows as a compile error in the unity
# build, and its file joins the list. -DPELLORIN_UNITY=OFF builds every file on its own.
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
    tests/app/AssetsEndToEndTest.cpp
    tests/app/CalendarEndToEndTest.cpp
    tests/app/ClipboardEndToEndTest.cpp
    tests/app/ClockEndToEndTest.cpp
    tests/app/DockAltDragEndToEndTest.cpp
    tests/app/DockEndToEndTest.cpp
    tests/app/ExpensesEndToEndTest.cpp
    tests/app/FocusEndToEndTest.cpp
    tests/app/HydrationEndToEndTest.cpp
    tests/app/NotesEndToEndTest.cpp
    tests/app/PrivacyEndToEndTest.cpp
    tests/app/StatusEndToEndTest.cpp
    tests/app/XServerLossEndToEndTest.cpp
    tests/dock/BackdropMonitorTest.cpp
    tests/dock/CardStackGeometryTest.cpp
    tests/dock/PanelWindowTest.cpp
    tests/dock/RightClickTest.cpp
    tests/features/calendar/AgendaTest.cpp
    tests/features/calendar/CalendarCardTest.cpp
    tests/features/calendar/CalendarFilesFlowTest.cpp
    tests/features/calendar/CalendarFlyoutTest.cpp
    tests/features/calendar/CalendarServiceTest.cpp
    tests/features/clock/model/WorldClockSettingsTest.cpp
    tests/features/habits/HabitsViewsTest.cpp
    tests/features/money/AssetsWidgetTest.cpp
    tests/features/money/ExpenseFormatTest.cpp
    tests/features/money/ExpenseMathTest.cpp
    tests/features/status/SystemViewsTest.cpp
    tests/features/status/model/BatteryLogTest.cpp
    tests/features/weather/WeatherFlyoutTest.cpp
    tests/platform/DesktopPictureTest.cpp
    tests/platform/HostStatisticsTest.cpp
    tests/platform/NumberFormatsTest.cpp
    tests/platform/PowerSourcesTest.cpp
    tests/platform/SystemEventsTest.cpp
    tests/settings/SettingsHandleTest.cpp
    tests/store/FileStatePersistenceTest.cpp
    tests/store/LenientRecordsTest.cpp
    tests/store/StateFixturesTest.cpp
    tests/store/model/AppearanceSettingsTest.cpp
    tools/gallery/entries/AssetsEntries.cpp
    tools/gallery/entries/BatteryEntries.cpp
    tools/gallery/entries/ClockEntries.cpp
    tools/gallery/entries/FocusCardEntries.cpp
    tools/gallery/entries/HabitsHydrationEntries.cpp
    tools/gallery/entries/NotesEntries.cpp
    tools/gallery/entries/StatusEntries.cpp
    tools/gallery/entries/StickyEntries.cpp
    tools/gallery/entries/SystemEntries.cpp
    tools/gallery/entries/TaskFlyoutEntries.cpp
)

function(pellorin_unity target)
    if(NOT PELLORIN_UNITY)
        return()
    endif()
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    list(TRANSFORM PELLORIN_UNITY_SKIP PREPEND "${PROJECT_SOURCE_DIR}/" OUTPUT_VARIABLE skipped)
    set_source_files_properties(${skipped} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()
