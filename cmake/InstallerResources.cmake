# add_installer_resources(TARGET RC_OUT CONFIG utf8.ini SKIN package.wcg SKIN_TARGET target)
# Makes the resource script of an installer program: CONFIG converted from UTF-8 to GBK with
# iconv as DATA "config.ini", the skin package SKIN as DATA "img.wcg" (made by SKIN_TARGET), the
# drawn icon 104, string 103, the manifest and the version information. Building TARGET makes
# the converted configuration and the icon; RC_OUT names the generated script to compile.
# The version information's numbers and texts are cache variables (-DINSTALLER_VERSION=2.1.0,
# -DINSTALLER_COMPANY=..., -DINSTALLER_PRODUCT=..., -DINSTALLER_DESCRIPTION=...); skintool brand
# changes them in a built program.
set(INSTALLER_RESOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/../resources)
set(INSTALLER_VERSION 1.0.0.0 CACHE STRING "Version of setup.exe: X.Y.Z or X.Y.Z.W")
set(INSTALLER_COMPANY "Velora" CACHE STRING "CompanyName of setup.exe's version information")
set(INSTALLER_PRODUCT "VeloraPlay" CACHE STRING "ProductName of setup.exe's version information")
set(INSTALLER_DESCRIPTION "VeloraPlay Setup" CACHE STRING
    "FileDescription of setup.exe, also the description of its signature")
if(NOT INSTALLER_VERSION MATCHES "^[0-9]+\\.[0-9]+\\.[0-9]+(\\.[0-9]+)?$")
    message(FATAL_ERROR "INSTALLER_VERSION '${INSTALLER_VERSION}' is no version X.Y.Z or X.Y.Z.W")
endif()
string(REPLACE "." ";" installer_version_parts ${INSTALLER_VERSION})
foreach(part ${installer_version_parts})
    if(part GREATER 65535)
        message(FATAL_ERROR "INSTALLER_VERSION '${INSTALLER_VERSION}': ${part} is over 65535")
    endif()
endforeach()
foreach(text INSTALLER_COMPANY INSTALLER_PRODUCT INSTALLER_DESCRIPTION)
    if("${${text}}" STREQUAL "" OR "${${text}}" MATCHES "[\"\\]")
        message(FATAL_ERROR "${text} '${${text}}' must be a text without quotes or backslashes")
    endif()
endforeach()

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
    set(four_parts ${installer_version_parts})
    list(LENGTH four_parts count)
    if(count EQUAL 3)
        list(APPEND four_parts 0)
    endif()
    string(REPLACE ";" "," SETUP_VERSION_COMMAS "${four_parts}")
    set(SETUP_COMPANY ${INSTALLER_COMPANY})
    set(SETUP_PRODUCT ${INSTALLER_PRODUCT})
    set(SETUP_DESCRIPTION ${INSTALLER_DESCRIPTION})
    configure_file(${INSTALLER_RESOURCE_DIR}/setup.rc.in ${dir}/setup.rc @ONLY)
    # The script is UTF-8, so that the version texts may be Chinese.
    set_source_files_properties(${dir}/setup.rc PROPERTIES
        OBJECT_DEPENDS "${config};${RES_SKIN};${icon};${SETUP_MANIFEST}"
        COMPILE_OPTIONS --codepage=65001)
    set(${rc_out} ${dir}/setup.rc PARENT_SCOPE)
endfunction()
