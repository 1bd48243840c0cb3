// The terminal text of TTYView: lines, wrapping by measured width, scrolling, colours, the input
// line and re-layout.
#include "terminal/tty_view.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "dalib/da_log.h"
#include "terminal/device.h"

namespace {

bool g_bannerPrinted = false;

// Beyond this many held regions a batch repaints the whole view.
constexpr int32_t kMaxPendingRedraws = 4096;

// Deferred prints beyond this many bytes are trimmed to what the screen could still show; when
// that still leaves more than half of it (long lines without breaks), they wait for the fonts and
// are laid out.
constexpr size_t kPendingTextMax = 1 << 18;

// A fresh input field goes on a new line after a last line longer than this.
size_t InputLimit() {
  return Device().isTablet ? 50 : 30;
}

// Copies at most max bytes, never ending inside a UTF-8 sequence.
void CopyWhole(char* out, std::string_view text, size_t max) {
  size_t n = std::min(text.size(), max);
  if (n < text.size()) {
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
      --n;
  }
  memcpy(out, text.data(), n);
  out[n] = 0;
}

// Whether text holds a NUL byte, eight bytes a step: the texts are short, a call to memchr
// would cost more.
bool HasNul(std::string_view text) {
  constexpr uint64_t kOnes = 0x0101010101010101u, kHighs = 0x8080808080808080u;
  const char* p = text.data();
  size_t n = text.size();
  for (; n >= 8; p += 8, n -= 8) {
    uint64_t word;
    memcpy(&word, p, 8);
    if ((word - kOnes) & ~word & kHighs) return true;
  }
  for (; n > 0; ++p, --n)
    if (*p == 0) return true;
  return false;
}

}  // namespace

float NormalizeColor(float component) {
  if (std::isnan(component)) return 0;
  if (component > 1) component /= 255;
  return std::clamp(component, 0.0f, 1.0f);
}

TTYView::TTYView(ViewHost* host, float width, float height)
    : host_(host ? host : &nullHost_), width_(width), height_(height) {
  DaBitmapInit(bitmap_);
  SetDrawTextFont("American Typewriter", 2, 16);
}

double TTYView::ScreenScale() const {
  return Device().scaleFactor;
}

TTYView::~TTYView() {
  DaBitmapRelease(bitmap_);
}

float TTYView::Scale() const {
  return displayScale_;
}

void TTYView::Init() {
  SetNeedsDisplay();  // the scale may have changed
  edge_ = 4;
  fontHeight_ = Device().isTablet ? 16 : 14;
  boxSize_ = fontHeight_;
  const FontFamily* family = FindFontFamily("American Typewriter");
  font_.Set(*family, family->faces[0], static_cast<float>(fontHeight_));
  widthCacheLine_ = -1;
  if (!deferring_) MeasureFont();
  inputLine_ = -1;
  if (!g_bannerPrinted) {
    g_bannerPrinted = true;
    ClearTTY();
    if (bannerEnabled_) {
      Print("Welcome to Larkspur Brindle! ");
      Print(Device().bundleVersion);
      Print("\n");
      Print("A BASIC for the desktop and touch screens.");
      Print("\n");
      Print("OK\n");
    }
    ResetColors();
  }
  // A layer that was there is made again at the new scale by its next use, so a drawing right
  // after RETINA lands on it; a view that never had one waits for its first redraw.
  bool hadLayer = DaBitmapIsValid(bitmap_) || layerWanted_;
  if (DaBitmapIsValid(bitmap_)) DaBitmapRelease(bitmap_);
  layerWanted_ = hadLayer;
}

// The metrics that need the font itself: line height, and from it how many lines fit.
void TTYView::MeasureFont() {
  lineHeight_ = std::max(1, static_cast<int>(font_.LineHeight()));
  maxLines_ = std::max(1, static_cast<int>(height_ / static_cast<float>(lineHeight_)));
  keyboardLineIndex_ = maxLines_;
}

// Lays out the deferred prints one by one, exactly as they came.
void TTYView::Settle() {
  if (!deferring_) return;
  deferring_ = false;
  // Taken out first: laying out the first print of a view not set up yet clears the terminal.
  std::string text;
  text.swap(pendingText_);
  DaArray<PendingStep> steps;
  std::swap(steps, pending_);
  if (font_.IsSet()) MeasureFont();
  size_t start = 0;
  for (const PendingStep& step : steps) {
    if (step.input) {
      PlaceField(step.numeric, false);
    } else {
      LayOut(std::string_view(text).substr(start, step.end - start));
    }
    start = step.end;
  }
}

