# Part of the install (see Packaging.cmake), run before any file is copied: adds to the record
# every folder the install is about to make. Entries of earlier installs from this build tree
# stay while their folders exist, so that installing twice and uninstalling once still removes them.

# Beside the install's manifest: install_created_folders.txt, or _COMPONENT.txt for an install
# of one component.
if(CMAKE_INSTALL_COMPONENT)
  set(CT_CREATED_RECORD "${CT_BUILD_DIR}/install_created_folders_${CMAKE_INSTALL_COMPONENT}.txt")
else()
  set(CT_CREATED_RECORD "${CT_BUILD_DIR}/install_created_folders.txt")
endif()
cmake_path(SET root NORMALIZE "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
string(REGEX REPLACE "(.)/$" "\\1" root "${root}")
set(created "")
if(EXISTS "${CT_CREATED_RECORD}")
  file(STRINGS "${CT_CREATED_RECORD}" earlier)
  foreach(dir IN LISTS earlier)
    if(IS_DIRECTORY "${dir}")
      list(APPEND created "${dir}")
    endif()
  endforeach()
endif()

set(folders ${CT_INSTALL_FOLDERS} ${CT_INSTALL_DATA_DIR})
foreach(part IN LISTS CT_DATA_PARTS)
  list(APPEND folders ${CT_INSTALL_DATA_DIR}/${part})
  file(GLOB_RECURSE below LIST_DIRECTORIES true RELATIVE "${CT_DATA_SOURCE}" "${CT_DATA_SOURCE}/${part}/*")
  foreach(rel IN LISTS below)
    if(IS_DIRECTORY "${CT_DATA_SOURCE}/${rel}")
      list(APPEND folders ${CT_INSTALL_DATA_DIR}/${rel})
    endif()
  endforeach()
endforeach()

foreach(folder IN LISTS folders)
  if(IS_ABSOLUTE "${folder}")
    cmake_path(SET dir NORMALIZE "$ENV{DESTDIR}${folder}")
  else()
    cmake_path(SET dir NORMALIZE "${root}/${folder}")
  endif()
  # Up to the prefix, which is never the install's to remove.
  while(NOT EXISTS "${dir}" AND NOT dir STREQUAL root AND NOT dir STREQUAL "/")
    list(APPEND created "${dir}")
    get_filename_component(dir "${dir}" DIRECTORY)
  endwhile()
endforeach()
list(REMOVE_DUPLICATES created)
list(JOIN created "\n" text)
file(WRITE "${CT_CREATED_RECORD}" "${text}\n")
