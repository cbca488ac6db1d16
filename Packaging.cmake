# Packages of the installed program: cpack --config build/CPackConfig.cmake
# Linux: a Debian package. Windows: a zip to unpack anywhere and an installer.
set(CPACK_PACKAGE_NAME parchwise-configurator)
set(CPACK_PACKAGE_VENDOR "${PARCHWISE_COMPANY}")
set(CPACK_PACKAGE_CONTACT "${PARCHWISE_COMPANY} <maintainers@parchwise.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PARCHWISE_SUMMARY}")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://www.parchwise.example.org/configurator/")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/data/copyright.txt)
set(CPACK_STRIP_FILES ON)

if(WIN32)
    include(cmake/WindowsPackage.cmake)
else()
    include(cmake/DebianPackage.cmake)
endif()
include(CPack)
