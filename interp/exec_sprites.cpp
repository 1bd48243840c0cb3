// Sprites and pixels: LOADSPRITE (a picture file or a capture of the layer), DRAWSPRITE,
// SAVESPRITE (PNG) and READPIXEL.
#include <cmath>
#include <cstring>
#include <string>

#include "dalib/da_error.h"
#include "dalib/da_file.h"
#include "dalib/da_image.h"
#include "dalib/da_log.h"
#include "interp/executors.h"
#include "interp/graphics_args.h"
#include "interp/interpreter.h"
#include "interp/storage_host.h"

namespace {

// Linear scan: the first sprite whose id matches, or null when none does.
Sprite* FindSprite(Interpreter& interp, int32_t id) {
  for (Sprite& s : interp.gfx.sprites) {
    if (s.spriteId == id) return &s;
  }
  return nullptr;
}

void ReleaseImage(Sprite& sprite) {
  // The entry keeps its id, so SpriteWidth and SpriteHeight then give 0 and DRAWSPRITE draws
  // nothing.
  sprite.image.reset();
}

// The id argument: failure raises failCode, a string 5; truncated.
bool ReadSpriteId(Interpreter& interp, int32_t& id, int32_t failCode) {
  double v = 0;
  if (!ReadNumber(interp, v, failCode, kErrTypeMismatch)) return false;
  // Values that are not finite, and magnitudes from 2e9 up, become 0. Others are cut toward zero,
  // so 3.7 gives 3 and -2.5 gives -2.
  id = std::isfinite(v) && std::fabs(v) < 2e9 ? static_cast<int32_t>(v) : 0;
  return true;
}

// A sprite file's stored name: "*^&" + drive + name; LOADSPRITE reads drive A unless the name
// says "B:". Names that reach into other directories are refused.
bool StoredFileName(char drive, const std::string& given, std::string& out) {
  // The text is cut to 255 characters before it is normalized.
  ProgramName normal = NormalizeProgramName(drive, given.substr(0, 255).c_str(), false);
  if (normal.name.empty() || normal.name.find('/') != std::string::npos) return false;
  out = ProgramFilePath(normal.drive, normal.name.c_str());
  return true;
}

// The picture file: documents first, then the resources; the stored-file form before the bare name.
// Each is read from the descriptor it was found with, never opened again by path.
bool LoadPicture(const std::string& name, Sprite& sprite) {
  std::string stored;
  // The raw text is checked for '/' too, because the bare-name retry below uses it without
  // normalizing.
  if (!StoredFileName('A', name, stored) || name.find('/') != std::string::npos) return false;
  DaBitmapPtr image(new DaBitmap);
  DaImageResult result = DaImageLoadNamed(stored.c_str(), *image);
  // Only a not-found result retries with the bare name; any other failure of the first try is
  // logged and not retried.
  if (result == DaImageResult::kNotFound) result = DaImageLoadNamed(name.c_str(), *image);
  if (result == DaImageResult::kNotFound) return false;
  if (result != DaImageResult::kOk) {
    DaLog("LoadSprite: %s: %s.", name.c_str(), DaImageResultText(result));
    return false;
  }
  sprite.image = std::move(image);
  // A loaded file is at scale 1, while a capture takes the view's scale; SpriteWidth and
  // SpriteHeight divide by it.
  sprite.imageScale = 1;
  return true;
}

// The capture form's rectangle: x1 is read already; then y1, x2, y2.
bool CaptureLayer(Interpreter& interp, double x1, Sprite& sprite) {
  // Every corner is cut toward zero, and y1, x2 and y2 must each follow a comma.
  double c[4] = {std::trunc(x1), 0, 0, 0};
  for (int i = 1; i < 4; ++i) {
    if (!ExpectComma(interp) || !ReadNumber(interp, c[i], kErrInvalidArgument, kErrTypeMismatch))
      return false;
    c[i] = std::trunc(c[i]);
  }
  if (!ExpectEnd(interp, kErrInvalidArgument)) return false;
  View* view = interp.view;
  // Without a view both sizes are 0, so the test below fails before view is used.
  double w = view ? view->ScreenWidth() : 0, h = view ? view->ScreenHeight() : 0;
  double left = std::fmin(c[0], c[2]), right = std::fmax(c[0], c[2]);
  double top = std::fmin(c[1], c[3]), bottom = std::fmax(c[1], c[3]);
  // Corners may come in either order: (10,20,100,5) on a 320 by 480 screen gives a 90 by 15
  // capture from (10,5). Corners that share an x or a y are refused.
  bool inside = left >= 0 && right < w && top >= 0 && bottom < h;
  if (!inside || right - left < 1 || bottom - top < 1) {
    RaiseError(interp, kErrInvalidArgument);
    return false;
  }
  DaBitmapPtr image(new DaBitmap);
  float scale = 1;
  if (!view->CreateBitmapSubImage(static_cast<float>(left), static_cast<float>(top),
                                  static_cast<float>(right - left), static_cast<float>(bottom - top), *image,
                                  scale)) {
    return true;  // no layer yet: the sprite stays without an image
  }
  sprite.image = std::move(image);
  sprite.imageScale = scale;
  return true;
}

}  // namespace

