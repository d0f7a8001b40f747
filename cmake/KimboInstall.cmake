# Installation: the maker on the path, the players and the libraries they carry in one private folder
# from which the maker copies them into each greeting, the desktop entry, metainfo and icons,
# and a Debian package.
include(GNUInstallDirs)

set(KIMBO_APP_ID org.example.KimboMaker)
set(KIMBO_PRIVATE_DIR ${CMAKE_INSTALL_LIBDIR}/kimbo)

if(TARGET KimboApp AND TARGET KimboMaker)
  set_target_properties(KimboMaker PROPERTIES INSTALL_RPATH "$ORIGIN")
  install(TARGETS KimboMaker RUNTIME DESTINATION ${KIMBO_PRIVATE_DIR})
  if(KIMBO_LINUX_PLAYER)
    # Built apart, against Debian 11 (cmake/KimboLinuxPlayer.cmake), and laid into bin/.
    install(PROGRAMS ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/KimboApp DESTINATION ${KIMBO_PRIVATE_DIR})
  else()
    set_target_properties(KimboApp PROPERTIES INSTALL_RPATH "$ORIGIN")
    install(TARGETS KimboApp RUNTIME DESTINATION ${KIMBO_PRIVATE_DIR})
  endif()
  # The libraries that the build laid beside the player.
  foreach(soname ${KIMBO_GREETING_LIBRARIES})
    install(FILES ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${soname} DESTINATION ${KIMBO_PRIVATE_DIR})
  endforeach()
  # The Windows player and its libraries, which the build laid beside them.
  foreach(file ${KIMBO_WINDOWS_LIBRARIES} ${KIMBO_WINDOWS_PROGRAM})
    install(FILES ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${file} DESTINATION ${KIMBO_PRIVATE_DIR})
  endforeach()
  # kimbo-maker on the path is a link to the maker in its private folder; the maker resolves its
  # real location, so it finds the player and the libraries beside itself.
  file(RELATIVE_PATH maker_from_bin /${CMAKE_INSTALL_BINDIR} /${KIMBO_PRIVATE_DIR}/KimboMaker)
  install(CODE "
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(CREATE_LINK ${maker_from_bin}
         \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/kimbo-maker\" SYMBOLIC)")

  install(FILES ${CMAKE_SOURCE_DIR}/dist/${KIMBO_APP_ID}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${CMAKE_SOURCE_DIR}/dist/${KIMBO_APP_ID}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  foreach(side 16 24 32 48 64 128 256)
    install(FILES ${CMAKE_SOURCE_DIR}/assets/icons/${side}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${side}x${side}/apps
            RENAME ${KIMBO_APP_ID}.png)
  endforeach()
  install(FILES ${CMAKE_SOURCE_DIR}/assets/kimbo-icon.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
          RENAME ${KIMBO_APP_ID}.svg)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kimbo)
set(CPACK_PACKAGE_VENDOR "Kimbo")
set(CPACK_PACKAGE_CONTACT "Kimbo <kimbo@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Make and play small animated bear greetings")
set(CPACK_PACKAGE_FILE_NAME "kimbo_${PROJECT_VERSION}_amd64")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.example.org/")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
