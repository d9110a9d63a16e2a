# The build enforces the layering: with the include roots a module compiles with, the header of
# every module it links is found and the header of every other module is not.
#   cmake -DCXX=... -DMODULE=name -DINCLUDES=dir|dir|... -DALLOWED=mod|mod -DOTHERS=mod|mod
#         -DSOURCE=... -DWORK=... -P layering_test.cmake
cmake_minimum_required(VERSION 3.25)
string(REPLACE "|" ";" includes "${INCLUDES}")
string(REPLACE "|" ";" allowed "${ALLOWED}")
string(REPLACE "|" ";" others "${OTHERS}")
set(flags)
foreach(dir ${includes})
  list(APPEND flags "-I${dir}")
endforeach()
file(MAKE_DIRECTORY ${WORK})
set(failures)
foreach(other ${allowed} ${others})
  file(GLOB headers RELATIVE ${SOURCE} ${SOURCE}/${other}/*.h)
  list(SORT headers)
  list(GET headers 0 header)
  file(WRITE ${WORK}/${MODULE}-${other}.cpp "#include \"${header}\"\n")
  execute_process(COMMAND ${CXX} -std=c++20 -E ${flags} ${WORK}/${MODULE}-${other}.cpp -o /dev/null
                  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE errors)
  # Found unless the compiler says the header itself is missing: a header that is found but
  # includes a library the module keeps private (SDL inside sdl/) is still found.
  string(REGEX MATCH "${header}: No such file|'${header}' file not found" missing "${errors}")
  set(found TRUE)
  if(NOT rc EQUAL 0 AND missing)
    set(found FALSE)
  endif()
  if(other IN_LIST allowed AND NOT found)
    list(APPEND failures "${MODULE} links ${other} but cannot include ${header}")
  elseif(other IN_LIST others AND found)
    list(APPEND failures "${MODULE} does not link ${other} but can include ${header}")
  endif()
endforeach()
if(failures)
  string(REPLACE ";" "\n" failures "${failures}")
  message(FATAL_ERROR "${failures}")
endif()
