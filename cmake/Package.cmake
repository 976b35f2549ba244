# The Debian package, built from the installed tree by CPack:
#   cpack --config build/CPackConfig.cmake     (scripts/package.sh)
# Dependencies come from dpkg-shlibdeps, plus what no library names: the
# platform plugins of Qt, the mail and browser hand-off. No maintainer
# scripts: the icon cache and menu are refreshed by dpkg triggers.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME hotkey-q9x3)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Pelorix)
set(CPACK_PACKAGE_CONTACT "HotKey_Q9X3 maintainers <hotkey-q9x3@pelorix.net>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "button utility of the Pelorix Q9X3 scanner")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "A press on one of the four buttons of the Pelorix Q9X3 flatbed scanner
(Scan, Copy, OCR, E-mail) runs the function assigned to it: scan to a file
(BMP, TIFF, JPEG, GIF, PCX, TGA, PNG, WMF, EMF, PDF or a Word document),
scan and open the page in a linked program, scan to e-mail, fax or OCR, or
copy (scan and print at once). Started from the menu it shows a small panel
with one button per function and a settings window.

The package has the program, the session's button monitor (started with
the desktop session; it works with or without scanbd) and hotkey-press,
which starts the program as a button press does.")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6svg6, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk, sane-utils, tesseract-ocr-chi-sim, tesseract-ocr-eng")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "scanbd, gimagereader, cups")
# Installed with the real prefix under a staging root, so that the files
# naming installed paths name /usr.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The autostart entry in /etc is the administrator's to change.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/contrib/debian/conffiles)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
    GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/package)
include(CPack)
