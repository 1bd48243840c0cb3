// The window's devices on the offscreen platform: the camera seam (pictures as the camera), tilt
// from the pad and the arrow keys on a machine without an accelerometer, and Recalibrate.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "app/gui/code_panel.h"
#include "app/gui/engine_link.h"
#include "app/gui/main_window.h"
#include "app/gui/output_panel.h"
#include "app/gui/peer_picker.h"
#include "app/store/console_store.h"
#include "devices/face_recognizer.h"
#include "terminal/tty_view.h"
#include "tests/gui/window_fixture.h"

class DevicesTest : public QObject, private WindowFixture {
  Q_OBJECT

 private:
  QAction* CodeAction(const QString& text) {
    for (QAction* action : W().Code().ToolBar().actions())
      if (action->text() == text) return action;
    return nullptr;
  }

 private slots:
  void init() { NewDocuments(); }

  void cleanup() {
    Close();
    qunsetenv("BRINDLE_CAMERA");
    qunsetenv("BRINDLE_PEER_LOOPBACK");
  }

 private:
  // The other end of the link for the peer tests: a listening link announced by beacons sent to
  // loopback only. Ours are heard on ourPort, theirs on theirPort.
  struct OtherPeer {
    TcpPeerLink link{PeerEndpoint{"127.0.0.1", 0, true}};
    PeerDiscovery discovery;
  };
  int ourPort_ = 0, theirPort_ = 0;

  void OpenOnLoopback() {
    ourPort_ = 40000 + int(QCoreApplication::applicationPid() % 10000) * 2;
    theirPort_ = ourPort_ + 1;
    qputenv("BRINDLE_PEER_LOOPBACK", QByteArray::number(theirPort_) + ":" + QByteArray::number(ourPort_));
    Open();
  }

  void StartOther(OtherPeer& other) {
    other.link.Open();
    QVERIFY(other.link.ListeningPort() > 0);
    DiscoveryConfig config;
    config.name = "other";
    config.linkPort = other.link.ListeningPort();
    config.beaconHost = "127.0.0.1";
    config.beaconPort = ourPort_;
    config.listenPort = theirPort_;
    config.interval = 0.1;
    QVERIFY(other.discovery.Start(config));
  }

  PeerPickerDialog* WaitForPicker() {
    if (!QTest::qWaitFor([this] { return W().PeerPicker() && W().PeerPicker()->isVisible(); }, 3000))
      return nullptr;
    return W().PeerPicker();
  }

  // A grey picture in the documents folder stands in for the camera.
  void UsePictureAsCamera() {
    QString picture = documents_->filePath("frame.png");
    QImage frame(64, 48, QImage::Format_Grayscale8);
    frame.fill(128);
    QVERIFY(frame.save(picture));
    qputenv("BRINDLE_CAMERA", picture.toUtf8());
  }

 private slots:
  // The face recognizer is the command line's: a picture stands in for the camera, and a camera
  // that is not there reads as none.
  void cameraSeamIsTheFaceRecognizer() {
    UsePictureAsCamera();
    Open();
    QVERIFY(W().Engine().Face());
    Run("PRINT \"CAMERA\"; CanRecognizeFace\n");
    QVERIFY(WaitForTerminal("CAMERA1"));
    window_.reset();
    qputenv("BRINDLE_CAMERA", documents_->filePath("no such camera").toUtf8());
    Open();
    Run("PRINT \"CAMERA\"; CanRecognizeFace\n");
    QVERIFY(WaitForTerminal("CAMERA0"));
  }

  // Turning the window away from portrait stops a running recognizer, with the alert that says
  // why; the program runs on.
  void turningAwayFromPortraitStopsTheCamera() {
    UsePictureAsCamera();
    Open();
    W().resize(500, 900);
    QVERIFY(QTest::qWaitFor([this] { return View().width() < View().height(); }, 2000));
    Run("FACERECOGNIZER ON\nPRINT \"ON\"\nWHILE Touch = 0\nSLEEP 0.02\nWEND\n");
    QVERIFY(WaitForTerminal("ON"));
    auto* face = dynamic_cast<CameraFaceRecognizer*>(W().Engine().Face());
    QVERIFY(face);
    if (!face->IsRunning()) QSKIP("no face module or cascade on this machine");
    W().resize(900, 500);
    QVERIFY(QTest::qWaitFor([face] { return !face->IsRunning(); }, 2000));
    QVERIFY(W().Alert());
    QCOMPARE(W().Alert()->windowTitle(), QString("Face Recognizer Error"));
    QCOMPARE(
        W().Alert()->text(),
        QString("Device orientation has changed -- camera is no longer on top. Aborting face recognition."));
    QCOMPARE(W().Alert()->buttons().first()->text(), QString("Dismiss"));
    QVERIFY(W().Engine().IsRunning());
    W().OnBreak();
  }

