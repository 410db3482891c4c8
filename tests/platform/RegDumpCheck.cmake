# Runs regdump on a copy of golden.reg (the tool may take the file's lock
# beside it) and compares its output with golden.dump; a missing file must
# fail with status 1.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(COPY ${FIXTURES}/golden.reg DESTINATION ${WORK})
execute_process(COMMAND ${REGDUMP} ${WORK}/golden.reg RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "regdump failed (${status}): ${err}")
endif()
file(READ ${FIXTURES}/golden.dump expected)
if(NOT out STREQUAL expected)
  file(WRITE ${WORK}/actual.dump "${out}")
  message(FATAL_ERROR "regdump output differs from golden.dump; see ${WORK}/actual.dump")
endif()
execute_process(COMMAND ${REGDUMP} ${WORK}/missing.reg RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
if(NOT status EQUAL 1)
  message(FATAL_ERROR "regdump on a missing file gave ${status}, not 1")
endif()
