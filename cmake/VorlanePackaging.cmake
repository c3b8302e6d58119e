# Installation beyond the executable, and the packages built from it with CPack.
include(GNUInstallDirs)

if(UNIX AND NOT APPLE)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/vorlane.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  # What software centres show about the application.
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/invalid.vorlane.vorlane.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/vorlane.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()

if(WIN32)
  # The Qt libraries and plugins next to vorlane.exe (windeployqt under the hood).
  qt_generate_deploy_app_script(
    TARGET vorlane
    OUTPUT_SCRIPT vorlane_deploy_script
    NO_UNSUPPORTED_PLATFORM_ERROR)
  install(SCRIPT ${vorlane_deploy_script})

  # The application looks for the encoder and the probe beside its own executable.
  set(VORLANE_FFMPEG_DIR "" CACHE PATH "Folder holding ffmpeg.exe and ffprobe.exe to ship with the application")
  if(VORLANE_FFMPEG_DIR)
    install(PROGRAMS ${VORLANE_FFMPEG_DIR}/ffmpeg.exe ${VORLANE_FFMPEG_DIR}/ffprobe.exe
            DESTINATION ${CMAKE_INSTALL_BINDIR})
  else()
    message(WARNING "VORLANE_FFMPEG_DIR is not set: the package will not contain ffmpeg.exe and ffprobe.exe")
  endif()
endif()

set(CPACK_PACKAGE_NAME "vorlane")
set(CPACK_PACKAGE_VENDOR "Vorlane")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Cuts audio and video files into clips")
set(CPACK_PACKAGE_DESCRIPTION
    "Vorlane splits media files into clips of a fixed length or into equal parts, optionally with a text or image watermark, burned-in part numbers and a vertical reel frame, and packs the clips into a ZIP file.")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://vorlane.invalid")
set(CPACK_PACKAGE_CONTACT "Vorlane maintainers <maintainers@vorlane.invalid>")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Vorlane")
set(CPACK_STRIP_FILES ON)
if(WIN32)
  set(CPACK_GENERATOR "ZIP")
else()
  set(CPACK_GENERATOR "DEB")
  set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION "video")
  # Library dependencies come from dpkg-shlibdeps; the two programs are run, not linked, and
  # the burned-in text is drawn with DejaVu Sans.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "ffmpeg, fonts-dejavu-core")
endif()
include(CPack)
