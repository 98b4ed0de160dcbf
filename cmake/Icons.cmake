# The symbol icons and the tray image. pellorin_add_icon_resource(<target>) puts into
# <target>'s resources:
#   :/icons/regular/<name>.svg, :/icons/bold/<name>-bold.svg and :/icons/fill/<name>-fill.svg:
#     exactly the Phosphor files
#     listed in resources/icons.txt, taken from ${PELLORIN_DEPS_DIR}/icons/phosphor where
#     scripts/setup fetches the set (never committed), with the set's licence as
#     :/icons/LICENSE. Without the set the program draws placeholders instead.
#   :/images/MenuBarIcon.svg: our own tray glyph, resources/MenuBarIcon.svg, and
#   :/images/AppIcon.svg: the application's icon, resources/AppIcon.svg.
# A file listed but missing from the set is reported and left out. The presence of each
# listed file is checked again at every build, so a set fetched after configuring is
# picked up. On a static library the resources travel with it into every program that
# links it.

function(pellorin_add_icon_resource target)
    set(resources_dir "${PROJECT_SOURCE_DIR}/resources")
    set(icons_dir "${PELLORIN_DEPS_DIR}/icons/phosphor")

    set(menu_icon "${resources_dir}/MenuBarIcon.svg")
    set_source_files_properties("${menu_icon}" PROPERTIES QT_RESOURCE_ALIAS "MenuBarIcon.svg")
    set(app_icon "${resources_dir}/AppIcon.svg")
    set_source_files_properties("${app_icon}" PROPERTIES QT_RESOURCE_ALIAS "AppIcon.svg")
    qt_add_resources(${target} pellorin_images
        PREFIX "/images"
        FILES "${menu_icon}" "${app_icon}")

    set(list_file "${resources_dir}/icons.txt")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${list_file}")
    file(STRINGS "${list_file}" listed REGEX "^[^#]")
    set(icons "")
    set(missing "")
    foreach(name IN LISTS listed)
        string(STRIP "${name}" name)
        if(name STREQUAL "")
            continue()
        endif()
        file(GLOB found CONFIGURE_DEPENDS "${icons_dir}/${name}")
        if(found)
            list(APPEND icons "${found}")
        else()
            list(APPEND missing "${name}")
        endif()
    endforeach()

    if(NOT icons)
        message(STATUS "Phosphor icons not found in ${icons_dir}: symbols are drawn as placeholders")
        return()
    endif()
    if(missing)
        message(WARNING "Icons listed in ${list_file} but missing from ${icons_dir}: ${missing}")
    endif()
    file(GLOB licence CONFIGURE_DEPENDS "${icons_dir}/LICENSE")
    qt_add_resources(${target} pellorin_icons
        PREFIX "/icons"
        BASE "${icons_dir}"
        FILES ${icons} ${licence})
endfunction()
