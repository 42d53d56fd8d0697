# cmake -DPUBLISH=tools/publish -DCONFIG=config.ini -DKEY=demo.pem -DOUT=config.ini -P demo-key-config.cmake
# Makes a new demo key pair with "publish keygen": the private key KEY, and OUT, the configuration
# CONFIG with the printed "public_key = ..." line first in its [App] section. A key already in KEY
# is replaced: the build only runs this when OUT is missing or CONFIG changed, and everything that
# signs or trusts the demo key is made again from these files.
file(REMOVE ${KEY})
execute_process(COMMAND python3 ${PUBLISH} keygen ${KEY}
                OUTPUT_VARIABLE key_line RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "publish keygen ${KEY} failed (${result})")
endif()
string(STRIP "${key_line}" key_line)
file(READ ${CONFIG} text)
string(REPLACE "\n[App]\n" "\n[App]\n${key_line}\n" keyed "${text}")
if(keyed STREQUAL text)
    message(FATAL_ERROR "${CONFIG} has no [App] line to put the public key under")
endif()
file(WRITE ${OUT} "${keyed}")
