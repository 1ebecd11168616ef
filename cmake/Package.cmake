# The Debian package (cpack -G DEB in a configured build folder). Its dependencies are the libraries that
# dpkg-shlibdeps finds in the program and its module, plus what the program loads without linking it.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvel2)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Quorvel 2 developers")
set(CPACK_PACKAGE_CONTACT "Quorvel 2 developers <quorvel2@quorvel.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "style sheet editor for Japanese-speaking web authors")
set(CPACK_PACKAGE_DESCRIPTION
    "Quorvel 2 writes Cascading Style Sheets from a selector, a property and a value picked from lists, \
describes every choice in Japanese and previews a sample page styled by the sheet.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, never linked: the Japanese and Latin fonts the controls ask for, Qt's Japanese
# translations, the platform plugins and the input-method frontend for typing Japanese.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-ipafont-gothic, fonts-dejavu-core, qt6-translations-l10n, qt6-qpa-plugins, fcitx5-frontend-qt6")

include(CPack)
