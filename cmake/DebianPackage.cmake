# The Debian package, made as lintian expects one: a wrapped description, the copyright
# file, a compressed changelog and a manual page made from --help (installed by data/).
set(CPACK_GENERATOR DEB)
# The extended description, wrapped: CPack puts the summary before it and a blank before
# each of its lines.
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
       "Parchwise Configurator composes the command line of the Parchwise\n"
       "documentation engine for Visual Basic 6 projects and their Access and SQL\n"
       "Server databases, saves it as a batch file, loads it back, runs the engine\n"
       "and shows its log.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
# Shared libraries are found by dpkg-shlibdeps; the window system plugin and the font
# the windows are laid out for are not libraries the program links.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-liberation2")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "wine")
