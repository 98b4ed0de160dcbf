# Precompiled headers: the Qt and standard headers nearly every file includes, compiled once
# per target. pellorin_precompile(<target> CORE) takes the Qt Core set (libraries without
# widgets); pellorin_precompile(<target>) the Widgets set.
function(pellorin_precompile target)
    cmake_parse_arguments(ARG "CORE" "" "" ${ARGN})
    set(core <algorithm> <cmath> <cstdint> <functional> <memory> <optional> <string> <utility>
        <vector> <QByteArray> <QDateTime> <QHash> <QList> <QObject> <QString> <QTimeZone>)
    if(ARG_CORE)
        target_precompile_headers(${target} PRIVATE ${core})
    else()
        target_precompile_headers(${target} PRIVATE ${core} <QColor> <QEvent> <QFont> <QPainter>
            <QPainterPath> <QWidget>)
    endif()
endfunction()
