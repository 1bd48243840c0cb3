#pragma once
// Device interfaces the interpreter reads. Each has a null implementation here (reads 0, does
// nothing); the devices library supplies real and scripted ones.

#include <cstdint>
#include <string>
#include <string_view>

// Raw acceleration in g, delivered about 30 times a second by the platform.
class AccelSource {
 public:
  virtual ~AccelSource() = default;
  virtual bool Read(float& x, float& y, float& z) {
    x = y = z = 0;
    return false;
  }
};

class FaceRecognizer {
 public:
  virtual ~FaceRecognizer() = default;
  virtual bool HasProperCameraDevice() const { return false; }
  virtual void Start() {}
  virtual void Stop() {}
  virtual bool IsFaceRecognized() const { return false; }
  virtual double FaceX() const { return 0; }
  virtual double FaceY() const { return 0; }
};

// The link to a second machine, reached through the data file "wifi". The null link never
// connects: it takes no messages and drops what is sent.
class PeerLink {
 public:
  virtual ~PeerLink() = default;
  virtual bool IsConnected() const { return false; }
  virtual bool DataAvailable() const { return false; }
  virtual void Open() {}
  virtual void Close() {}
  virtual void Send(std::string_view /*text*/) {}
  // Takes what has arrived and reads its first message; false when nothing has arrived.
  virtual bool TakeMessage(std::string& /*text*/) { return false; }
};
