# One scenario per catalogue entry, written into the build folder from catalogue_entry.scn.in:
# the entry is reached from the menu's first entry by the shorter way round, its test is answered
# to the end pressing the answer buttons in turn, and the menu comes back on the same entry.
#
# Each row, in catalogue order (the row's position is the entry):
#   English title | test screen | questions asked | answer buttons in turn | advertisement at the end
set(CATALOGUE_ENTRIES
    "Type of profession|ScriptTest|30|Yes No|no"
    "Programmer Test|Test1|20|Yes No DontKnow|yes"
    "Designer Test|Test2|15|Yes No DontKnow|yes"
    "Lawyer's Test|Test3|14|Yes No DontKnow|yes"
    "Doctor's Test|Test4|14|Yes No DontKnow|yes"
    "Actor Test|Test5|15|Yes No DontKnow|yes"
    "Engineer Test|Test6|15|Yes No DontKnow|yes"
    "Communication Skills Test|Test7|20|Yes No DontKnow|yes"
    "Teacher Test|Test8|15|Yes No DontKnow|yes"
    "Farmer's Test|Test9|15|Yes No DontKnow|yes"
    "Patience Test|Test10|15|Yes No DontKnow|yes"
    "Test for a psychologist|Test11|15|Yes No DontKnow|yes"
    "Manager Test|Test12|20|Yes No DontKnow|yes"
    "The Scientist Test|Test13|15|Yes No DontKnow|yes"
    "The Artist Test|Test14|15|Yes No DontKnow|yes"
    "Pilot Test|Test15|15|Yes No DontKnow|yes"
    "The Diplomat Test|Test16|15|Yes No DontKnow|yes"
    "The Archaeologist Test|Test17|15|Yes No DontKnow|yes"
    "The Journalist Test|Test18|15|Yes No DontKnow|yes"
    "Police Officer Test|Test19|15|Yes No DontKnow|yes"
    "The Musician Test|Test20|15|Yes No DontKnow|yes"
    "Cook Test|Test21|15|Yes No DontKnow|yes"
    "Cartoonist Test|Test22|15|Yes No DontKnow|yes"
    "Test for an esportsman|Test23|15|Yes No DontKnow|yes")

# Writes the scenarios; CATALOGUE_ENTRY_SCENARIOS lists their paths.
function(write_catalogue_entry_scenarios template into)
  list(LENGTH CATALOGUE_ENTRIES count)
  math(EXPR middle "${count} / 2")
  set(written "")
  set(ENTRY 0)
  foreach(row IN LISTS CATALOGUE_ENTRIES)
    string(REPLACE "|" ";" cells "${row}")
    list(GET cells 0 TITLE)
    list(GET cells 1 SCREEN)
    list(GET cells 2 QUESTIONS)
    list(GET cells 3 buttons)
    list(GET cells 4 ad)
    string(REPLACE " " ";" buttons "${buttons}")
    # Forward from entry 0 up to the middle, backward (the catalogue wraps round) after it.
    if(ENTRY LESS_EQUAL middle)
      string(REPEAT "tap NextButton\nframes 1\n" ${ENTRY} TO_ENTRY)
    else()
      math(EXPR back "${count} - ${ENTRY}")
      string(REPEAT "tap PreviousButton\nframes 1\n" ${back} TO_ENTRY)
    endif()
    list(LENGTH buttons turn)
    set(ANSWERS "")
    math(EXPR before_last "${QUESTIONS} - 2")
    foreach(i RANGE 0 ${before_last})
      math(EXPR b "${i} % ${turn}")
      list(GET buttons ${b} button)
      string(APPEND ANSWERS "tap ${button}Button\nframes 1\n")
    endforeach()
    math(EXPR b "(${QUESTIONS} - 1) % ${turn}")
    list(GET buttons ${b} LAST_ANSWER)
    if(ad STREQUAL "yes")
      set(AD_LOAD "ads load\n")
      set(AD_SHOWN "expect log \"Показ рекламы\"\nexpect ad shown\nads close\nframes 1\n")
    else()
      set(AD_LOAD "")
      set(AD_SHOWN "")
    endif()
    if(ENTRY LESS 10)
      set(file "${into}/catalogue_entry_0${ENTRY}.scn")
    else()
      set(file "${into}/catalogue_entry_${ENTRY}.scn")
    endif()
    configure_file(${template} ${file} @ONLY)
    list(APPEND written ${file})
    math(EXPR ENTRY "${ENTRY} + 1")
  endforeach()
  set(CATALOGUE_ENTRY_SCENARIOS ${written} PARENT_SCOPE)
endfunction()