void ExecLoadSprite(Interpreter& interp) {
  int32_t id = 0;
  if (!ReadSpriteId(interp, id, kErrSyntax)) return;
  // LOADSPRITE never creates a sprite with an id below 1.
  if (id < 1) {
    RaiseError(interp, kErrInvalidArgument);
    return;
  }
  Sprite* sprite = FindSprite(interp, id);
  // The old image goes before the remaining arguments are checked, so a later failure leaves the
  // id in the list without an image.
  if (sprite) {
    ReleaseImage(*sprite);
  } else {
    sprite = interp.gfx.sprites.Append();
    sprite->spriteId = id;
  }
  Value what;
  if (!ExpectComma(interp) || !ReadValue(interp, what, kErrInvalidArgument)) return;
  // A number selects the capture form, and any DaError it throws becomes an invalid argument.
  if (!what.isString) {
    try {
      CaptureLayer(interp, what.number, *sprite);
    } catch (const DaError&) {
      RaiseError(interp, kErrInvalidArgument);
    }
    return;
  }
  if (!ExpectEnd(interp, kErrInvalidArgument)) return;
  if (!LoadPicture(what.text, *sprite)) RaiseError(interp, kErrInvalidFileName);
}

void ExecDrawSprite(Interpreter& interp) {
  int32_t id = 0;
  if (!ReadSpriteId(interp, id, kErrSyntax)) return;
  Sprite* sprite = FindSprite(interp, id);
  if (!sprite) {
    RaiseError(interp, kErrInvalidArgument);
    return;
  }
  // x and y are required; the third and fourth values are optional and default to 1 and 0.
  double a[4] = {0, 0, 1, 0};
  for (int i = 0; i < 2; ++i) {
    if (!ExpectComma(interp) || !ReadNumber(interp, a[i], kErrSyntax)) return;
  }
  for (int i = 2; i < 4; ++i) {
    // A negative result means MoreArguments has already raised an error; zero ends the list early.
    int more = MoreArguments(interp, kErrSyntax);
    if (more < 0) return;
    if (more == 0) break;
    if (!ReadNumber(interp, a[i], kErrSyntax)) return;
    if (i == 3 && !ExpectEnd(interp, kErrSyntax)) return;
  }
  sprite = FindSprite(interp, id);  // the arguments may not move it, but stay safe
  // With no image or no view, nothing is drawn and no error is raised.
  if (sprite && sprite->image && interp.view)
    interp.view->DrawImage(*sprite->image, sprite->imageScale, static_cast<float>(a[0]),
                           static_cast<float>(a[1]), static_cast<float>(a[2]), static_cast<float>(a[3]));
}

void ExecSaveSprite(Interpreter& interp) {
  int32_t id = 0;
  if (!ReadSpriteId(interp, id, kErrSyntax)) return;
  Sprite* sprite = id >= 1 ? FindSprite(interp, id) : nullptr;
  if (!sprite || !sprite->image) {
    RaiseError(interp, kErrInvalidArgument);
    return;
  }
  Value name;
  if (!ExpectComma(interp)) return;
  // Cleared so the check below sees only failures of the name expression. The name is read on the
  // current drive, not on drive A.
  interp.errorCode = 0;
  Evaluate(interp, name);
  std::string stored;
  if (interp.errorCode != 0 || !name.isString || !StoredFileName(interp.drive, name.text, stored)) {
    RaiseError(interp, kErrInvalidArgument);
    return;
  }
  // Normalized a second time to get the drive and name for the catalogue entry.
  ProgramName entry = NormalizeProgramName(interp.drive, name.text.substr(0, 255).c_str(), false);
  std::string png;
  try {
    // An encoding failure is thrown as DaError 5 so that it shares the save's handler. The
    // catalogue entry is added only after the save returns.
    if (!DaImageEncodePng(*sprite->image, png)) throw DaError(5);
    DaFileSave(stored.c_str(), png.data(), static_cast<int32_t>(png.size()));
    if (interp.files.host)
      interp.files.host->AddProgramEntry(entry.drive, entry.name.c_str(), "Captured Sprite");
  } catch (const DaError& error) {
    DaLog("SaveSprite: %s: %s", stored.c_str(), error.Format().c_str());
    RaiseError(interp, kErrFileIo);
  }
}

void ExecReadPixel(Interpreter& interp) {
  double x = 0, y = 0;
  if (!ReadNumber(interp, x) || !ExpectComma(interp) || !ReadNumber(interp, y) ||
      !ExpectEnd(interp, kErrInvalidArgument))
    return;
  GraphicsState& gfx = interp.gfx;
  // Zeroed first, so a point outside the layer, or no view at all, reads as 0,0,0.
  gfx.readPixelR = gfx.readPixelG = gfx.readPixelB = 0;
  View* view = interp.view;
  if (view && x >= 0 && x < view->LayerWidth() && y >= 0 && y < view->LayerHeight()) {
    int r = 0, g = 0, b = 0;
    view->ReadPixel(static_cast<float>(x), static_cast<float>(y), r, g, b);
    gfx.readPixelR = r, gfx.readPixelG = g, gfx.readPixelB = b;
  }
}

void ReleaseAllSprites(Interpreter& interp) {
  for (Sprite& s : interp.gfx.sprites)
    ReleaseImage(s);
  // Each image is released before the list itself is destroyed.
  interp.gfx.sprites.Destroy();
}

double SpriteWidth(Interpreter& interp, int32_t id) {
  Sprite* s = FindSprite(interp, id);
  // The pixel width divided by the scale, so 200 pixels at scale 2 gives 100.
  return s && s->image ? s->image->width / s->imageScale : 0;
}

double SpriteHeight(Interpreter& interp, int32_t id) {
  Sprite* s = FindSprite(interp, id);
  return s && s->image ? s->image->height / s->imageScale : 0;
}
