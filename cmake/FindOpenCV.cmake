# Finds the three OpenCV libraries face detection needs (core, imgproc, objdetect) and defines
# OpenCV::Faces. Debian's split -dev packages ship no CMake configuration, and the full one would
# pull in video I/O that we never use.
find_path(OpenCV_INCLUDE_DIR opencv2/objdetect.hpp PATH_SUFFIXES opencv4)
find_library(OpenCV_CORE_LIBRARY opencv_core)
find_library(OpenCV_IMGPROC_LIBRARY opencv_imgproc)
find_library(OpenCV_OBJDETECT_LIBRARY opencv_objdetect)
include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(OpenCV REQUIRED_VARS OpenCV_INCLUDE_DIR OpenCV_CORE_LIBRARY
                                  OpenCV_IMGPROC_LIBRARY OpenCV_OBJDETECT_LIBRARY)
if(OpenCV_FOUND AND NOT TARGET OpenCV::Faces)
  add_library(OpenCV::Faces INTERFACE IMPORTED)
  set_target_properties(OpenCV::Faces PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${OpenCV_INCLUDE_DIR}"
    INTERFACE_LINK_LIBRARIES "${OpenCV_OBJDETECT_LIBRARY};${OpenCV_IMGPROC_LIBRARY};${OpenCV_CORE_LIBRARY}")
endif()
