# Runs docscript over a new document with a short script and compares what
# it prints and how it ends with what the script must give.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/script.txt [[SetText "<P>x</P>"
SelectRange 3 1
SetClipboard "  one\ntwo\n\nthree"
SmartPaste
Text
UndoCount
GetUndoDescription 5
FindNextElement 4 0
GetLineStart 2
Bogus
Text
]])
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env TABRIX_REGISTRY=${WORK}/registry.reg TABRIX_HOME=${WORK}/home
          QT_QPA_PLATFORM=offscreen ${DOCSCRIPT} -
  INPUT_FILE ${WORK}/script.txt
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  RESULT_VARIABLE rc)
set(expected "<P>one two\\r\\n\\r\\nthree </P>\n2\n\n20\n14\n")
if(NOT out STREQUAL expected)
  message(FATAL_ERROR "docscript printed:\n${out}\nexpected:\n${expected}")
endif()
if(NOT rc EQUAL 2 OR NOT err MATCHES "unknown operation: Bogus")
  message(FATAL_ERROR "docscript ended with ${rc}: ${err}")
endif()
