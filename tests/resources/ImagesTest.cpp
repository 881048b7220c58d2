// The committed editor images: format, sizes, frame counts, and the frame
// contents that the editor's controls rely on when they pick a frame by value.

#include <png.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Rgba
{
  int red, green, blue, alpha;
};

struct StackedImage
{
  int width = 0;
  int height = 0;
  int frames = 1;
  std::vector<std::uint8_t> pixels;  // straight RGBA, rows top to bottom

  int FrameHeight() const { return height / frames; }
  Rgba At(int frame, int x, int y) const
  {
    const std::size_t at = (static_cast<std::size_t>(frame * FrameHeight() + y) * width + x) * 4;
    return {pixels[at], pixels[at + 1], pixels[at + 2], pixels[at + 3]};
  }
};

std::string ImagePath(const std::string& name) { return std::string(MORVEK_IMAGE_DIR) + "/" + name; }

std::uint32_t BigEndian32(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
  return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) | (std::uint32_t{bytes[at + 2]} << 8)
      | std::uint32_t{bytes[at + 3]};
}

// Checks the file's own header (8-bit RGBA, not interlaced, the expected size),
// then decodes it with libpng.
StackedImage LoadImage(const std::string& name, int width, int height, int frames)
{
  StackedImage image;
  std::ifstream file(ImagePath(name), std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  EXPECT_GE(bytes.size(), 33u) << name;
  if (bytes.size() < 33)
    return image;
  EXPECT_EQ(std::string(bytes.begin() + 12, bytes.begin() + 16), "IHDR") << name;
  EXPECT_EQ(BigEndian32(bytes, 16), static_cast<std::uint32_t>(width)) << name;
  EXPECT_EQ(BigEndian32(bytes, 20), static_cast<std::uint32_t>(height)) << name;
  EXPECT_EQ(bytes[24], 8) << name << ": bit depth";
  EXPECT_EQ(bytes[25], 6) << name << ": colour type RGBA";
  EXPECT_EQ(bytes[28], 0) << name << ": interlace";

  png_image decoder{};
  decoder.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&decoder, bytes.data(), bytes.size())) {
    ADD_FAILURE() << name << ": " << decoder.message;
    return image;
  }
  decoder.format = PNG_FORMAT_RGBA;
  image.pixels.resize(PNG_IMAGE_SIZE(decoder));
  if (!png_image_finish_read(&decoder, nullptr, image.pixels.data(), 0, nullptr)) {
    ADD_FAILURE() << name << ": " << decoder.message;
    image.pixels.clear();
    return image;
  }
  image.width = static_cast<int>(decoder.width);
  image.height = static_cast<int>(decoder.height);
  image.frames = frames;
  EXPECT_EQ(image.height % frames, 0) << name;
  return image;
}

bool IsLit(const Rgba& pixel) { return std::max({pixel.red, pixel.green, pixel.blue}) >= 100; }

// The accent (knob arcs, chosen labels, a switch that is on) is the only
// strongly coloured thing on the otherwise grey controls.
bool IsAccent(const Rgba& pixel)
{
  return pixel.alpha >= 128
      && std::max({pixel.red, pixel.green, pixel.blue}) - std::min({pixel.red, pixel.green, pixel.blue}) >= 80;
}

int CountAccent(const StackedImage& image, int frame, int left, int top, int right, int bottom)
{
  int count = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x)
      count += IsAccent(image.At(frame, x, y)) ? 1 : 0;
  return count;
}

struct ImageCase
{
  const char* name;
  int width, height, frames;
};

constexpr ImageCase kImages[] = {
    {"background.png", 264, 513, 1},          {"meter.png", 8, 42400, 100},
    {"peak-hold.png", 8, 20352, 48},          {"onoff.png", 24, 48, 2},
    {"channel-selector.png", 144, 96, 4},     {"peak-rms-selector.png", 144, 32, 2},
    {"gain-knob.png", 64, 7744, 121},         {"pan-knob.png", 64, 12864, 201},
    {"width-knob.png", 64, 12864, 201},
};

