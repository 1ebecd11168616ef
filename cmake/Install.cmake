# The installed layout. The program finds its web view module and its sample page here as well as beside itself
# in the build folder:
#   bin/quorvel2                     the program
#   lib/quorvel2/quorvel_webview.so  the web view module, loaded when a preview is first shown
#   share/quorvel2/temp.htm          the sample page, copied into each user's data folder
# and the desktop's own files: the menu entry, the icon in the hicolor theme and the AppStream metainfo.
set(QUORVEL_APP_ID org.quorvel.Quorvel2)

install(TARGETS quorvel2 RUNTIME DESTINATION bin)
if(TARGET quorvel_webview)
  install(TARGETS quorvel_webview LIBRARY DESTINATION lib/quorvel2)
endif()
install(FILES resources/temp.htm DESTINATION share/quorvel2)

install(FILES resources/desktop/${QUORVEL_APP_ID}.desktop DESTINATION share/applications)
install(FILES resources/desktop/${QUORVEL_APP_ID}.metainfo.xml DESTINATION share/metainfo)
install(FILES resources/quorvel2.svg DESTINATION share/icons/hicolor/scalable/apps RENAME ${QUORVEL_APP_ID}.svg)
install(DIRECTORY resources/icons/hicolor DESTINATION share/icons)
