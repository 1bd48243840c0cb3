#pragma once
// The window's peer link: opening it shows a picker of the Brindles found on the local network
// while this one listens for a peer and announces itself; choosing one connects to it, Cancel
// cancels. A peer that picks us first connects as well, and the picker closes by itself.

#include <QDialog>
#include <functional>
#include <memory>
#include <string>

#include "devices/peer_discovery.h"
#include "devices/peer_tcp.h"
#include "interp/devices.h"

class QListWidget;
class QPushButton;
class QTimer;

class WindowPeerLink final : public PeerLink {
 public:
  // listenHost: where this end waits for a peer ("" = every address). discovery: what is
  // announced and where (its name and linkPort are filled in on Open).
  WindowPeerLink(std::string listenHost, DiscoveryConfig discovery);
  ~WindowPeerLink() override;

  bool IsConnected() const override { return Active().IsConnected(); }
  bool DataAvailable() const override { return Active().DataAvailable(); }
  void Open() override;
  void Close() override;
  void Send(std::string_view text) override { Active().Send(text); }
  bool TakeMessage(std::string& text) override { return Active().TakeMessage(text); }
  bool IsPickerVisible() const override;
  void AgeEvents() override;
  bool ConsumeConnectEvent() override { return Active().ConsumeConnectEvent(); }
  bool ConsumeCancelEvent() override;
  void WaitForActivity(int wakeFd, int timeoutMs) override { Active().WaitForActivity(wakeFd, timeoutMs); }
  bool ProgramWaits() const override { return IsPickerVisible() || Active().ProgramWaits(); }

  // For the picker (GUI thread, which is the interpreter's in the window).
  std::vector<DiscoveredPeer> Peers() const { return discovery_.Peers(); }
  void Pick(const DiscoveredPeer& peer);
  void Cancel();
  int ListeningPort() const { return listener_ ? listener_->ListeningPort() : 0; }
  // Called when a program opens the link and the picker should show.
  std::function<void()> onPickerWanted;

 private:
  TcpPeerLink& Active() const { return connector_ ? *connector_ : *listener_; }

  std::string listenHost_;
  DiscoveryConfig discovery0_;
  PeerDiscovery discovery_;
  std::unique_ptr<TcpPeerLink> listener_;   // waits for a peer that picks us
  std::unique_ptr<TcpPeerLink> connector_;  // the peer we picked
  bool picking_ = false;
  int cancelEvent_ = 0;
};

// The window's link. BRINDLE_PEER_LOOPBACK="BEACONPORT:LISTENPORT" keeps it on loopback (tests:
// beacons go to 127.0.0.1:BEACONPORT, ours are heard on LISTENPORT, the link listens on
// 127.0.0.1); otherwise it listens on every address and beacons to the local broadcast address.
std::unique_ptr<WindowPeerLink> MakeWindowPeerLink();

// The picker: the peers found, refreshed twice a second, with Connect and Cancel. It closes when
// the link connects, is cancelled or is closed by the program.
class PeerPickerDialog : public QDialog {
  Q_OBJECT
 public:
  PeerPickerDialog(WindowPeerLink& link, QWidget* parent);
  QListWidget& List() { return *list_; }
  QPushButton& ConnectButton() { return *connect_; }
  void Refresh();

 private:
  void ConnectSelected();

  WindowPeerLink& link_;
  std::vector<DiscoveredPeer> peers_;
  QListWidget* list_;
  QPushButton* connect_;
  QTimer* timer_;
};