TEST(EditorImages, EveryImageIsEightBitRgbaOfItsSizeAndFrameCount)
{
  for (const ImageCase& entry : kImages) {
    const StackedImage image = LoadImage(entry.name, entry.width, entry.height, entry.frames);
    EXPECT_EQ(image.width, entry.width) << entry.name;
    EXPECT_EQ(image.height, entry.height) << entry.name;
  }
}

// Frame k is lit from the bottom in proportion to k: none at 0, all at 99.
TEST(EditorImages, MeterLightsFromTheBottomInProportionToTheFrame)
{
  const StackedImage meter = LoadImage("meter.png", 8, 42400, 100);
  ASSERT_FALSE(meter.pixels.empty());
  int previousLitRows = -1;
  for (int frame = 0; frame < meter.frames; ++frame) {
    int litRows = 0;
    bool litAboveUnlit = false;
    for (int y = meter.FrameHeight() - 1; y >= 0; --y) {
      const Rgba pixel = meter.At(frame, 4, y);
      ASSERT_EQ(pixel.alpha, 255) << "frame " << frame << " row " << y;
      if (IsLit(pixel)) {
        litAboveUnlit = litAboveUnlit || litRows != meter.FrameHeight() - 1 - y;
        ++litRows;
      }
    }
    EXPECT_FALSE(litAboveUnlit) << "frame " << frame << ": the lit part is not one run from the bottom";
    EXPECT_GT(litRows, previousLitRows) << "frame " << frame;
    previousLitRows = litRows;
    if (frame == 0) {
      EXPECT_EQ(litRows, 0);
    }
    if (frame == meter.frames - 1) {
      EXPECT_EQ(litRows, meter.FrameHeight());
    }
  }
  // Green at the foot, orange at the head.
  const Rgba foot = meter.At(99, 4, 423);
  const Rgba head = meter.At(99, 4, 0);
  EXPECT_GT(foot.green, foot.red);
  EXPECT_GT(head.red, head.green);
  EXPECT_GT(head.green, head.blue);
}

// A mark of one or two rows climbing with the frame; everything else fully transparent.
TEST(EditorImages, PeakHoldMarkClimbsFromTheBottomRowToTheTopRow)
{
  const StackedImage hold = LoadImage("peak-hold.png", 8, 20352, 48);
  ASSERT_FALSE(hold.pixels.empty());
  int previousTop = hold.FrameHeight();
  for (int frame = 0; frame < hold.frames; ++frame) {
    int top = -1, bottom = -1;
    for (int y = 0; y < hold.FrameHeight(); ++y) {
      int opaque = 0;
      for (int x = 0; x < hold.width; ++x) {
        const Rgba pixel = hold.At(frame, x, y);
        if (pixel.alpha != 0) {
          ++opaque;
        }
      }
      if (opaque == 0)
        continue;
      EXPECT_EQ(opaque, hold.width) << "frame " << frame << " row " << y;
      if (top < 0)
        top = y;
      EXPECT_TRUE(bottom < 0 || bottom == y - 1) << "frame " << frame << ": mark in pieces";
      bottom = y;
    }
    ASSERT_GE(top, 0) << "frame " << frame << " has no mark";
    EXPECT_LE(bottom - top + 1, 2) << "frame " << frame;
    EXPECT_LT(top, previousTop) << "frame " << frame;
    previousTop = top;
    if (frame == 0) {
      EXPECT_EQ(bottom, hold.FrameHeight() - 1);
    }
    if (frame == hold.frames - 1) {
      EXPECT_EQ(top, 0);
    }
  }
}

