# The Windows packages: a zip with everything the program needs beside it, and an installer
# (NSIS, 64-bit) into Program Files with a Start-menu entry and an uninstaller. Neither
# claims .bat files: they stay Windows' own.
set(CPACK_GENERATOR "ZIP;NSIS")
set(CPACK_SYSTEM_NAME win64)
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Parchwise Configurator")
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "Parchwise Configurator")
set(CPACK_PACKAGE_EXECUTABLES ParchwiseConfigurator "Parchwise Configurator")
set(CPACK_NSIS_EXECUTABLE ${CMAKE_CURRENT_LIST_DIR}/makensis-amd64)
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_PACKAGE_NAME "Parchwise Configurator ${PROJECT_VERSION}")
set(CPACK_NSIS_DISPLAY_NAME "Parchwise Configurator")
set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/data/parchwise-configurator.ico)
set(CPACK_NSIS_MUI_UNIICON ${PROJECT_SOURCE_DIR}/data/parchwise-configurator.ico)
set(CPACK_NSIS_INSTALLED_ICON_NAME ParchwiseConfigurator.exe)
set(CPACK_NSIS_URL_INFO_ABOUT "${CPACK_PACKAGE_HOMEPAGE_URL}")
set(CPACK_NSIS_CONTACT "${CPACK_PACKAGE_CONTACT}")
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
# The installer keeps its folder under the company's key; the uninstaller removes that key
# when nothing else of the company's is left in it. (Escaped twice: CPack writes the text into
# its configuration file as it stands.)
string(CONCAT CPACK_NSIS_DEFINES
       "Function un.onUninstSuccess\n"
       "  DeleteRegKey /ifempty SHCTX \\\"Software\\\\${CPACK_PACKAGE_VENDOR}\\\"\n"
       "FunctionEnd")
