# moc follows a header's includes to learn the macros they define. CMake hands it the compiler's
# own include folders as well, so for each header it also reads the standard library and the
# system headers behind every Qt header: about two thirds of its time, for the same output
# (what moc needs is in the Qt headers and ours; the compiler's predefined macros reach it
# through CMake's predefs file). A small launcher runs moc without those folders.
#   pellorin_lean_moc()  at the end of the top CMakeLists.txt: every target that runs moc uses it
get_target_property(PELLORIN_MOC_EXECUTABLE Qt6::moc IMPORTED_LOCATION)
set(PELLORIN_MOC_DROPPED "")
foreach(folder IN LISTS CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES)
    if(PELLORIN_MOC_DROPPED)
        string(APPEND PELLORIN_MOC_DROPPED "|")
    endif()
    string(APPEND PELLORIN_MOC_DROPPED "\"-I${folder}\"")
endforeach()
set(PELLORIN_MOC_LAUNCHER "${CMAKE_BINARY_DIR}/moc-launcher.sh")
configure_file("${CMAKE_CURRENT_LIST_DIR}/moc-launcher.sh.in" "${PELLORIN_MOC_LAUNCHER}" @ONLY
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

function(pellorin_lean_moc_in directory)
    get_property(targets DIRECTORY "${directory}" PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        get_target_property(automoc ${target} AUTOMOC)
        if(automoc)
            set_target_properties(${target} PROPERTIES AUTOMOC_EXECUTABLE "${PELLORIN_MOC_LAUNCHER}")
        endif()
    endforeach()
    get_property(subdirectories DIRECTORY "${directory}" PROPERTY SUBDIRECTORIES)
    foreach(subdirectory IN LISTS subdirectories)
        pellorin_lean_moc_in("${subdirectory}")
    endforeach()
endfunction()

function(pellorin_lean_moc)
    if(PELLORIN_MOC_EXECUTABLE AND PELLORIN_MOC_DROPPED)
        pellorin_lean_moc_in("${PROJECT_SOURCE_DIR}")
    endif()
endfunction()