// Gain and pan: the arc starts at the top, grows left below the middle frame
// and right above it. Width: it grows clockwise from the lower left.
TEST(EditorImages, KnobArcsFollowTheirFrames)
{
  struct KnobCase
  {
    const char* name;
    int height, frames, noArcFrame;
    bool bipolar;
  };
  for (const KnobCase& knob : {KnobCase{"gain-knob.png", 7744, 121, 60, true},
                               KnobCase{"pan-knob.png", 12864, 201, 100, true},
                               KnobCase{"width-knob.png", 12864, 201, 0, false}}) {
    SCOPED_TRACE(knob.name);
    const StackedImage image = LoadImage(knob.name, 64, knob.height, knob.frames);
    ASSERT_FALSE(image.pixels.empty());
    const int last = knob.frames - 1;
    EXPECT_EQ(CountAccent(image, knob.noArcFrame, 0, 0, 64, 64), 0);
    const int leftHalf = 0, rightHalf = 33;
    if (knob.bipolar) {
      EXPECT_GT(CountAccent(image, 0, leftHalf, 0, 31, 64), 100);
      EXPECT_EQ(CountAccent(image, 0, rightHalf, 0, 64, 64), 0);
      EXPECT_GT(CountAccent(image, last, rightHalf, 0, 64, 64), 100);
      EXPECT_EQ(CountAccent(image, last, leftHalf, 0, 31, 64), 0);
      // A few frames off the middle, a short arc at the top on the matching side.
      EXPECT_GT(CountAccent(image, knob.noArcFrame + 8, 32, 0, 64, 16), 0);
      EXPECT_EQ(CountAccent(image, knob.noArcFrame + 8, 0, 0, 31, 64), 0);
      EXPECT_GT(CountAccent(image, knob.noArcFrame - 8, 0, 0, 32, 16), 0);
      EXPECT_EQ(CountAccent(image, knob.noArcFrame - 8, 33, 0, 64, 64), 0);
    } else {
      // An early frame is lit just at the lower left, the last frame on both sides.
      EXPECT_GT(CountAccent(image, 10, 0, 40, 32, 64), 0);
      EXPECT_EQ(CountAccent(image, 10, 0, 0, 64, 40) + CountAccent(image, 10, 32, 40, 64, 64), 0);
      EXPECT_GT(CountAccent(image, last, leftHalf, 0, 31, 64), 100);
      EXPECT_GT(CountAccent(image, last, rightHalf, 0, 64, 64), 100);
    }
    for (int frame = 0; frame < knob.frames; ++frame) {
      // The light-grey value text is drawn across rows 26-42 of the face.
      int sum = 0, count = 0;
      for (int y = 26; y <= 42; ++y)
        for (int x = 14; x < 50; ++x) {
          const Rgba pixel = image.At(frame, x, y);
          sum += (pixel.red + pixel.green + pixel.blue) / 3;
          ++count;
        }
      ASSERT_LT(sum / count, 90) << "frame " << frame << ": face too light for the value text";
      ASSERT_EQ(image.At(frame, 0, 0).alpha, 0) << "frame " << frame;
      ASSERT_EQ(image.At(frame, 63, 63).alpha, 0) << "frame " << frame;
    }
  }
}

// Frame k of a selector marks label k, and only that one; the switch is lit only when on.
TEST(EditorImages, SelectorsMarkTheChosenLabelAndTheSwitchLightsWhenOn)
{
  struct SelectorCase
  {
    const char* name;
    int height, frames;
  };
  for (const SelectorCase& selector :
       {SelectorCase{"channel-selector.png", 96, 4}, SelectorCase{"peak-rms-selector.png", 32, 2}}) {
    SCOPED_TRACE(selector.name);
    const StackedImage image = LoadImage(selector.name, 144, selector.height, selector.frames);
    ASSERT_FALSE(image.pixels.empty());
    const int column = 144 / selector.frames;
    for (int frame = 0; frame < selector.frames; ++frame)
      for (int label = 0; label < selector.frames; ++label) {
        const int accent = CountAccent(image, frame, label * column, 0, (label + 1) * column, image.FrameHeight());
        if (label == frame) {
          EXPECT_GT(accent, 20) << "frame " << frame;
        } else {
          EXPECT_EQ(accent, 0) << "frame " << frame << " label " << label;
        }
      }
  }
  const StackedImage onoff = LoadImage("onoff.png", 24, 48, 2);
  ASSERT_FALSE(onoff.pixels.empty());
  EXPECT_EQ(CountAccent(onoff, 0, 0, 0, 24, 24), 0);
  EXPECT_GT(CountAccent(onoff, 1, 0, 0, 24, 24), 50);
  for (int frame = 0; frame < 2; ++frame)
    EXPECT_EQ(onoff.At(frame, 0, 0).alpha, 0);
}

}  // namespace
