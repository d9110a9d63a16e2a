# Runs a scenario that must fail: exit status 1 and a "FILE:LINE: expected" report.
execute_process(COMMAND ${BIN} --headless --script ${SCN}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 1)
  message(FATAL_ERROR "expected exit status 1, got ${rc}\n${out}${err}")
endif()
if(NOT "${out}${err}" MATCHES ":[0-9]+: expected ")
  message(FATAL_ERROR "no FILE:LINE: expected report\n${out}${err}")
endif()