  void arrowKeysAndThePadTilt() {
    Open();
    if (W().Engine().HasTiltSensor()) QSKIP("this machine has an accelerometer");
    QVERIFY(W().Output().Tilt().isVisibleTo(&W().Output()));
    Run("WHILE ABS(AccelX) + ABS(AccelY) < 0.3\nSLEEP 0.02\nWEND\nPRINT \"LEANT\"\n"
        "WHILE ABS(AccelX) + ABS(AccelY) > 0.01\nSLEEP 0.02\nWEND\nPRINT \"LEVEL\"\n"
        "WHILE ABS(AccelX) + ABS(AccelY) < 0.3\nSLEEP 0.02\nWEND\nPRINT \"PAD\"\n"
        "WHILE ABS(AccelX) + ABS(AccelY) > 0.01\nSLEEP 0.02\nWEND\nPRINT \"FLAT\"\n");
    QVERIFY(QTest::qWaitFor([this] { return W().Engine().IsRunning(); }, 2000));
    // The keys reach the view wherever the run left the focus.
    QVERIFY(QTest::qWaitFor([this] { return QApplication::focusWidget() == &View(); }, 2000));
    QTest::keyPress(QApplication::focusWidget(), Qt::Key_Right);
    QVERIFY(View().Arrows().right);
    QVERIFY(WaitForTerminal("LEANT"));
    QTest::keyRelease(&View(), Qt::Key_Right);
    QVERIFY(WaitForTerminal("LEVEL"));
    TiltPad& pad = W().Output().Tilt();
    QTest::mousePress(&pad, Qt::LeftButton, {}, QPoint(pad.width() / 2, 2));
    QVERIFY(pad.LeanY() > 0.9f);
    QVERIFY(WaitForTerminal("PAD"));
    QTest::mouseRelease(&pad, Qt::LeftButton, {}, QPoint(pad.width() / 2, 2));
    QCOMPARE(pad.LeanY(), 0.0f);
    QVERIFY(WaitForTerminal("FLAT"));
    // With the program ended the arrows are the editor's again: no tilt from them.
    QTest::keyClick(&View(), Qt::Key_Left);
    QVERIFY(!View().Arrows().left);
  }

  // Recalibrate takes the present lean as level.
  void recalibrateTakesTheReference() {
    Open();
    if (W().Engine().HasTiltSensor()) QSKIP("this machine has an accelerometer");
    View().SetPadLean(0.5f, 0.25f);
    Run("PRINT \"TILT\"; ABS(AccelX) + ABS(AccelY) > 0.7\n");
    QVERIFY(WaitForTerminal("TILT1"));
    QAction* recalibrate = CodeAction("Recalibrate");
    QVERIFY(recalibrate);
    recalibrate->trigger();
    Run("PRINT \"AFTER\"; ABS(AccelX) + ABS(AccelY) < 0.001\n");
    QVERIFY(WaitForTerminal("AFTER1"));
  }

  // OPEN "wifi" shows the picker with the peers heard; the one chosen is connected, and the
  // messages go both ways.
  void peerPickerConnectsToTheChosenPeer() {
    OpenOnLoopback();
    OtherPeer other;
    StartOther(other);
    Run("OPEN \"wifi\" AS #1\nPRINT \"LINK\"; IsWifiConnected\nPRINT #1, \"HELLO\"\n"
        "INPUT #1, A$\nPRINT \"GOT \"; A$\nCLOSE #1\n");
    PeerPickerDialog* picker = WaitForPicker();
    QVERIFY(picker);
    QVERIFY(W().Engine().IsWaitingForPeer());
    QVERIFY(QTest::qWaitFor([&] { return picker->List().count() == 1; }, 3000));
    QVERIFY(picker->List().item(0)->text().startsWith("other"));
    picker->List().setCurrentRow(0);
    picker->ConnectButton().click();
    QVERIFY(WaitForTerminal("LINK1"));
    QVERIFY(QTest::qWaitFor([&] { return other.link.IsConnected(); }, 3000));
    std::string text;
    QVERIFY(QTest::qWaitFor([&] { return other.link.TakeMessage(text); }, 3000));
    QCOMPARE(QString::fromStdString(text), QString("HELLO"));
    other.link.Send("WORLD");
    QVERIFY(WaitForTerminal("GOT WORLD"));
    QVERIFY(QTest::qWaitFor([this] { return !W().Engine().IsRunning(); }, 3000));
    QVERIFY(!W().PeerPicker());
  }

  // Cancel ends the wait with the link not connected.
  void cancelLeavesTheLinkClosed() {
    OpenOnLoopback();
    Run("OPEN \"wifi\" AS #1\nPRINT \"LINK\"; IsWifiConnected\n");
    PeerPickerDialog* picker = WaitForPicker();
    QVERIFY(picker);
    picker->reject();
    QVERIFY(WaitForTerminal("LINK0"));
  }

