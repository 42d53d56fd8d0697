# sign_installer(TARGET)
# Signs the program of TARGET with Authenticode after every link (cmake/sign-installer.sh, which
# also checks the signature before it replaces the program). The certificate and key are PEM files
# named by the cache variables below; when none is given the build signs with a self-signed demo
# certificate that it makes in its own folder, so that every build ships a signed program. A
# failed signing removes the linked program, so that the next build links and signs it again
# instead of taking the unsigned one as done. The certificate used is kept in the global property
# INSTALLER_SIGNING_CERT for the tests.
set(SETUP_SIGNING_CERT "" CACHE FILEPATH
    "PEM certificate that signs setup.exe, followed by its intermediate certificates (empty: the demo certificate)")
set(SETUP_SIGNING_KEY "" CACHE FILEPATH "PEM private key of SETUP_SIGNING_CERT")
set(SETUP_SIGNING_PASSWORD_FILE "" CACHE FILEPATH
    "File holding the password of an encrypted SETUP_SIGNING_KEY (empty: the key is not encrypted)")
set(SETUP_TIMESTAMP_URL "" CACHE STRING
    "RFC 3161 timestamp authority that countersigns the signature (empty: no timestamp)")

set(INSTALLER_SIGNING_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/sign-installer.sh)
set(DEMO_SIGNING_DIR ${CMAKE_BINARY_DIR}/signing)
set(DEMO_SIGNING_SUBJECT "/O=VeloraPlay/CN=VeloraPlay Demo Code Signing")

# The self-signed demo certificate and its key, made once per build folder and never committed.
function(add_demo_signing_certificate cert key)
    add_custom_command(OUTPUT ${cert} ${key}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${DEMO_SIGNING_DIR}
        COMMAND openssl genpkey -quiet -algorithm RSA -pkeyopt rsa_keygen_bits:3072 -out ${key}
        COMMAND openssl req -x509 -key ${key} -sha256 -days 3650 -subj ${DEMO_SIGNING_SUBJECT}
                -addext extendedKeyUsage=codeSigning -out ${cert}
        COMMENT "Making the self-signed demo code-signing certificate"
        VERBATIM)
    add_custom_target(demo_signing_certificate DEPENDS ${cert} ${key})
endfunction()

function(sign_installer target)
    if(SETUP_SIGNING_CERT OR SETUP_SIGNING_KEY)
        if(NOT EXISTS "${SETUP_SIGNING_CERT}" OR NOT EXISTS "${SETUP_SIGNING_KEY}")
            message(FATAL_ERROR "Signing setup.exe needs both SETUP_SIGNING_CERT and SETUP_SIGNING_KEY"
                                " as existing PEM files (given: '${SETUP_SIGNING_CERT}' and"
                                " '${SETUP_SIGNING_KEY}')")
        endif()
        set(cert ${SETUP_SIGNING_CERT})
        set(key ${SETUP_SIGNING_KEY})
    else()
        set(cert ${DEMO_SIGNING_DIR}/demo-cert.pem)
        set(key ${DEMO_SIGNING_DIR}/demo-key.pem)
        add_demo_signing_certificate(${cert} ${key})
        add_dependencies(${target} demo_signing_certificate)
    endif()
    if(SETUP_SIGNING_PASSWORD_FILE AND NOT EXISTS "${SETUP_SIGNING_PASSWORD_FILE}")
        message(FATAL_ERROR "SETUP_SIGNING_PASSWORD_FILE '${SETUP_SIGNING_PASSWORD_FILE}' does not exist")
    endif()

    # Naming the files in a stamp that changes with them links (and so signs) again when another
    # certificate is chosen, even one older than the program.
    set(stamp ${DEMO_SIGNING_DIR}/${target}-signed-with.txt)
    file(CONFIGURE OUTPUT ${stamp} CONTENT "${cert}\n${key}\n${SETUP_SIGNING_PASSWORD_FILE}\n")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${stamp} ${cert} ${key})
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E env SETUP_TIMESTAMP_URL=${SETUP_TIMESTAMP_URL}
                bash -c "\"$0\" \"$@\" || { rm -f \"$1\"; echo \"$1 removed: the next build links and signs it again\" >&2; exit 1; }"
                ${INSTALLER_SIGNING_SCRIPT} $<TARGET_FILE:${target}> ${cert} ${key}
                ${SETUP_SIGNING_PASSWORD_FILE}
        COMMENT "Signing ${target} with ${cert}"
        VERBATIM)
    set_property(GLOBAL PROPERTY INSTALLER_SIGNING_CERT ${cert})
endfunction()
