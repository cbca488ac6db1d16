# A Debian package of the installed program: cpack --config build/CPackConfig.cmake
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME parchwise-configurator)
set(CPACK_PACKAGE_VENDOR "Parchwise Workshop")
set(CPACK_PACKAGE_CONTACT "Parchwise Workshop <maintainers@parchwise.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Sets up and runs documentation tasks for the Parchwise engine")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Parchwise Configurator composes the command line of the Parchwise documentation engine for Visual Basic 6 "
       "projects and their Access and SQL Server databases, saves it as a batch file, loads it back, runs the "
       "engine and shows its log.")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://www.parchwise.example.org/configurator/")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_STRIP_FILES ON)
# Shared libraries are found by dpkg-shlibdeps; the window system plugin and the font
# the windows are laid out for are not libraries the program links.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-liberation2")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "wine")
include(CPack)
