# Installing the player (cmake --install, DESTDIR honoured) and the Debian
# package (cpack -G DEB).
#
# An installed OndrelTG finds its data folder at a fixed place relative to
# its own folder (bin/ -> share/OndrelTG/) and keeps the user's settings and
# cache in ~/.config/OndrelTG/: nothing is ever written into the prefix.
include(GNUInstallDirs)

set(TG_APP_ID org.ondrel.tonegrove)
set(TG_DATA_DIR ${CMAKE_INSTALL_DATADIR}/OndrelTG)

# The program folder rule needs the data folder relative to the bin folder.
file(RELATIVE_PATH TG_DATA_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_FULL_DATADIR}/OndrelTG)
set_property(SOURCE ${CMAKE_SOURCE_DIR}/src/platform/file_system.cpp APPEND PROPERTY
             COMPILE_DEFINITIONS TG_DATA_FROM_BIN="${TG_DATA_FROM_BIN}/")

install(TARGETS OndrelTG tgmci RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/HelpTG DESTINATION ${TG_DATA_DIR})
install(FILES ${CMAKE_SOURCE_DIR}/resources/${TG_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/resources/${TG_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/resources/${TG_APP_ID}.mime.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME ${TG_APP_ID}.xml)
install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/${TG_APP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${TG_APP_ID}.png)
endforeach()

# The Debian package. Library dependencies come from the binaries
# (dpkg-shlibdeps); MIDI needs a General MIDI soundfont and the window the
# Japanese font that stands in for the designed one.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ondrel-tonegrove)
set(CPACK_PACKAGE_VENDOR "Ondrel Tonegrove developers")
set(CPACK_PACKAGE_CONTACT "Ondrel Tonegrove developers <tonegrove@ondrel.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "music player for the MIDI, MP3 and WAV files of a folder")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Ondrel Tonegrove lists every MIDI, MP3 and WAV file of a folder in name\n"
       "order with each track's playing time and plays them one after another:\n"
       "repeat, random order, seeking, a play-time cache and a folder history,\n"
       "with a Japanese interface.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY OndrelTG)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fluid-soundfont-gm | timgm6mb-soundfont, fonts-ipafont-gothic")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://ondrel.org/tonegrove/")
include(CPack)
