# Sourced by the install and package tests: installed_files SOURCE prints the files an install
# must hold, relative to its prefix (the manual page once the source tree has one).
installed_files() {
  local size
  printf '%s\n' bin/careertests share/careertests/screens/app.json share/careertests/content/ui_text_table.json \
    share/careertests/assets/logo.svg share/careertests/assets/icon/256.png share/applications/careertests.desktop \
    share/metainfo/com.example.careertests.metainfo.xml share/icons/hicolor/scalable/apps/careertests.svg
  for size in 48 64 128 256; do echo "share/icons/hicolor/${size}x$size/apps/careertests.png"; done
  if [ -e "$1/app/careertests.1" ]; then echo share/man/man1/careertests.1; fi
}
