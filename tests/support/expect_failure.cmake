# Runs a scenario that must fail: exit status RC (default 1) and a report matching PATTERN
# (default "FILE:LINE: expected").
if(NOT DEFINED RC)
  set(RC 1)
endif()
if(NOT DEFINED PATTERN)
  set(PATTERN ":[0-9]+: expected ")
endif()
execute_process(COMMAND ${BIN} --headless --script ${SCN}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL RC)
  message(FATAL_ERROR "expected exit status ${RC}, got ${rc}\n${out}${err}")
endif()
if(NOT "${out}${err}" MATCHES "${PATTERN}")
  message(FATAL_ERROR "no report matching '${PATTERN}'\n${out}${err}")
endif()
