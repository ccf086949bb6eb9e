# The Debian package, made by CPack from the install rules of the release build that is already
# there (`./run deb`): no second build, and the dependencies come from dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME morvalesaver)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${MORVALE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Music and sounds are decoded by GStreamer's plugins; the show runs without them, silent.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gstreamer1.0-plugins-base, gstreamer1.0-plugins-good")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xscreensaver")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "screen-saver player with transitions, captions and music")
set(CPACK_PACKAGE_DESCRIPTION "MorvaleSaver plays screen-saver packages: a splash picture, then JPEG, PNG,
WebP, GIF, TIFF, HEIF and Windows bitmap pictures brought in through 128
transition styles, with captions, background music and per-picture sounds
(through GStreamer), a settings dialog and a preview. It runs full screen on
X11 (in a Wayland session through XWayland) or as an xscreensaver module.
.
This package holds the player, MorvaleSaver Studio (makes a screen saver from
photos in a window), morvale-pack (builds and inspects packages) and
morvale-render (renders transition frames to pictures).")
# The programs are stripped as they are built; their debug information stays in the build tree.
set(CPACK_STRIP_FILES OFF)
include(CPack)
