#pragma once
// Device interfaces the interpreter reads. Each has a null implementation here (reads 0, does
// nothing); the devices library supplies real and scripted ones.

#include <atomic>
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
// connects: Open finds no peer (the program goes on unconnected), it takes no messages and drops
// what is sent.
//
// Opening shows the peer picker; the engine waits while it shows and goes on when the connect or
// the cancel event arrives. Events age on every engine pass and vanish on the third.
class PeerLink {
 public:
  virtual ~PeerLink() = default;
  virtual bool IsConnected() const { return false; }
  virtual bool DataAvailable() const { return false; }
  virtual void Open() {}
  virtual void Close() {}
  virtual void Send(std::string_view /*text*/) {}
  // Takes the oldest message that has arrived; false when none is waiting.
  virtual bool TakeMessage(std::string& /*text*/) { return false; }

  virtual bool IsPickerVisible() const { return false; }
  virtual void AgeEvents() {}
  virtual bool ConsumeConnectEvent() { return false; }
  virtual bool ConsumeCancelEvent() { return false; }
  // For a host that sleeps while the program waits: returns when something happens on the link
  // (a connection, a message, a disconnect), when wakeFd turns readable, or after timeoutMs.
  virtual void WaitForActivity(int /*wakeFd*/, int /*timeoutMs*/) {}
  // The program waits on the link: the picker shows, or an INPUT # found nothing yet.
  virtual bool ProgramWaits() const { return false; }

  // The run loop's cheap check: true while the picker shows or an event is still to be taken.
  bool NeedsEngine() const { return needsEngine_.load(std::memory_order_relaxed); }

 protected:
  std::atomic<bool> needsEngine_{false};
};
