/*
 * Feeds grey frames from a camera or from picture files to the face module's detector on a worker
 * thread, and hands the results to the interpreter thread. Start calls Create, which loads the
 * shared object and a cascade once through LoadModule, picks a frame source and starts Run. Run
 * queues at most 16 results under lock_. Each query (IsFaceRecognized, FaceX, FaceY) first drains
 * that queue through TakeResults, applying every result in order, so the answer reflects the
 * newest frame. Stop must join the worker before the source is freed.
 */
#include "devices/face_recognizer.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "dalib/da_bitmap.h"
#include "dalib/da_image.h"
#include "dalib/da_log.h"
#include "devices/face_module.h"

namespace {

constexpr auto kPictureInterval = std::chrono::milliseconds(1000 / 15);
// When the queue is full, Run drops the oldest result, so a reader that falls behind still ends
// with the newest ones.
constexpr size_t kMaxPendingResults = 16;
// Largest side a picture may keep after shrinking; Load picks the block size from it.
constexpr int kPictureMaxSide = 640;  // a reader that falls behind sees the latest frames

const char* const kCascades[] = {
    "/usr/share/opencv4/haarcascades/haarcascade_frontalface_default.xml",
    "/usr/share/opencv/haarcascades/haarcascade_frontalface_default.xml",
};

// Entry points looked up in the face module by LoadModule; they stay null until then.
struct FaceModule {
  BrindleFacesCreateFn create = nullptr;
  BrindleFacesDetectFn detect = nullptr;
  BrindleFacesDestroyFn destroy = nullptr;
  BrindleCameraOpenFn cameraOpen = nullptr;
  BrindleCameraGrabFn cameraGrab = nullptr;
  BrindleCameraCloseFn cameraClose = nullptr;
};
FaceModule g_module;

// The extension is compared without regard to case, and the name must be longer than the
// extension, so a bare ".png" is not a picture.
bool IsPicture(const std::string& name) {
  std::string lower = name;
  for (char& c : lower)
    c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  for (const char* ext : {".png", ".jpg", ".jpeg"})
    if (lower.size() > strlen(ext) && lower.compare(lower.size() - strlen(ext), std::string::npos, ext) == 0)
      return true;
  return false;
}

// Camera frames through the face module.
class CameraFrames final : public FrameSource {
 public:
  explicit CameraFrames(void* camera, int width, int height)
      : camera_(camera), width_(width), height_(height) {}
  ~CameraFrames() override { g_module.cameraClose(camera_); }
  bool Grab(GreyFrame& frame) override {
    frame.width = width_;
    frame.height = height_;
    frame.pixels.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_));
    // The buffer is sized to width x height before every grab, and that size is passed on so the
    // module can refuse a buffer that is too small.
    return g_module.cameraGrab(camera_, frame.pixels.data(), static_cast<int>(frame.pixels.size())) == 0;
  }

 private:
  void* camera_;
  int width_, height_;
};

}  // namespace

// A path that cannot be stat'ed gives no files. A path that is not a folder is returned as it is,
// without an extension check.
std::vector<std::string> PictureFrames::List(const std::string& path) {
  std::vector<std::string> files;
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return files;
  if (!S_ISDIR(info.st_mode)) {
    files.push_back(path);
    return files;
  }
  if (DIR* dir = opendir(path.c_str())) {
    while (dirent* entry = readdir(dir))
      if (IsPicture(entry->d_name)) files.push_back(path + "/" + entry->d_name);
    closedir(dir);
  }
  std::sort(files.begin(), files.end());
  return files;
}

bool PictureFrames::Load(const std::string& file, GreyFrame& frame) {
  DaBitmap bitmap;
  if (DaImageLoad(file.c_str(), bitmap) != DaImageResult::kOk) {
    DaLog("FaceRecognizer: cannot read the picture %s", file.c_str());
    return false;
  }
  // A camera gives small frames; a large photograph is shrunk to match (averaging each k x k
  // block), which keeps the detector as fast as it is on camera frames.
  int k = 1;
  // The smallest k that brings the longer side to at most 640. For example, 1920 x 1080 gives k =
  // 3 (1920/2 = 960 is still too big, 1920/3 = 640 is not) and a 640 x 360 frame; leftover edge
  // pixels are dropped.
  while (std::max(bitmap.width, bitmap.height) / k > kPictureMaxSide)
    ++k;
  frame.width = bitmap.width / k;
  frame.height = bitmap.height / k;
  frame.pixels.assign(static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height), 0);
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      unsigned sum = 0;
      for (int dy = 0; dy < k; ++dy) {
        const uint32_t* row =
            bitmap.pixels + static_cast<size_t>(y * k + dy) * static_cast<size_t>(bitmap.pixelsPerRow);
        for (int dx = 0; dx < k; ++dx) {
          uint32_t p = row[x * k + dx];
          // Each pixel's luma comes from the red, green and blue weights 299, 587 and 114 per
          // 1000, truncated before it is added to the block's sum.
          sum += (299 * ((p >> 16) & 0xFF) + 587 * ((p >> 8) & 0xFF) + 114 * (p & 0xFF)) / 1000;
        }
      }
      frame.pixels[static_cast<size_t>(y) * static_cast<size_t>(frame.width) + static_cast<size_t>(x)] =
          static_cast<unsigned char>(sum / static_cast<unsigned>(k * k));
    }
  }
  DaBitmapRelease(bitmap);
  return frame.width > 0 && frame.height > 0;
}

