/*
 * Runs the window's peer link as a listening TcpPeerLink plus discovery announcements while the
 * picker shows, swapped for a connecting TcpPeerLink once the user picks a peer. Every data call
 * goes to whichever link Active() returns. A cancel is kept as a short-lived event that AgeEvents
 * ages and then clears, and that pass also recomputes needsEngine_ from the active link. The
 * dialog polls the link every 500 ms, rebuilds its list from the discovered peers, and closes
 * itself once the link no longer wants a picker.
 */
#include "app/gui/peer_picker.h"

#include <unistd.h>

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// USER, or "brindle" when unset or empty, joined with "@" to the host name; the zeroed buffer and
// the size minus one keep the name terminated even if it is truncated.
std::string OurName() {
  char host[256] = {};
  gethostname(host, sizeof host - 1);
  const char* user = getenv("USER");
  return std::string(user && *user ? user : "brindle") + "@" + host;
}

}  // namespace

WindowPeerLink::WindowPeerLink(std::string listenHost, DiscoveryConfig discovery)
    : listenHost_(std::move(listenHost)), discovery0_(std::move(discovery)) {
  // The listener lives as long as the object, so Active() always has a link to fall back on.
  listener_ = std::make_unique<TcpPeerLink>(PeerEndpoint{listenHost_, 0, true});
}

WindowPeerLink::~WindowPeerLink() {
  Close();
}

void WindowPeerLink::Open() {
  // Closing first drops any old connector and announcement, and the pending cancel is cleared so a
  // re-open starts fresh.
  Close();
  cancelEvent_ = 0;
  listener_->Open();
  if (!listener_->IsPickerVisible()) return;  // no listening socket: it cancelled at once
  // Announced only while the link is open.
  DiscoveryConfig config = discovery0_;
  if (config.name.empty()) config.name = OurName();
  // The listener's real port goes into the beacon so that peers hearing it know where to connect.
  config.linkPort = listener_->ListeningPort();
  discovery_.Start(config);
  picking_ = true;
  needsEngine_ = true;
  if (onPickerWanted) onPickerWanted();
}

void WindowPeerLink::Close() {
  picking_ = false;
  discovery_.Stop();
  if (connector_) connector_->Close();
  // With connector_ gone, Active() falls back to the listener.
  connector_.reset();
  listener_->Close();
}

bool WindowPeerLink::IsPickerVisible() const {
  // A peer that picked us ends the picking as well.
  return picking_ && !listener_->IsConnected();
}

void WindowPeerLink::Pick(const DiscoveredPeer& peer) {
  // Ignored once picking has ended or a peer has already connected to us, so this end never holds
  // both links.
  if (!picking_ || listener_->IsConnected()) return;
  picking_ = false;
  listener_->Close();
  connector_ = std::make_unique<TcpPeerLink>(PeerEndpoint{peer.host, peer.port, false});
  connector_->Open();
  needsEngine_ = true;
}

void WindowPeerLink::Cancel() {
  if (!picking_ || listener_->IsConnected()) return;
  picking_ = false;
  discovery_.Stop();
  listener_->Close();
  // The event starts at 1; ConsumeCancelEvent clears it, otherwise AgeEvents moves it 1, 2, 3,
  // then 0.
  cancelEvent_ = 1;
  needsEngine_ = true;
}

bool WindowPeerLink::ConsumeCancelEvent() {
  // Both flags are read before combining, so our own cancel and the active link's are each
  // consumed.
  bool own = cancelEvent_ != 0;
  cancelEvent_ = 0;
  bool active = Active().ConsumeCancelEvent();
  return own || active;
}

void WindowPeerLink::AgeEvents() {
  if (cancelEvent_ == 1 || cancelEvent_ == 2)
    ++cancelEvent_;
  else if (cancelEvent_ == 3)
    cancelEvent_ = 0;
  // A peer connecting to our listener ends the picking, as Pick would.
  if (picking_ && listener_->IsConnected()) picking_ = false;
  Active().AgeEvents();
  if (!connector_)
    needsEngine_ = picking_ || cancelEvent_ != 0 || listener_->NeedsEngine();
  else
    needsEngine_ = cancelEvent_ != 0 || connector_->NeedsEngine();
}

std::unique_ptr<WindowPeerLink> MakeWindowPeerLink() {
  DiscoveryConfig config;
  QString loopback = qEnvironmentVariable("BRINDLE_PEER_LOOPBACK");
  if (loopback.isEmpty()) return std::make_unique<WindowPeerLink>("", config);
  QStringList ports = loopback.split(':');
  config.beaconHost = "127.0.0.1";
  // For example "4000:4001" gives beaconPort 4000 and listenPort 4001; a missing part reads as an
  // empty string, hence 0.
  config.beaconPort = ports.value(0).toInt();
  config.listenPort = ports.value(1).toInt();
  return std::make_unique<WindowPeerLink>("127.0.0.1", config);
}

PeerPickerDialog::PeerPickerDialog(WindowPeerLink& link, QWidget* parent) : QDialog(parent), link_(link) {
  setWindowTitle(tr("Connect to a Peer"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(tr("Brindles running a program that opened the link:"), this));
  list_ = new QListWidget(this);
  layout->addWidget(list_);
  auto* buttons = new QDialogButtonBox(this);
  connect_ = buttons->addButton(tr("Connect"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QDialogButtonBox::Cancel);
  layout->addWidget(buttons);
  connect_->setEnabled(false);
  // currentRowChanged gives -1 when no row is selected, which disables Connect.
  connect(list_, &QListWidget::currentRowChanged, this, [this](int row) { connect_->setEnabled(row >= 0); });
  connect(list_, &QListWidget::itemActivated, this, [this] { ConnectSelected(); });
  connect(buttons, &QDialogButtonBox::accepted, this, [this] { ConnectSelected(); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Cancel, Escape and the close button alike.
  connect(this, &QDialog::rejected, this, [this] { link_.Cancel(); });
  timer_ = new QTimer(this);
  connect(timer_, &QTimer::timeout, this, &PeerPickerDialog::Refresh);
  timer_->start(500);
  // Fills the list at once instead of waiting for the first tick.
  Refresh();
}

void PeerPickerDialog::Refresh() {
  // The program closed the link, or a peer picked us: nothing left to choose.
  if (!link_.IsPickerVisible()) {
    timer_->stop();
    // Accepted, not rejected, so the rejected handler does not cancel a link that connected or was
    // closed.
    done(QDialog::Accepted);
    return;
  }
  std::vector<DiscoveredPeer> peers = link_.Peers();
  // The list is rebuilt on each tick, so the selection is kept by matching its shown text.
  QString selected = list_->currentItem() ? list_->currentItem()->text() : QString();
  // peers_ keeps the same order as the list rows, so ConnectSelected can map a row straight to a
  // peer.
  peers_ = peers;
  list_->clear();
  for (const DiscoveredPeer& peer : peers_) {
    QString text = QString::fromStdString(peer.name) + "  (" + QString::fromStdString(peer.host) + ")";
    list_->addItem(text);
    if (text == selected) list_->setCurrentRow(list_->count() - 1);
  }
}

void PeerPickerDialog::ConnectSelected() {
  int row = list_->currentRow();
  if (row < 0 || row >= int(peers_.size())) return;
  link_.Pick(peers_[size_t(row)]);
  timer_->stop();
  // accept rather than reject, so the link is not cancelled after a pick.
  accept();
}
