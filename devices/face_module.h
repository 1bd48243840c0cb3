#pragma once
// The face module: camera capture (libv4l2) and face detection (OpenCV) in a shared object of our
// own that the face recognizer opens on first use, so that a run that never asks for faces never
// loads either library. Plain C entry points, looked up by name.

extern "C" {

struct BrindleFaceRect {
  int x, y, width, height;  // in the frame's pixels, origin at the top left
};

// A detector with the cascade file at path; null when it cannot be loaded.
typedef void* (*BrindleFacesCreateFn)(const char* cascadePath);
// Finds faces in an 8-bit grey frame, largest first; returns how many (at most max) it wrote.
typedef int (*BrindleFacesDetectFn)(void* detector, const unsigned char* grey, int width, int height,
                                    int stride, BrindleFaceRect* faces, int max);
typedef void (*BrindleFacesDestroyFn)(void* detector);

// The capture device at path, set to small grey frames; null when it cannot be opened.
typedef void* (*BrindleCameraOpenFn)(const char* path, int* width, int* height);
// Waits for the next frame into grey (width x height bytes); 0 on success.
typedef int (*BrindleCameraGrabFn)(void* camera, unsigned char* grey, int size);
typedef void (*BrindleCameraCloseFn)(void* camera);
}