bool PictureFrames::Grab(GreyFrame& frame) {
  // Sleeping before every frame but the first paces the pictures at 15 a second.
  if (next_ > 0) std::this_thread::sleep_for(kPictureInterval);
  if (next_ < files_.size()) {
    // A picture that fails to load leaves an empty frame, so this Grab returns false and ends
    // Run's loop.
    if (!Load(files_[next_], last_)) last_ = GreyFrame{};
    ++next_;
  }
  frame = last_;
  return frame.width > 0;
}

CameraFaceRecognizer::CameraFaceRecognizer(std::string pictures, std::function<int()> orientation)
    : pictures_(std::move(pictures)), orientation_(std::move(orientation)) {}

CameraFaceRecognizer::~CameraFaceRecognizer() {
  Stop();
  if (detector_) g_module.destroy(detector_);
}

// Tries /dev/video0 to /dev/video63. O_NONBLOCK keeps the open from waiting on a busy device.
std::string CameraFaceRecognizer::FindCaptureDevice() {
  for (int i = 0; i < 64; ++i) {
    std::string path = "/dev/video" + std::to_string(i);
    int fd = open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    v4l2_capability caps{};
    // When the driver reports per-node capabilities, device_caps is used, because capabilities
    // covers the whole physical device and would also count its metadata nodes.
    bool capture = ioctl(fd, VIDIOC_QUERYCAP, &caps) == 0 &&
                   ((caps.capabilities & V4L2_CAP_DEVICE_CAPS ? caps.device_caps : caps.capabilities) &
                    V4L2_CAP_VIDEO_CAPTURE);
    close(fd);
    if (capture) return path;
  }
  return "";
}

bool CameraFaceRecognizer::HasProperCameraDevice() const {
  if (!pictures_.empty()) return !PictureFrames::List(pictures_).empty();
  return !FindCaptureDevice().empty();
}

bool CameraFaceRecognizer::LoadModule() {
  // A loaded module without a detector skips straight to the cascade loop, so a later call retries
  // only the cascades.
  if (detector_) return true;
  if (!module_) {
    // Installed: PREFIX/lib/brindle beside PREFIX/bin/brindle; else the build folder's copy.
    std::string installed;
    char exe[4096];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n > 0) {
      // readlink does not add a terminating NUL, so the length it returns is used. For example,
      // /usr/bin/brindle gives /usr/bin/../lib/brindle/brindle_faces.so.
      installed.assign(exe, static_cast<size_t>(n));
      installed = installed.substr(0, installed.rfind('/')) + "/../lib/brindle/brindle_faces.so";
    }
    for (const std::string& path : {installed, std::string(BRINDLE_FACES_BUILT)}) {
      if (path.empty() || access(path.c_str(), R_OK) != 0) continue;
      module_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
      if (module_) {
        DaLog("FaceRecognizer: loaded %s", path.c_str());
        break;
      }
      DaLog("FaceRecognizer: cannot load %s: %s", path.c_str(), dlerror());
    }
    if (!module_) {
      DaLog("FaceRecognizer: no face module");
      return false;
    }
    g_module.create = reinterpret_cast<BrindleFacesCreateFn>(dlsym(module_, "brindle_faces_create"));
    g_module.detect = reinterpret_cast<BrindleFacesDetectFn>(dlsym(module_, "brindle_faces_detect"));
    g_module.destroy = reinterpret_cast<BrindleFacesDestroyFn>(dlsym(module_, "brindle_faces_destroy"));
    g_module.cameraOpen = reinterpret_cast<BrindleCameraOpenFn>(dlsym(module_, "brindle_camera_open"));
    g_module.cameraGrab = reinterpret_cast<BrindleCameraGrabFn>(dlsym(module_, "brindle_camera_grab"));
    g_module.cameraClose = reinterpret_cast<BrindleCameraCloseFn>(dlsym(module_, "brindle_camera_close"));
    if (!g_module.create || !g_module.detect || !g_module.destroy || !g_module.cameraOpen ||
        !g_module.cameraGrab || !g_module.cameraClose) {
      DaLog("FaceRecognizer: the face module is incomplete");
      return false;
    }
  }
  for (const char* cascade : kCascades)
    if (access(cascade, R_OK) == 0 && (detector_ = g_module.create(cascade))) return true;
  DaLog("FaceRecognizer: no frontal-face cascade (opencv-data)");
  return false;
}

