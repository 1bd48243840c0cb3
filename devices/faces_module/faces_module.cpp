// The face module's entry points (see devices/face_module.h): OpenCV's cascade classifier for
// faces, libv4l2 for camera frames (it converts whatever the camera delivers into grey).
#include <fcntl.h>
#include <libv4l2.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>
#include <vector>

#include "devices/face_module.h"

namespace {

// bytesPerLine is the driver's row length, at least width; frame holds one raw frame including any
// row padding.
struct Camera {
  int fd = -1;
  int width = 0, height = 0;
  int bytesPerLine = 0;
  std::vector<unsigned char> frame;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) void* brindle_faces_create(const char* cascadePath) {
  auto* classifier = new cv::CascadeClassifier;
  try {
    // load can throw as well as fail; either way the classifier is freed and null is returned.
    if (classifier->load(cascadePath)) return classifier;
  } catch (const cv::Exception&) {
  }
  delete classifier;
  return nullptr;
}

extern "C" __attribute__((visibility("default"))) int brindle_faces_detect(void* detector,
                                                                           const unsigned char* grey,
                                                                           int width, int height, int stride,
                                                                           BrindleFaceRect* faces, int max) {
  auto* classifier = static_cast<cv::CascadeClassifier*>(detector);
  try {
    // Wraps the caller's pixels without copying them; stride is the row length in bytes.
    cv::Mat image(height, width, CV_8UC1, const_cast<unsigned char*>(grey), static_cast<size_t>(stride));
    cv::Mat equalized;
    cv::equalizeHist(image, equalized);
    std::vector<cv::Rect> found;
    // Faces smaller than a tenth of the shorter side are ignored, but never below 24 pixels, so a
    // 320 x 240 frame uses a 24 x 24 minimum.
    int smallest = std::max(24, std::min(width, height) / 10);
    // Scale step 1.1, and at least 4 overlapping hits per face.
    classifier->detectMultiScale(equalized, found, 1.1, 4, 0, cv::Size(smallest, smallest));
    std::sort(found.begin(), found.end(),
              [](const cv::Rect& a, const cv::Rect& b) { return a.area() > b.area(); });
    // Sorted by area, largest first, so the first max rectangles written are the largest.
    int n = std::min(static_cast<int>(found.size()), max);
    for (int i = 0; i < n; ++i)
      faces[i] = {found[static_cast<size_t>(i)].x, found[static_cast<size_t>(i)].y,
                  found[static_cast<size_t>(i)].width, found[static_cast<size_t>(i)].height};
    return n;
  } catch (const cv::Exception&) {
    // Any OpenCV error counts as a frame with no face.
    return 0;
  }
}

extern "C" __attribute__((visibility("default"))) void brindle_faces_destroy(void* detector) {
  delete static_cast<cv::CascadeClassifier*>(detector);
}

extern "C" __attribute__((visibility("default"))) void* brindle_camera_open(const char* path, int* width,
                                                                            int* height) {
  int fd = v4l2_open(path, O_RDWR);
  if (fd < 0) return nullptr;
  // Low resolution is plenty for a face and keeps the detector fast.
  v4l2_format format{};
  format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  format.fmt.pix.width = 320;
  format.fmt.pix.height = 240;
  format.fmt.pix.pixelformat = V4L2_PIX_FMT_GREY;
  format.fmt.pix.field = V4L2_FIELD_ANY;
  // The driver may change the requested size, so the width and height are read back below. A
  // format other than grey is refused.
  if (v4l2_ioctl(fd, VIDIOC_S_FMT, &format) != 0 || format.fmt.pix.pixelformat != V4L2_PIX_FMT_GREY) {
    v4l2_close(fd);
    return nullptr;
  }
  auto* camera = new Camera;
  camera->fd = fd;
  camera->width = static_cast<int>(format.fmt.pix.width);
  camera->height = static_cast<int>(format.fmt.pix.height);
  camera->bytesPerLine = std::max(camera->width, static_cast<int>(format.fmt.pix.bytesperline));
  // Sized to whichever is larger, the driver's image size or bytesPerLine rows, so that one read
  // can take a whole frame.
  camera->frame.resize(
      std::max(static_cast<size_t>(format.fmt.pix.sizeimage),
               static_cast<size_t>(camera->bytesPerLine) * static_cast<size_t>(camera->height)));
  *width = camera->width;
  *height = camera->height;
  return camera;
}

extern "C" __attribute__((visibility("default"))) int brindle_camera_grab(void* handle, unsigned char* grey,
                                                                          int size) {
  auto* camera = static_cast<Camera*>(handle);
  if (size < camera->width * camera->height) return -1;
  ssize_t n = v4l2_read(camera->fd, camera->frame.data(), camera->frame.size());
  // A short read counts as a failed grab.
  if (n < static_cast<ssize_t>(camera->width) * camera->height) return -1;
  // Copies row by row to drop each row's padding beyond width.
  for (int row = 0; row < camera->height; ++row)
    memcpy(grey + static_cast<size_t>(row) * static_cast<size_t>(camera->width),
           camera->frame.data() + static_cast<size_t>(row) * static_cast<size_t>(camera->bytesPerLine),
           static_cast<size_t>(camera->width));
  return 0;
}

extern "C" __attribute__((visibility("default"))) void brindle_camera_close(void* handle) {
  auto* camera = static_cast<Camera*>(handle);
  v4l2_close(camera->fd);
  delete camera;
}
