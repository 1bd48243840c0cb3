# The Debian package (`make package`, or cpack in the build folder): everything `cmake --install`
# puts under the prefix, installed below /usr. The shared-library dependencies come from
# dpkg-shlibdeps; what is opened at run time (fonts, and the sound libraries loaded with the first
# notes) is listed by hand.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brindle)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Brindle developers")
set(CPACK_PACKAGE_CONTACT "Brindle developers <brindle@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "BASIC programming environment with text, graphics and sound")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The summary above is the description's first line; this is its body.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Brindle is a complete BASIC programming environment: a code editor, an output
view with scrolling text over a full-screen graphics layer, immediate mode,
three-channel melodies, touches, tilt, camera faces, data files and a link to
a second machine. The same engine runs headless from the command line.
.
Its JPEG decoding is based in part on the work of the Independent JPEG Group.")
# The terminal's typewriter face and the stand-ins of the font table are drawn through
# fontconfig, which no linker sees; the rounded, marker and calligraphic faces only some programs use.
# The command line opens pango and cairo on first use (dlopen), which no linker sees either.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-gnutypewriter, fonts-liberation2 | fonts-liberation, fonts-dejavu-core, fontconfig, \
libpangocairo-1.0-0, libpangoft2-1.0-0, libpango-1.0-0, libcairo2")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "fonts-quicksand, fonts-comic-neue, fonts-urw-base35, libopenal1, libsndfile1, opencv-data")
include(CPack)
