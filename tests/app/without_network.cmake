# cmake -DPROGRAM=<file> -P without_network.cmake: fails when the program loads QtNetwork
# as it starts (ldd lists every library loaded with it). Only the network module may need it.
execute_process(COMMAND ldd ${PROGRAM} OUTPUT_VARIABLE libraries RESULT_VARIABLE failed)
if(failed OR NOT libraries MATCHES "libQt6Core")
  message(FATAL_ERROR "ldd ${PROGRAM} failed:\n${libraries}")
endif()
if(libraries MATCHES "libQt6Network")
  message(FATAL_ERROR "${PROGRAM} loads QtNetwork at start:\n${libraries}")
endif()
