# Installing and packaging: the binary, its data under share/careertests, a desktop entry, the
# icon in the hicolor theme, AppStream metainfo and the manual page; `cpack -G DEB` in the build
# folder makes a Debian package of the same tree, and the `uninstall` target takes an install
# away again. The binary finds its data from its own folder, so an installed tree can be moved
# as a whole.
include(GNUInstallDirs)
set(CT_INSTALL_DATA_DIR ${CMAKE_INSTALL_DATADIR}/careertests)
file(RELATIVE_PATH CT_DATA_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/careertests)
target_compile_definitions(app_wiring PUBLIC CT_INSTALL_DATA_FROM_BIN="${CT_DATA_FROM_BIN}"
                                             CT_BUILD_DIR="${CMAKE_BINARY_DIR}")

set(CT_APP_ID com.example.careertests)  # AppStream's id (a placeholder, like the store addresses)
set(CT_ICON_SIZES 48 64 128 256)  # assets/icon/<size>.png, rendered once from assets/logo.svg
set(CT_ICON_DIR ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
set(CT_MAN_PAGE ${CMAKE_SOURCE_DIR}/app/careertests.1)

# Every folder the rules below write into (the data folders are listed from the source tree at
# install time). Before anything is copied, the install writes down which of them, and of the
# folders above them, do not exist yet, so that the uninstall removes only folders an install made.
set(CT_INSTALL_FOLDERS ${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_DATADIR}/applications ${CMAKE_INSTALL_DATADIR}/metainfo
    ${CT_ICON_DIR}/scalable/apps ${CMAKE_INSTALL_MANDIR}/man1)
foreach(size ${CT_ICON_SIZES})
  list(APPEND CT_INSTALL_FOLDERS ${CT_ICON_DIR}/${size}x${size}/apps)
endforeach()
set(CT_DATA_PARTS screens content assets)
install(CODE "
  set(CT_BUILD_DIR \"${CMAKE_BINARY_DIR}\")
  set(CT_INSTALL_FOLDERS \"${CT_INSTALL_FOLDERS}\")
  set(CT_DATA_SOURCE \"${CMAKE_SOURCE_DIR}\")
  set(CT_DATA_PARTS \"${CT_DATA_PARTS}\")
  set(CT_INSTALL_DATA_DIR \"${CT_INSTALL_DATA_DIR}\")
  include(\"${CMAKE_CURRENT_LIST_DIR}/RecordCreatedFolders.cmake\")")

install(TARGETS careertests RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CT_DATA_PARTS} DESTINATION ${CT_INSTALL_DATA_DIR})
install(FILES app/careertests.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES app/${CT_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES assets/logo.svg DESTINATION ${CT_ICON_DIR}/scalable/apps RENAME careertests.svg)
foreach(size ${CT_ICON_SIZES})
  install(FILES assets/icon/${size}.png DESTINATION ${CT_ICON_DIR}/${size}x${size}/apps RENAME careertests.png)
endforeach()
if(EXISTS ${CT_MAN_PAGE})
  install(FILES ${CT_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

# Removes what the last install from this build tree put in place (install_manifest.txt), then
# the folders it made that are empty now. The test installs and cpack install the component
# by name, which keeps their record apart (install_manifest_Unspecified.txt).
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DMANIFEST=${CMAKE_BINARY_DIR}/install_manifest.txt
          -DCREATED=${CMAKE_BINARY_DIR}/install_created_folders.txt -P ${CMAKE_CURRENT_LIST_DIR}/Uninstall.cmake
  VERBATIM)

# The Debian package: the same install under /usr. dpkg-shlibdeps (dpkg-dev) adds the libraries
# the binary links; the fonts it draws with and the opener of web addresses are named here.
set(CPACK_PACKAGE_NAME careertests)
set(CPACK_PACKAGE_VENDOR "Career Tests")
set(CPACK_PACKAGE_CONTACT "Career Tests maintainers <careertests@example.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Career-aptitude tests in 32 languages")
set(CPACK_PACKAGE_DESCRIPTION "A phone-style app of career-aptitude tests: pick a language, choose a test
from the catalogue, answer Yes, No or Don't know and read the result. Interface and tests
in 32 languages.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-core, fonts-noto-cjk, fonts-dejavu-core, xdg-utils")
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};Unspecified;/")
include(CPack)