void TTYView::DidChangeOrientation(float width, float height) {
  Settle();
  width_ = width;
  height_ = height;
  Init();
  while (LineCount() >= maxLines_ && LineCount() > 1)
    DropTopLine();
  RequestFullRedraw();
}

TtyLine* TTYView::AddLine(int at) {
  widthCacheLine_ = -1;
  TtyLine* line = lines_.InsertAt(at < 0 ? -1 : top_ + at);
  line->text[0] = 0;
  return line;
}

float TTYView::LineWidth(int index) {
  return font_.Width(Row(index).text);
}

void TTYView::DropTopLine() {
  // Scrolled-off lines are removed in batches: one move of the kept lines per many scrolls.
  ++top_;
  if (top_ >= kHiddenLinesMax) {
    lines_.RemoveRange(0, top_);
    top_ = 0;
    widthCacheLine_ = -1;
  }
}

void TTYView::Print(std::string_view text) {
  host_->Printed(text);
  if (deferring_) {
    if (!FontsReady()) {
      bool fits = pendingText_.size() + text.size() <= kPendingTextMax;
      if (!fits) {
        TrimPending();
        fits = pendingText_.size() + text.size() <= kPendingTextMax / 2;
      }
      if (fits) {
        Defer(text);
        return;
      }
    }
    Settle();
  }
  LayOut(text);
}

// Laying out two prints one after the other is laying out their joined text, unless the second
// begins inside a character the first left open (each print measures only whole characters of
// its own) or the first holds a NUL (a print goes on after the line's text as strlen sees it):
// then the second gets a step of its own.
void TTYView::Defer(std::string_view text) {
  bool continues = !text.empty() && (static_cast<unsigned char>(text[0]) & 0xC0) == 0x80;
  bool nul = HasNul(text);
  pendingText_.append(text);
  PendingStep* step = pending_.Empty() ? nullptr : &pending_.Back();
  if (!step || step->input || step->closed || continues) step = pending_.Append();
  step->end = pendingText_.size();
  step->closed = nul;
}

// Drops the deferred text the screen can no longer show. A terminal line is at least one point
// high, so it never holds more lines than the view is points high; text followed by more line
// breaks than that has scrolled away whatever the font turns out to be. The break before the
// kept text stays: it closes the line laid out last. A field opened on the way is placed by the
// lines before it, so the cut stays that far before the first one.
void TTYView::TrimPending() {
  size_t keep = static_cast<size_t>(std::max(1.0f, height_));
  size_t limit = pendingText_.size();
  for (const PendingStep& step : pending_) {
    if (step.input) {
      limit = step.end;
      break;
    }
  }
  size_t breaks = 0, cut = limit;
  while (cut > 0) {
    --cut;
    if (pendingText_[cut] == '\n' && ++breaks > keep) break;
  }
  if (breaks <= keep || cut == 0) return;
  pendingText_.erase(0, cut);
  int dropped = 0;
  while (dropped < pending_.Count() && pending_[dropped].end <= cut)
    ++dropped;
  pending_.RemoveRange(0, dropped);
  for (PendingStep& step : pending_)
    step.end -= cut;
}

void TTYView::LayOut(std::string_view text) {
  if (!font_.IsSet()) Init();
  if (LineCount() == 0) AddLine(-1);
  int cur = inputLine_ != -1 && inputLine_ < LineCount() ? inputLine_ : LineCount() - 1;
  int len = static_cast<int>(strlen(Row(cur).text));
  // The line printed last is measured once, not again by every PRINT that adds to it.
  bool cached = widthCacheLine_ == top_ + cur && widthCacheLength_ == len;
  float width = cached ? widthCache_ : LineWidth(cur);
  float avail = width_ - 2.0f * static_cast<float>(edge_);
  int charStart = len;  // where the character being stored began
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  size_t i = 0;
  while (i < text.size()) {
    unsigned char c = bytes[i];
    bool boundary = (c & 0xC0) != 0x80;
    // Lines close only between whole characters, and before the line record is full.
    bool full = boundary && (width >= avail || len + Utf8SequenceLength(c) > kTtyLineBytes - 1);
    if (c == '\n' || full) {
      InvalidateLineWidth(cur, width);
      if (LineCount() >= maxLines_) {
        DropTopLine();
        --cur;
        RequestFullRedraw();
      }
      ++cur;
      AddLine(cur);
      len = charStart = 0;
      width = 0;
      if (inputLine_ != -1) inputLine_ = cur;
      if (c == '\n') ++i;
      continue;
    }
    ++i;
    if (len >= kTtyLineBytes - 1) continue;  // a stray continuation byte past the end
    char* line = Row(cur).text;
    if (boundary) charStart = len;
    line[len++] = static_cast<char>(c);
    int need = Utf8SequenceLength(static_cast<unsigned char>(line[charStart]));
    uint32_t codePoint = 0;
    if (len - charStart == need &&
        Utf8Decode(reinterpret_cast<const unsigned char*>(line) + charStart, need, codePoint)) {
      width += font_.Advance(codePoint);
    }
  }
  Row(cur).text[len] = 0;
  widthCacheLine_ = top_ + cur;
  widthCacheLength_ = len;
  widthCache_ = width;
  InvalidateLineWidth(cur, width);
}

