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

# Runs docscript over a new document with a script file; fails unless it
# prints expected and ends with 0.
function(expect_docscript script expected)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env TABRIX_REGISTRY=${WORK}/registry.reg TABRIX_HOME=${WORK}/home
            QT_QPA_PLATFORM=offscreen ${DOCSCRIPT} -
    INPUT_FILE ${script}
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err
    RESULT_VARIABLE rc)
  if(NOT out STREQUAL expected OR NOT rc EQUAL 0)
    message(FATAL_ERROR "docscript ended with ${rc} (${err}) and printed:\n${out}\nexpected:\n${expected}")
  endif()
endfunction()

# Formatting, keys, the pop-up menu and macros.
file(MAKE_DIRECTORY ${WORK}/home)
string(ASCII 30 rs)
file(WRITE ${WORK}/home/TXMacros.mac "}{Top}}{{<B>{{}}</B>\r\nTables\r\n}{Row}}{{<TR>${rs}{{}}${rs}</TR>\r\n")
file(WRITE ${WORK}/format.txt [[SetText "<IMG SRC=\"a.gif\"> word"
SelectRange 18 4
FormatBold
Text
FormatHeading 2
FormatHeading 0
Text
SetCaretPos 0
Key "Shift+Return"
Key "Ctrl+Space"
Text
BuildContextMenu 12
LoadMacroMenu
SelectRange 28 11
MacroMenuClick "Row"
Text
]])
set(expected "<IMG SRC=\"a.gif\"> <B>word</B>\n<IMG SRC=\"a.gif\"> <B>word</B>\n<BR>&nbsp;<IMG SRC=\"a.gif\"> <B>word</B>\nEdit Image Tag\nPreview &Image\n-\n&Undo\n&Redo\n-\n&Convert\n&Macros\n-\nCut\nCopy\nPaste\nSmart Paste\nClear\nTop\nTables\nTables>Row\n<BR>&nbsp;<IMG SRC=\"a.gif\"> <TR>\\r\\n<B>word</B>\\r\\n</TR>\n")
expect_docscript(${WORK}/format.txt "${expected}")

# Replace All prints its count and is one undo step; the conversions count.
file(WRITE ${WORK}/replace.txt [[SetText "<p>a caf\xE9 & \"b\"</p>"
ReplaceAll "a" "aa" true false
UndoCount
ConvertExtendedChars
ChangeTagCase false true
Text
ReplaceAll "" "x" false false
]])
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env TABRIX_REGISTRY=${WORK}/registry.reg TABRIX_HOME=${WORK}/home
          QT_QPA_PLATFORM=offscreen ${DOCSCRIPT} -
  INPUT_FILE ${WORK}/replace.txt
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  RESULT_VARIABLE rc)
set(expected "2\n2\n4\n0\n<P>aa caaf&eacute; &amp; &quot;b&quot;</P>\n0\n")
if(NOT out STREQUAL expected OR NOT rc EQUAL 0 OR NOT err MATCHES "box: 2 replacements made.")
  message(FATAL_ERROR "docscript printed:\n${out}\n${err}\nexpected:\n${expected}")
endif()

# Drops: a colour from the colour toolbar, an entity, a macro line, and a
# remote image the editor does not open (refused).
file(WRITE ${WORK}/drops.txt [[SetText "ab cd"
SetCaretPos 5
Drop application/x-tabrix-colour-text "#FF8000" 3
Drop application/x-tabrix-extended-char "&copy" 0
SelectRange 0 6
Drop application/x-tabrix-macro-line "}{Q}}{{<Q>{{}}</Q>" 0
Drop application/x-tabrix-internet-file "pic.gif" 0
Text
BuildTagFromTree "<B>" false "x"
BuildTagFromTree "HREF" true "x"
InsertUrlLink "http://h/\"q" "h.example.com"
Text
]])
set(expected "<Q>&copy;</Q>ab #FF8000cd\n<B>x\nHREF\n<Q>&copy;</Q><A HREF=\"http://h/%22q\">h</A>ab #FF8000cd\n")
expect_docscript(${WORK}/drops.txt "${expected}")

# Spelling with the American dictionary: each reported word printed and
# answered in turn; the thesaurus's categories and a category's synonyms.
file(WRITE ${WORK}/spelling.txt [[SetText "<P>Teh cat sat on teh mqt. Teh end.</P>"
SpellCheck IgnoreAll Change:the Change:mat
Text
ThesaurusLookup happy "felicitous (adjective)"
]])
set(expected "Teh\nteh\nmqt\n<P>Teh cat sat on the mat. Teh end.</P>\nblessed (adjective)\nfelicitous (adjective)\nglad (adjective)\nwell-chosen (adjective)\n--\nfelicitous\nfortunate\n")
expect_docscript(${WORK}/spelling.txt "${expected}")
