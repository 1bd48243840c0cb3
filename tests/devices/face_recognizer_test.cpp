// The face recognizer's results as the interpreter reads them, and pictures as camera frames.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "dalib/da_bitmap.h"
#include "dalib/da_image.h"
#include "devices/face_recognizer.h"

namespace {

TEST(FaceRecognizer, FramesMoveThePositionAndAFrameWithoutAFaceKeepsIt) {
  CameraFaceRecognizer faces("/nonexistent", nullptr);
  EXPECT_FALSE(faces.HasProperCameraDevice());
  faces.Start();  // fails without a word
  EXPECT_FALSE(faces.IsRunning());
  EXPECT_FALSE(faces.IsFaceRecognized());

  faces.Apply({true, 140, 100, 40, 40, 320, 240});  // centred
  EXPECT_TRUE(faces.IsFaceRecognized());
  EXPECT_DOUBLE_EQ(faces.FaceX(), 0.5);
  EXPECT_DOUBLE_EQ(faces.FaceY(), 0.5);
  faces.Apply({true, 0, 0, 32, 24, 320, 240});  // top left of the frame: the subject's right
  EXPECT_DOUBLE_EQ(faces.FaceX(), 0.95);
  EXPECT_DOUBLE_EQ(faces.FaceY(), 0.05);
  faces.Apply({false, 0, 0, 0, 0, 320, 240});
  EXPECT_FALSE(faces.IsFaceRecognized());
  EXPECT_DOUBLE_EQ(faces.FaceX(), 0.95);
  EXPECT_DOUBLE_EQ(faces.FaceY(), 0.05);
}

TEST(FaceRecognizer, PicturesOfAFolderInNameOrder) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("brindle-frames-" + std::to_string(getpid()));
  fs::create_directories(dir);
  for (const char* name : {"b.png", "a.JPG", "notes.txt", "c.jpeg"})
    std::ofstream(dir / name) << "x";
  std::vector<std::string> files = PictureFrames::List(dir.string());
  ASSERT_EQ(files.size(), 3u);
  EXPECT_EQ(fs::path(files[0]).filename(), "a.JPG");
  EXPECT_EQ(fs::path(files[2]).filename(), "c.jpeg");
  GreyFrame frame;
  EXPECT_FALSE(PictureFrames::Load(files[0], frame));  // not a picture inside
  // Pictures that cannot be read are no camera: nothing starts.
  CameraFaceRecognizer faces(dir.string(), [] { return 3; });  // and not in landscape either
  faces.Start();
  EXPECT_FALSE(faces.IsRunning());
  fs::remove_all(dir);
  EXPECT_TRUE(PictureFrames::List(dir.string()).empty());
}

TEST(FaceRecognizer, LargePicturesShrinkToCameraSize) {
  std::string file =
      std::filesystem::temp_directory_path() / ("brindle-big-" + std::to_string(getpid()) + ".png");
  DaBitmap big;
  DaBitmapCreate(big, 1300, 700, 0);
  for (int y = 0; y < 700; ++y)
    for (int x = 0; x < 1300; ++x)
      big.pixels[y * big.pixelsPerRow + x] = x < 650 ? 0xFFFFFFFF : 0xFF000000;  // white, then black
  DaBitmapReleaseImage(big);
  ASSERT_TRUE(DaImageSavePng(big, file.c_str()));
  DaBitmapRelease(big);
  GreyFrame frame;
  ASSERT_TRUE(PictureFrames::Load(file, frame));
  EXPECT_EQ(frame.width, 433);  // shrunk by 3, the smallest factor that fits 640
  EXPECT_EQ(frame.height, 233);
  EXPECT_EQ(frame.pixels[0], 255);
  EXPECT_EQ(frame.pixels[432], 0);
  std::filesystem::remove(file);
}

}  // namespace
