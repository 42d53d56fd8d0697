# add_installer_resources(TARGET RC_OUT CONFIG utf8.ini SKIN package.wcg SKIN_TARGET target)
# Makes the resource script of an installer program: CONFIG converted from UTF-8 to GBK with
# iconv as DATA "config.ini", the skin package SKIN as DATA "img.wcg" (made by SKIN_TARGET), the
# drawn icon 104, string 103, the manifest and the version information. Building TARGET makes
# the converted configuration and the icon; RC_OUT names the generated script to compile.
set(INSTALLER_RESOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/../resources)
set(INSTALLER_VERSION 1.0.0.0)

function(add_installer_resources target rc_out)
    cmake_parse_arguments(RES "" "CONFIG;SKIN;SKIN_TARGET" "" ${ARGN})
    set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target})
    set(config ${dir}/config.gbk.ini)
    set(icon ${CMAKE_BINARY_DIR}/installer_icon/setup.ico)
    add_custom_command(OUTPUT ${config}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
        COMMAND iconv -f UTF-8 -t GBK ${RES_CONFIG} -o ${config}
        DEPENDS ${RES_CONFIG}
        COMMENT "Converting ${RES_CONFIG} to GBK")
    if(NOT TARGET installer_icon)
        add_custom_command(OUTPUT ${icon}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/installer_icon
            COMMAND python3 ${INSTALLER_RESOURCE_DIR}/draw_icon.py ${icon}
            DEPENDS ${INSTALLER_RESOURCE_DIR}/draw_icon.py
            COMMENT "Drawing the installer icon")
        add_custom_target(installer_icon DEPENDS ${icon})
    endif()
    add_custom_target(${target} DEPENDS ${config})
    add_dependencies(${target} installer_icon ${RES_SKIN_TARGET})

    set(SETUP_CONFIG ${config})
    set(SETUP_SKIN ${RES_SKIN})
    set(SETUP_ICON ${icon})
    set(SETUP_MANIFEST ${INSTALLER_RESOURCE_DIR}/setup.manifest)
    set(SETUP_VERSION ${INSTALLER_VERSION})
    string(REPLACE "." "," SETUP_VERSION_COMMAS ${INSTALLER_VERSION})
    configure_file(${INSTALLER_RESOURCE_DIR}/setup.rc.in ${dir}/setup.rc @ONLY)
    set_source_files_properties(${dir}/setup.rc PROPERTIES
        OBJECT_DEPENDS "${config};${RES_SKIN};${icon};${SETUP_MANIFEST}")
    set(${rc_out} ${dir}/setup.rc PARENT_SCOPE)
endfunction()
