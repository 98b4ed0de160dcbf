# The figure face, fetched by scripts/setup into ${PELLORIN_DEPS_DIR}/fonts (never
# committed). pellorin_add_font_resource(<target>) puts it into <target>'s resources as
# :/fonts/IBMPlexMono-Regular.ttf or :/fonts/IBMPlexMono-Regular.woff2 (the TTF when both
# exist) and defines PELLORIN_DOCK_FONT_RESOURCE to that path on <target>. Without the file
# it does neither, and the program uses the system monospaced face. The glob is checked
# again at every build, so a face fetched after configuring is picked up.

function(pellorin_add_font_resource target)
    set(fonts_dir "${PELLORIN_DEPS_DIR}/fonts")
    file(GLOB ttf CONFIGURE_DEPENDS "${fonts_dir}/IBMPlexMono-Regular.ttf")
    file(GLOB woff2 CONFIGURE_DEPENDS "${fonts_dir}/IBMPlexMono-Regular.woff2")
    set(font "")
    if(ttf)
        set(font "${ttf}")
    elseif(woff2)
        set(font "${woff2}")
    endif()
    if(NOT font)
        message(STATUS "IBM Plex Mono not found in ${fonts_dir}: using the system monospaced face")
        return()
    endif()
    get_filename_component(font_name "${font}" NAME)
    qt_add_resources(${target} pellorin_fonts
        PREFIX "/fonts"
        BASE "${fonts_dir}"
        FILES "${font}")
    target_compile_definitions(${target} PUBLIC PELLORIN_DOCK_FONT_RESOURCE=":/fonts/${font_name}")
endfunction()