  // A peer that picks us first connects, and the picker closes by itself.
  void aPeerThatPicksUsClosesThePicker() {
    OpenOnLoopback();
    Run("OPEN \"wifi\" AS #1\nPRINT \"LINK\"; IsWifiConnected\nINPUT #1, A$\nPRINT \"GOT \"; A$\n");
    QVERIFY(WaitForPicker());
    auto* link = dynamic_cast<WindowPeerLink*>(W().Engine().Peer());
    QVERIFY(link && link->ListeningPort() > 0);
    TcpPeerLink other(PeerEndpoint{"127.0.0.1", link->ListeningPort(), false});
    other.Open();
    QVERIFY(WaitForTerminal("LINK1"));
    QVERIFY(QTest::qWaitFor([this] { return !W().PeerPicker(); }, 3000));
    QVERIFY(QTest::qWaitFor([&] { return other.IsConnected(); }, 3000));
    other.Send("HI");
    QVERIFY(WaitForTerminal("GOT HI"));
  }

  // OPEN "wifi" typed at the console waits as a program's does: the picker shows, and the OK and
  // the next prompt come only once it is cancelled; the link is then not connected.
  void consoleOpenWaitsForThePickersCancel() {
    OpenOnLoopback();
    W().SelectTab(MainWindow::kOutputTab);
    QVERIFY(QTest::qWaitFor([this] { return View().Field().hasFocus(); }, 3000));
    // At a person's speed.
    QTest::keyClicks(&View().Field(), "OPEN \"wifi\" AS #1", {}, 150);
    QTest::keyClick(&View().Field(), Qt::Key_Return, {}, 150);
    PeerPickerDialog* picker = WaitForPicker();
    QVERIFY(picker);
    QVERIFY(W().Engine().IsWaitingForPeer());
    QString waiting = TerminalText();
    QTest::qWait(300);  // the engine polls the link meanwhile: nothing more may show
    QVERIFY(!View().Field().isVisible());
    QCOMPARE(TerminalText(), waiting);
    QVERIFY(waiting.endsWith("OPEN \"wifi\" AS #1\n"));
    picker->reject();
    QVERIFY(QTest::qWaitFor([this] { return View().Field().isVisible(); }, 3000));
    QCOMPARE(TerminalText(), waiting + "OK\n");
    QVERIFY(!W().Engine().IsWaitingForPeer());
    TypeLine("PRINT \"LINK\"; IsWifiConnected");
    QVERIFY(WaitForTerminal("LINK0\nOK"));
  }

  // Chosen in the picker, the peer is connected before the console's OK, and lines typed next
  // talk to it.
  void consoleOpenConnectsToTheChosenPeer() {
    OpenOnLoopback();
    OtherPeer other;
    StartOther(other);
    W().SelectTab(MainWindow::kOutputTab);
    TypeLine("OPEN \"wifi\" AS #1");
    PeerPickerDialog* picker = WaitForPicker();
    QVERIFY(picker);
    QVERIFY(QTest::qWaitFor([&] { return picker->List().count() == 1; }, 3000));
    QVERIFY(!View().Field().isVisible());
    QVERIFY(TerminalText().endsWith("OPEN \"wifi\" AS #1\n"));
    picker->List().setCurrentRow(0);
    picker->ConnectButton().click();
    QVERIFY(QTest::qWaitFor([this] { return View().Field().isVisible(); }, 3000));
    QVERIFY(TerminalText().endsWith("OPEN \"wifi\" AS #1\nOK\n"));
    TypeLine("PRINT \"LINK\"; IsWifiConnected");
    QVERIFY(WaitForTerminal("LINK1\nOK"));
    TypeLine("PRINT #1, \"HELLO\"");
    std::string text;
    QVERIFY(QTest::qWaitFor([&] { return other.link.TakeMessage(text); }, 3000));
    QCOMPARE(QString::fromStdString(text), QString("HELLO"));
  }

  void tiltReadingKeepsOneG_data() {
    QTest::addColumn<float>("x");
    QTest::addColumn<float>("y");
    QTest::addColumn<float>("z");
    QTest::newRow("flat") << 0.0f << 0.0f << -1.0f;
    QTest::newRow("half") << 0.6f << 0.0f << -0.8f;
    QTest::newRow("beyond") << 3.0f << 0.0f << 0.0f;  // clamped: on its edge
  }
  void tiltReadingKeepsOneG() {
    QFETCH(float, x);
    QFETCH(float, y);
    QFETCH(float, z);
    TiltReading tilt = TiltFor(x, y);
    QCOMPARE(tilt.x, std::min(x, 1.0f));
    QVERIFY(std::abs(tilt.z - z) < 1e-5f);
  }
};

QTEST_MAIN(DevicesTest)
#include "devices_test.moc"
