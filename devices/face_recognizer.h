#pragma once
// The face recognizer: frames from the first camera (or from pictures, --camera), analysed on a
// worker thread by the face module, results handed to the interpreter thread in order. The camera
// and the detector are loaded on the first start, never before.

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "interp/devices.h"

// An 8-bit grey frame.
struct GreyFrame {
  int width = 0, height = 0;
  std::vector<unsigned char> pixels;
};

// Where frames come from. Grab waits for the next frame; false when there is none any more.
class FrameSource {
 public:
  virtual ~FrameSource() = default;
  virtual bool Grab(GreyFrame& frame) = 0;
};

// Pictures as camera frames: one file, or the pictures of a folder in name order, one per frame
// at 15 frames a second; the last one stays in view.
class PictureFrames final : public FrameSource {
 public:
  explicit PictureFrames(std::vector<std::string> files) : files_(std::move(files)) {}
  // The picture files a --camera path names (a file, or a folder's PNG and JPEG files).
  static std::vector<std::string> List(const std::string& path);
  static bool Load(const std::string& file, GreyFrame& frame);
  bool Grab(GreyFrame& frame) override;

 private:
  std::vector<std::string> files_;
  size_t next_ = 0;
  GreyFrame last_;
};

struct FaceResult {
  bool found = false;
  int x = 0, y = 0, width = 0, height = 0;  // the face, in frame pixels from the top left
  int frameWidth = 0, frameHeight = 0;
};

class CameraFaceRecognizer final : public FaceRecognizer {
 public:
  // pictures: a --camera path ("" for the machine's camera). orientation: the interface
  // orientation now; the camera only runs in portrait, with the camera on top.
  CameraFaceRecognizer(std::string pictures, std::function<int()> orientation);
  ~CameraFaceRecognizer() override;

  bool HasProperCameraDevice() const override;
  void Start() override;
  void Stop() override;
  bool IsFaceRecognized() const override;
  double FaceX() const override;
  double FaceY() const override;

  bool IsRunning() const { return running_; }
  // The first video capture device under /dev ("" when there is none).
  static std::string FindCaptureDevice();
  // Applies a frame's result as the interpreter thread does.
  void Apply(const FaceResult& result) const;

 private:
  bool Create();
  bool LoadModule();
  void Run();
  void TakeResults() const;

  std::string pictures_;
  std::function<int()> orientation_;
  std::atomic<bool> running_{false};
  std::thread worker_;
  std::unique_ptr<FrameSource> source_;

  void* module_ = nullptr;
  void* detector_ = nullptr;

  mutable std::mutex lock_;  // guards results_
  mutable std::deque<FaceResult> results_;
  mutable bool recognized_ = false;
  mutable double faceX_ = 0, faceY_ = 0;
};