void TTYView::ClearTTY() {
  pendingText_.clear();  // deferred prints would be cleared away with their lines
  pending_.Clear();
  lines_.Clear();
  top_ = 0;
  widthCacheLine_ = -1;
  AddLine(-1);
  inputLine_ = -1;
  AbortInput(false);
  RequestFullRedraw();
}

void TTYView::SetNeedsDisplay() {
  RequestFullRedraw();
}

void TTYView::RequestFullRedraw() {
  float s = Scale();
  RedrawRect(DaRect{0, 0, width_ * s, height_ * s});
}

void TTYView::InvalidateLine(int index) {
  Settle();
  if (index < 0 || index >= LineCount()) return;
  InvalidateLineWidth(index, LineWidth(index));
}

void TTYView::InvalidateLineWidth(int index, float w) {
  float s = Scale();
  float h = static_cast<float>(lineHeight_);
  RedrawRect(DaRect{0, static_cast<float>(lineHeight_ * index) * s, (w + 32) * s, (h + 10) * s});
}

void TTYView::RedrawRect(const DaRect& pixels) {
  float s = Scale();
  DaRect points{pixels.x / s, pixels.y / s, pixels.width / s, pixels.height / s};
  if (!batching_) {
    host_->ScheduleRepaint(points);
    return;
  }
  if (pendingRedraws_.Count() >= kMaxPendingRedraws) {
    // Thousands of small regions repaint no faster than the whole view.
    pendingRedraws_.Clear();
    *pendingRedraws_.Append() = DaRect{0, 0, width_, height_};
    return;
  }
  *pendingRedraws_.Append() = points;
}

void TTYView::BeginBatch() {
  pendingRedraws_.Clear();
  batching_ = true;
}

void TTYView::EndBatch() {
  if (!batching_) return;
  batching_ = false;
  for (const DaRect& r : pendingRedraws_)
    host_->ScheduleRepaint(r);
  pendingRedraws_.Clear();
}

void TTYView::CancelBatch() {
  batching_ = false;
  pendingRedraws_.Clear();
}

void TTYView::SetTextColor(float r, float g, float b) {
  textColor_ = Rgba{NormalizeColor(r), NormalizeColor(g), NormalizeColor(b), 1};
  RequestFullRedraw();
}

void TTYView::ResetColors() {
  textColor_ = Rgba{0, 1, 0, 1};
  backColor_ = Rgba{0, 0, 0, 1};
  ResetGfxColors();
}

void TTYView::CopyToClipboard(bool graphics) {
  Settle();
  if (graphics) {
    DaBitmap copy;
    if (!HasLayer()) return;
    DaBitmapCreate(copy, bitmap_.width, bitmap_.height, 0);
    DaBitmapDrawAt(bitmap_, copy.context, 0, 0, 1);
    host_->SetClipboardImage(copy);
    DaBitmapRelease(copy);
    return;
  }
  host_->SetClipboardText(TerminalText());
}

std::string TTYView::TerminalText() const {
  std::string text;
  for (int i = 0; i < LineCount(); ++i) {
    if (i > 0) text += '\n';
    text += Line(i);
  }
  return text;
}

// ---- Input line ----

void TTYView::OpenField(const DaRect& frame, std::string_view text, bool numeric) {
  fieldFrame_ = frame;
  fieldText_.assign(text);
  fieldNumeric_ = numeric;
  host_->OpenInputField(frame, text, numeric);
  RequestFullRedraw();
}

void TTYView::Input(bool numeric) {
  if (deferring_ && DeferInput(numeric)) return;
  Settle();
  if (!font_.IsSet()) Init();
  isInputing_ = true;
  inputLine_ = -1;
  PlaceField(numeric, true);
}