bool CameraFaceRecognizer::Create() {
  // The camera is on top only in portrait.
  if (orientation_ && orientation_() != 1) return false;
  if (!HasProperCameraDevice() || !LoadModule()) return false;
  if (!pictures_.empty()) {
    source_ = std::make_unique<PictureFrames>(PictureFrames::List(pictures_));
    return true;
  }
  std::string device = FindCaptureDevice();
  int width = 0, height = 0;
  // When there is no device, the log below names an empty path.
  void* camera = device.empty() ? nullptr : g_module.cameraOpen(device.c_str(), &width, &height);
  if (!camera) {
    DaLog("FaceRecognizer: cannot capture from %s", device.c_str());
    return false;
  }
  source_ = std::make_unique<CameraFrames>(camera, width, height);
  return true;
}

void CameraFaceRecognizer::Start() {
  // Joins a previous worker before a new one is started, so two workers never share source_.
  if (running_) Stop();
  recognized_ = false;
  if (!Create()) return;  // a program learns of it through IsFaceOnScreen staying 0
  running_ = true;
  worker_ = std::thread([this] { Run(); });
}

void CameraFaceRecognizer::Stop() {
  if (!running_) return;
  running_ = false;
  // Setting running_ to false ends the loop only after the current Grab returns, so the join can
  // wait for one camera frame.
  if (worker_.joinable()) worker_.join();
  source_.reset();
  std::lock_guard<std::mutex> guard(lock_);
  results_.clear();
  recognized_ = false;
}

void CameraFaceRecognizer::Run() {
  GreyFrame frame;
  while (running_ && source_->Grab(frame)) {
    BrindleFaceRect faces[4];
    // The stride equals the width, because GreyFrame rows carry no padding.
    int n = g_module.detect(detector_, frame.pixels.data(), frame.width, frame.height, frame.width, faces, 4);
    FaceResult result;
    result.found = n > 0;
    if (n > 0)
      result.x = faces[0].x, result.y = faces[0].y, result.width = faces[0].width,
      result.height = faces[0].height;
    result.frameWidth = frame.width;
    result.frameHeight = frame.height;
    std::lock_guard<std::mutex> guard(lock_);
    // Checked under the lock, so once Stop has cleared running_, no result is queued after it.
    if (!running_) break;
    if (results_.size() == kMaxPendingResults) results_.pop_front();
    results_.push_back(result);
  }
}

void CameraFaceRecognizer::Apply(const FaceResult& r) const {
  recognized_ = false;
  // A frame without a face clears recognized_ but keeps the last position.
  if (!r.found || r.frameWidth <= 0 || r.frameHeight <= 0) return;  // the position stays
  // FaceX runs left to right across the picture as its subject sees it (mirrored, as a front
  // camera's preview is); FaceY runs from the top down.
  faceX_ = 1.0 - (r.x + r.width / 2.0) / r.frameWidth;
  // For example, a face with x = 100 and width 60 in a 320-wide frame is centred at 130: FaceX = 1
  // - 130/320 = 0.59375.
  faceY_ = (r.y + r.height / 2.0) / r.frameHeight;
  recognized_ = true;
  DaLog("Face detected: x = %f, y = %f", faceX_, faceY_);
}

void CameraFaceRecognizer::TakeResults() const {
  std::deque<FaceResult> taken;
  {
    std::lock_guard<std::mutex> guard(lock_);
    // Swapping the queue under the lock and applying it afterwards keeps the worker from waiting
    // on Apply's logging.
    taken.swap(results_);
  }
  for (const FaceResult& r : taken)
    Apply(r);
}

bool CameraFaceRecognizer::IsFaceRecognized() const {
  TakeResults();
  return recognized_;
}

double CameraFaceRecognizer::FaceX() const {
  TakeResults();
  return faceX_;
}

double CameraFaceRecognizer::FaceY() const {
  TakeResults();
  return faceY_;
}
