#pragma once
// Tilt and faces in the browser: the page (web/src/tilt.ts, faces.ts) feeds the readings and the
// face results in through the bw_ calls of web_devices.cpp; the engine reads them as it reads the
// desktop's sensor and camera.

#include <string>

#include "interp/devices.h"

// The latest reading in g (the sensor's, or the tilt pad's where there is no sensor).
class WebAccelSource final : public AccelSource {
 public:
  void Set(float x, float y, float z);
  bool Read(float& x, float& y, float& z) override;

 private:
  bool have_ = false;
  float x_ = 0, y_ = 0, z_ = 0;
};

// The front camera through the page: Start asks the page to open it, the page's worker finds the
// faces, and each frame's result comes back through bw_face_result.
class WebFaceRecognizer final : public FaceRecognizer {
 public:
  bool HasProperCameraDevice() const override { return camera_; }
  void Start() override;
  void Stop() override;
  bool IsFaceRecognized() const override { return recognized_; }
  double FaceX() const override { return faceX_; }
  double FaceY() const override { return faceY_; }

  bool IsRunning() const { return running_; }
  void SetCamera(bool present) { camera_ = present; }
  // One analysed frame: the largest face (found) in frame pixels from the top left.
  void Apply(bool found, double x, double y, double width, double height, double frameWidth,
             double frameHeight);
  // The screen turned away from portrait: stop and tell the person why.
  void AbortOffPortrait();

 private:
  bool camera_ = false;
  bool running_ = false;
  bool recognized_ = false;
  double faceX_ = 0, faceY_ = 0;
};

WebAccelSource& WebAccel();
WebFaceRecognizer& WebFaces();

// The device record again for a view of width x height points, as the screen now stands: a
// program's orientation lock survives it.
void RefillDeviceRecord(int width, int height, float scale, bool tablet);

// EMAIL through the page (the share sheet or a mailto: link) and AIRPRINT of the terminal's lines
// through the browser's print.
struct Interpreter;
void WebSendMail(const std::string& subject, const std::string& body);
void WebPrintTerminal(Interpreter& interp);