// While layout waits for the fonts, a field after a last line no longer than the limit opens at
// once and is placed with the deferred text: wrapping only shortens lines, so that line will not
// need breaking either.
bool TTYView::DeferInput(bool numeric) {
  if (FontsReady() || !font_.IsSet()) return false;
  size_t lastBreak = pendingText_.rfind('\n');
  size_t tail = pendingText_.size() - (lastBreak == std::string::npos ? 0 : lastBreak + 1);
  int laidOut = lines_.Count() - top_;
  if (lastBreak == std::string::npos && laidOut > 0) tail += strlen(lines_[top_ + laidOut - 1].text);
  if (tail > InputLimit()) return false;
  isInputing_ = true;
  inputLine_ = -1;
  *pending_.Append() = PendingStep{pendingText_.size(), true, numeric};
  OpenField(DaRect{}, "", numeric);
  return true;
}

// A fresh field after the last line, or on a new line when that one is long; tellHost false
// places a field opened earlier (its text may have been typed and committed since).
void TTYView::PlaceField(bool numeric, bool tellHost) {
  if (LineCount() == 0) AddLine(-1);
  int row = LineCount() - 1;
  float x = static_cast<float>(edge_) + LineWidth(row);
  bool useKeyboardRow =
      keyboardLineIndex_ >= 0 && keyboardLineIndex_ < LineCount() && !Device().hardwareKeyboard;
  if (useKeyboardRow) row = keyboardLineIndex_;
  if (strlen(Row(LineCount() - 1).text) > InputLimit()) {
    if (tellHost) {
      Print("\n");
    } else {
      LayOut("\n");
    }
    row = useKeyboardRow ? row + 1 : LineCount() - 1;
    x = static_cast<float>(edge_);
  }
  float fx = x + static_cast<float>(boxSize_);
  float fy = static_cast<float>(lineHeight_ * row + edge_);
  DaRect frame{fx, fy, width_ - fx, static_cast<float>(lineHeight_ + 4)};
  if (tellHost) {
    OpenField(frame, "", numeric);
  } else {
    fieldFrame_ = frame;
  }
}

void TTYView::Input2() {
  Settle();
  if (inputLine_ >= LineCount()) {
    Input(false);
    return;
  }
  if (inputLine_ < 0) inputLine_ = 0;
  AbortInput(false);
  isInputing_ = true;
  float y = static_cast<float>(lineHeight_ * inputLine_ + edge_);
  OpenField(DaRect{static_cast<float>(edge_), y, width_ - static_cast<float>(edge_),
                   static_cast<float>(lineHeight_ + 4)},
            Row(inputLine_).text, false);
}

void TTYView::CopyInputToLine() {
  if (inputLine_ < 0 || inputLine_ >= LineCount()) return;
  CopyWhole(Row(inputLine_).text, input_, kTtyLineBytes - 1);
  widthCacheLine_ = -1;
  InvalidateLine(inputLine_);
}

void TTYView::AbortInput(bool commit) {
  if (!isInputing_) return;
  isInputing_ = false;
  CopyWhole(input_, fieldText_, kTtyLineBytes - 1);
  fieldText_.clear();
  host_->CloseInputField();
  if (inputLine_ != -1) CopyInputToLine();
  RequestFullRedraw();
  if (commit)
    listener_->LineCommitted(input_);
  else
    listener_->InputAbandoned();
}

void TTYView::LeftKey() {
  host_->SetClipboardText(fieldText_);
}

void TTYView::UpKey() {
  Settle();
  AbortInput(false);
  int count = LineCount();
  if (inputLine_ == -1) {
    inputLine_ = std::max(0, count - 2);
  } else {
    AbortInput(false);
    --inputLine_;
    if (!Device().hardwareKeyboard) {
      int k = listener_->ProgramRuns() ? 0 : 2;
      inputLine_ = std::max(inputLine_, (count - 1) - (keyboardLineIndex_ - k));
    }
    inputLine_ = std::max(inputLine_, 0);
  }
  if (inputLine_ != -1) Input2();
}

void TTYView::DownKey() {
  Settle();
  if (inputLine_ == -1) return;
  AbortInput(false);
  ++inputLine_;
  if (inputLine_ < LineCount() - 1) {
    Input2();
  } else {
    inputLine_ = -1;
    Input(false);
  }
}

void TTYView::Tap(float, float y) {
  Settle();
  if (!isInputing_) {
    Input(false);
    return;
  }
  int row = static_cast<int>((y - static_cast<float>(edge_)) / static_cast<float>(lineHeight_));
  if (y < static_cast<float>(edge_) || row >= LineCount()) {
    AbortInput(false);
    return;
  }
  if (row != inputLine_) {
    AbortInput(false);
    inputLine_ = row;
    Input2();
  }
}
