# Precompiled headers: the Qt and standard headers nearly every file includes. Each set is
# compiled once, by the first target that asks for it, and every later target of the same
# set reuses that file (a precompiled header of the test set is about 250 MB, so one per
# target would fill a disk with a few build folders).
#   pellorin_precompile(<target> CORE)     the Qt Core set (libraries without widgets)
#   pellorin_precompile(<target> WIDGETS)  the Widgets set
#   pellorin_precompile(<target> TEST)     the Widgets set with GoogleTest and QtTest
function(pellorin_precompile target set)
    get_property(producer GLOBAL PROPERTY PELLORIN_PCH_${set})
    if(producer)
        target_precompile_headers(${target} REUSE_FROM ${producer})
        return()
    endif()
    set(core <algorithm> <cmath> <cstdint> <functional> <memory> <optional> <string> <utility>
        <vector> <QByteArray> <QDateTime> <QHash> <QList> <QObject> <QString> <QTimeZone>)
    set(widgets ${core} <QColor> <QEvent> <QFont> <QPainter> <QPainterPath> <QWidget>)
    if(set STREQUAL "CORE")
        target_precompile_headers(${target} PRIVATE ${core})
    elseif(set STREQUAL "WIDGETS")
        target_precompile_headers(${target} PRIVATE ${widgets})
    elseif(set STREQUAL "TEST")
        target_precompile_headers(${target} PRIVATE ${widgets} <gtest/gtest.h> <QSignalSpy> <QTest>
            "${PROJECT_SOURCE_DIR}/tests/support/TestPrelude.h")
    else()
        message(FATAL_ERROR "pellorin_precompile: unknown set ${set}")
    endif()
    set_property(GLOBAL PROPERTY PELLORIN_PCH_${set} ${target})
endfunction()
