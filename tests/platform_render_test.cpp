// The drawing side of the platform: Arabic display forms, line breaking of every script, font
// coverage of every interface language, the font lookup, the raster cache, capture and the locale mapping.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "localization/han_face.h"
#include "text/fonts.h"
#include "text/fribidi_shaper.h"
#include "core/screen.h"
#include "sdl/sdl_front_end.h"
#include "sdl/sdl_services.h"
#include "sdl/text_renderer.h"

namespace ct {
namespace {

std::vector<std::string> words(const std::string& s) {
  std::vector<std::string> out;
  std::istringstream in(s);
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

std::string join(const std::vector<std::string>& w, size_t from, size_t to) {
  std::string s;
  for (size_t i = from; i < to; ++i) s += (i > from ? " " : "") + w[i];
  return s;
}

TEST(ArabicShaper, DisplayFormsOfFixedTexts) {
  FribidiArabicShaper shaper;
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      // Contextual forms, right to left; the question mark ends up leftmost.
      {"هل تريد أن تصبح مبرمجا ؟",
       "\u061F \uFE8E\uFEA0\uFEE3\uFEAE\uFE92\uFEE3 \uFEA2\uFE92\uFEBC\uFE97 \uFEE5\uFE83 "
       "\uFEAA\uFEF3\uFEAE\uFE97 \uFEDE\uFEEB"},
      {"لا", "\uFEFB"},  // lam-alef ligature
      // Latin words and numbers keep their reading order inside Arabic.
      {"أحب لغة C plus plus كثيرا",
       "\uFE8D\uFEAE\uFEF4\uFE9C\uFEDB C plus plus \uFE94\uFED0\uFEDF \uFE90\uFEA3\uFE83"},
  };
  for (const Case& c : cases) EXPECT_EQ(shaper.shape(c.in), c.out) << c.in;
  // Numbers: digits stay Western and left to right unless Eastern digits are asked for.
  EXPECT_NE(shaper.shape("لدي 25 سؤالا").find(" 25 "), std::string::npos);
  EXPECT_NE(shaper.shape("لدي 25 سؤالا", false, true).find(" \u0662\u0665 "), std::string::npos);
}

TEST(ArabicShaper, TextsWithoutArabicLettersComeBackUnchanged) {
  FribidiArabicShaper shaper;
  const std::string shaped = shaper.shape("هل تريد أن تصبح مبرمجا ؟");
  for (const std::string& s : {std::string(), std::string("QUESTION 3 OF 20"), std::string("  two  blanks "),
                               std::string("Вопрос (1)"), std::string("質問 1/20"), std::string("؟ 12"),
                               shaped /* a display form is not shaped twice */})
    EXPECT_EQ(shaper.shape(s), s) << s;
}

TEST(ArabicShaper, DiacriticsAreRemovedUnlessKept) {
  FribidiArabicShaper shaper;
  const std::string marked = "مَرْحَبًا بِكُمْ";
  EXPECT_EQ(shaper.shape(marked), shaper.shape("مرحبا بكم"));
  EXPECT_NE(shaper.shape(marked, true).find("\u064E"), std::string::npos);  // fatha kept
}

TEST(ArabicShaper, EachLineKeepsItsPlace) {
  FribidiArabicShaper shaper;
  EXPECT_EQ(shaper.shape("سطر أول\nسطر ثان"), shaper.shape("سطر أول") + "\n" + shaper.shape("سطر ثان"));
}

TEST(DeviceLanguage, LocaleNamesMapToTheLanguageEnumeration) {
  const std::pair<const char*, int> cases[] = {
      {"en_US.UTF-8", 10}, {"EN_gb", 10},    {"ru_RU", 30},      {"pt-BR", 28},       {"de_DE@euro", 15},
      {"zh_CN", 6},        {"zh_Hant_TW", 6}, {"zh", 6},          {"nb_NO", 26},       {"nn", 26},
      {"no", 26},          {"ja_JP", 22},    {"ko_KR.UTF-8", 23}, {"ar_EG", 1},        {"he_IL", 17},
      {"iw", 17},          {"sr_RS@latin", 31}, {"hr", 31},      {"af_ZA", 0},        {"vi_VN", 39},
      {"th", 36},          {"uk_UA", 38},    {"hi_IN", 42},      {"ga_IE", 42},       {"C", 42},
      {"", 42},            {"xx", 42},
  };
  for (auto [name, value] : cases) EXPECT_EQ(languageFromLocale(name), value) << name;
}

// An address goes to xdg-open; without one it is reported, not passed for opened.
TEST(UrlOpener, AnAddressNobodyCanOpenIsReportedAndNotTakenForOpened) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("careertests-url-test-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", dir.c_str(), 1);
  SdlUrlOpener url;
  const std::string address = "https://example.org/careertests";
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(url.open(address));
  EXPECT_FALSE(url.open("javascript:alert(1)"));
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.substr(0, err.find('\n') + 1),
            "careertests: cannot open " + address + ": xdg-open not found (install xdg-utils)\n");
  // An opener that writes down what it was given.
  std::ofstream(dir / "xdg-open") << "#!/bin/sh\nprintf '%s' \"$1\" > '" << (dir / "opened.part").string() << "' && /bin/mv '"
                                  << (dir / "opened.part").string() << "' '" << (dir / "opened").string() << "'\n";
  fs::permissions(dir / "xdg-open", fs::perms::owner_all);
  EXPECT_TRUE(url.open(address));
  ::setenv("PATH", path.c_str(), 1);
  for (int i = 0; i < 500 && !fs::exists(dir / "opened"); ++i) ::usleep(10000);
  std::ifstream opened(dir / "opened");
  std::string given;
  std::getline(opened, given);
  EXPECT_EQ(given, address);
  fs::remove_all(dir);
}

TEST(TextLayout, WrappedArabicLinesAreTheDisplayFormsOfItsLogicalLines) {
  FribidiArabicShaper shaper;
  TextRenderer text;
  const char* texts[] = {
      "اختر الإجابة التي تصفك بشكل أفضل ثم انتقل إلى السؤال التالي لتعرف نتيجتك في النهاية",
      "أحب لغة C plus plus كثيرا وأكتب بها برامج كل يوم منذ سنوات",
      "أستخدم Windows 10 في العمل و Python 3 في البيت منذ 12 سنة",
  };
  for (const char* logical : texts)
    for (float width : {260.0f, 420.0f, 700.0f}) {
      const std::vector<std::string> w = words(logical);
      const std::vector<std::string> lines = text.lines(logical, width, 48.0f);
      ASSERT_GT(lines.size(), 1u) << width;
      // The top line holds the start of the text: line i is the display form of the i-th
      // run of logical words.
      size_t at = 0;
      for (const std::string& line : lines) {
        const size_t n = words(line).size();
        ASSERT_LE(at + n, w.size());
        EXPECT_EQ(line, shaper.shape(join(w, at, at + n))) << logical << " at " << width;
        at += n;
      }
      EXPECT_EQ(at, w.size());
    }
}

TEST(TextLayout, ThaiWrapsBetweenWords) {
  TextRenderer text;
  const std::vector<std::string> thaiWords = {"อาชีพ", "ใด",  "เหมาะ", "กับ",  "คุณ", "ที่สุด ", "ลอง",
                                              "ทำ",    "แบบ", "ทดสอบ", "แล้ว", "ค้นหา", "คำ",     "ตอบ"};
  std::string sentence;
  for (const std::string& w : thaiWords) sentence += w;
  for (float width : {180.0f, 300.0f, 520.0f}) {
    const std::vector<std::string> lines = text.lines(sentence, width, 48.0f);
    ASSERT_GT(lines.size(), 1u) << width;
    size_t at = 0;
    for (const std::string& line : lines) {
      std::string rebuilt;
      while (at < thaiWords.size() && rebuilt.size() < line.size()) rebuilt += thaiWords[at++];
      while (!rebuilt.empty() && rebuilt.back() == ' ') rebuilt.pop_back();
      EXPECT_EQ(line, rebuilt) << "a line ends inside a word at width " << width;
    }
    EXPECT_EQ(at, thaiWords.size());
  }
}

TEST(TextLayout, BestFitPicksTheLargestSizeThatFits) {
  TextRenderer text;
  TextLabel label;
  label.text = "Which profession suits you best? Take the test and find out.";
  label.minSize = 10;
  label.maxSize = 120;
  const TextLayout l = text.layout(label, 600, 200);
  EXPECT_TRUE(l.fits);
  EXPECT_GT(l.size, 10);
  EXPECT_LT(l.size, 120);
  label.maxSize = label.minSize = static_cast<float>(l.size + 1);
  EXPECT_FALSE(text.layout(label, 600, 200).fits);
}

TEST(TextLayout, DevanagariIsShapedIntoConjuncts) {
  TextRenderer text;
  auto width = [&](const char* s) {
    TextLabel l;
    l.text = s;
    l.bestFit = false;
    l.size = 64;
    return text.layout(l, 0, 0).lines.at(0).width;
  };
  // A conjunct is narrower than its half form (consonant + virama) and its second consonant.
  for (auto [joined, first, second] : {std::tuple{"क्त", "क्", "त"}, {"स्ट", "स्", "ट"}, {"प्र", "प्", "र"}})
    EXPECT_LT(width(joined), width(first) + width(second)) << joined;
}

TEST(FontCoverage, EveryInterfaceLanguageIsDrawnWithoutMissingGlyphs) {
  const std::vector<std::string> keys = {
      "English", "Spanish", "French",  "Portuguese", "German",  "Italian",    "Japanese",  "Korean",
      "Russian", "Turkish", "Hindi",   "Danish",     "Dutch",   "Norwegian",  "Czech",     "Finnish",
      "Polish",  "Swedish", "Arabian", "Icelandic",  "Irish",   "Chinese",    "Indonesian", "Greek",
      "Thai",    "Vietnamese", "Hungarian", "Bulgarian", "Slovak", "Lithuanian", "Slovenian", "Romanian"};
  std::ifstream in(std::string(CT_SOURCE_DIR) + "/tests/fixtures/languages.txt");
  ASSERT_TRUE(in) << "tests/fixtures/languages.txt";
  std::vector<std::string> seen;
  for (std::string line; std::getline(in, line);) {
    const size_t tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos) << line;
    const std::string key = line.substr(0, tab), sentence = line.substr(tab + 1);
    seen.push_back(key);
    std::string missing;
    EXPECT_TRUE(fontCovers(sentence, hanFaceFor(key), &missing)) << key << ": " << missing;
  }
  EXPECT_EQ(seen, keys);
  std::string missing;
  EXPECT_FALSE(fontCovers("ok \uE000", HanFace::SC, &missing));
  EXPECT_EQ(missing, "U+E000 '\uE000'");
}

// fontconfig's cache files mapped into this process.
int fontconfigCachesMapped() {
  std::ifstream maps("/proc/self/maps");
  int n = 0;
  for (std::string line; std::getline(maps, line);)
    if (line.find("fontconfig") != std::string::npos && line.find(".cache-") != std::string::npos) ++n;
  return n;
}

TEST(FontFinder, BackgroundLookupFindsWhatTheSynchronousOneDoesAndGivesFontconfigBack) {
  FontFinder synchronous;
  std::vector<FontFile> expected;
  for (int f = 0; f < kFontFamilyCount; ++f)
    for (bool bold : {false, true}) expected.push_back(synchronous.find(static_cast<FontFamily>(f), bold));
  ASSERT_FALSE(expected[kNotoSans * 2].path.empty()) << "the tests need Noto Sans installed";

  FontFinder background;
  std::atomic<bool> done{false};
  background.lookUpInBackground([&] { done = true; });
  // Asked from the last entry it fills to the first: the first find waits for the lookup.
  for (int f = kFontFamilyCount - 1; f >= 0; --f)
    for (bool bold : {true, false}) {
      const FontFile& want = expected[f * 2 + bold];
      const FontFile& got = background.find(static_cast<FontFamily>(f), bold);
      EXPECT_EQ(std::tie(got.path, got.index, got.syntheticBold), std::tie(want.path, want.index, want.syntheticBold))
          << familyName(static_cast<FontFamily>(f)) << (bold ? " bold" : " regular");
    }
  while (!done) std::this_thread::yield();
  // Every entry known: fontconfig lets go of its caches.
  EXPECT_GT(fontconfigCachesMapped(), 0);
  EXPECT_TRUE(background.giveBackFontconfig());
  EXPECT_EQ(fontconfigCachesMapped(), 0);
  EXPECT_FALSE(background.giveBackFontconfig());  // once
}

// A camera on `screen` that clears to `background`.
void addCamera(Screen& screen, const Color& background) {
  auto cam = std::make_unique<Object>();
  cam->id = "Camera";
  cam->camera = Camera{};
  cam->camera->background = background;
  screen.addObject(std::move(cam));
}

// An object of `rect` with an image, white unless its caller colours it.
Object* addImage(Screen& screen, const std::string& id, const Rect& rect) {
  auto o = std::make_unique<Object>();
  o->id = id;
  o->rect = rect;
  o->image = Image{};
  return screen.addObject(std::move(o));
}

// A headless screen with a camera and a few labels in several scripts.
struct TestScreen {
  Screen screen;
  std::vector<Object*> labels;
  TestScreen() {
    auto cam = std::make_unique<Object>();
    cam->id = "Camera";
    cam->camera = Camera{};
    screen.addObject(std::move(cam));
    const char* texts[] = {"QUESTION 1 OF 20", "Какая профессия вам подходит?", "कौन-सा पेशा आपके लिए सबसे उपयुक्त है?",
                           "あなたに向いている職業は？", "อาชีพใดเหมาะกับคุณที่สุด"};
    float y = 40;
    for (const char* t : texts) {
      auto o = std::make_unique<Object>();
      o->id = "Label" + std::to_string(labels.size());
      o->rect = {40, y, 1000, 160};
      o->image = Image{};
      o->label = TextLabel{};
      o->label->text = t;
      labels.push_back(screen.addObject(std::move(o)));
      y += 200;
    }
  }
};

TEST(SdlFrontEnd, AnUnchangedFrameRasterisesNothing) {
  SdlFrontEnd fe;
  TestScreen t;
  fe.draw(t.screen, {});
  const uint64_t first = fe.text().rasterisedLines();
  EXPECT_GE(first, t.labels.size());
  fe.draw(t.screen, {});
  EXPECT_EQ(fe.text().rasterisedLines(), first);
  EXPECT_EQ(fe.framesRendered(), 1u);  // the same draw list is not drawn again
  t.labels[0]->label->text = "QUESTION 2 OF 20";
  fe.draw(t.screen, {});
  EXPECT_EQ(fe.text().rasterisedLines(), first + 1);
  EXPECT_EQ(fe.framesRendered(), 2u);
  t.labels[1]->active = false;  // hidden: not drawn, nothing new to rasterise
  fe.draw(t.screen, {});
  EXPECT_EQ(fe.text().rasterisedLines(), first + 1);
  EXPECT_EQ(fe.framesRendered(), 3u);
}

// Rounded shapes of very different sizes have the same corners, pixel for pixel; a caption on a
// pill is drawn clear of its rounded ends.
TEST(SdlFrontEnd, RoundedShapesKeepOneRadiusAndCaptionsKeepClearOfTheEnds) {
  SdlFrontEnd fe;
  Screen screen;
  addCamera(screen, {0.0f, 0.0f, 0.0f, 1.0f});
  const Rect rects[] = {{100, 100, 800, 120}, {100, 400, 200, 600}, {500, 400, 300, 300}};
  for (const Rect& r : rects) addImage(screen, "Shape" + std::to_string(static_cast<int>(r.y + r.x)), r)->image->radius = 40.0f;
  auto pill = std::make_unique<Object>();
  pill->id = "Pill";
  pill->rect = {100, 1200, 700, 140};
  pill->image = Image{};
  pill->image->radius = 70.0f;
  pill->image->color = {0.0f, 0.0f, 1.0f, 1.0f};
  pill->label = TextLabel{};
  pill->label->text = "MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM";
  pill->label->color = {1.0f, 1.0f, 1.0f, 1.0f};
  pill->label->minSize = 4.0f;
  screen.addObject(std::move(pill));
  fe.draw(screen, {});
  for (int dy = 0; dy < 40; ++dy)
    for (int dx = 0; dx < 40; ++dx) {
      const uint32_t corner = fe.pixel(100 + dx, 100 + dy);
      for (const Rect& r : rects) {
        const int x = static_cast<int>(r.x), y = static_cast<int>(r.y), w = static_cast<int>(r.w),
                  h = static_cast<int>(r.h);
        ASSERT_EQ(fe.pixel(x + dx, y + dy), corner) << dx << "," << dy;
        ASSERT_EQ(fe.pixel(x + w - 1 - dx, y + h - 1 - dy), corner) << dx << "," << dy;
      }
    }
  EXPECT_EQ(fe.pixel(100, 100), 0x000000u);  // outside the arc
  EXPECT_EQ(fe.pixel(150, 100), 0xFFFFFFu);  // on the straight edge
  EXPECT_EQ(fe.pixel(112, 112), 0xFFFFFFu);  // inside the arc
  // No text pixel (anything but the pill's blue) within the rounded ends or the top and bottom
  // tenth; text in between.
  bool inked = false;
  for (int y = 1200; y < 1340; ++y)
    for (int x = 100; x < 800; ++x) {
      const uint32_t p = fe.pixel(x, y);
      const bool text = p != 0x0000FFu && (p & 0xFF) == 0xFF && p != 0;
      const bool clear = x < 170 || x >= 730 || y < 1214 || y >= 1326;
      if (text && clear) FAIL() << "text at " << x << "," << y;
      inked = inked || text;
    }
  EXPECT_TRUE(inked);
}

// A shape's shadow fades out softly below it, with no hard edge.
TEST(SdlFrontEnd, ShadowsFadeOutWithoutAnEdge) {
  SdlFrontEnd fe;
  Screen screen;
  addCamera(screen, {1.0f, 1.0f, 1.0f, 1.0f});
  Image& shape = *addImage(screen, "Shape", {100, 100, 400, 200})->image;
  shape.radius = 40.0f;
  shape.shadow = 6.0f;
  fe.draw(screen, {});
  // Down the middle of the shape, from its bottom edge: how dark the shadow is.
  std::vector<int> dark;
  for (int y = 300; y < 340; ++y) dark.push_back(255 - static_cast<int>(fe.pixel(300, y) >> 16));
  EXPECT_GT(dark.front(), 10);
  EXPECT_GT(dark[12], 0) << "the shadow reaches past its offset";
  EXPECT_EQ(dark.back(), 0);
  for (size_t i = 1; i < dark.size(); ++i) {
    EXPECT_LE(dark[i], dark[i - 1]) << "at " << 300 + i;
    EXPECT_LE(dark[i - 1] - dark[i], 5) << "an edge at " << 300 + i;
  }
}

TEST(SdlFrontEnd, CaptureWritesAPngOrReportsFailure) {
  SdlFrontEnd fe;
  TestScreen t;
  fe.draw(t.screen, {});
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("careertests-render-test-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "frame.png").string();
  ASSERT_TRUE(fe.capture(path));
  std::ifstream png(path, std::ios::binary);
  char magic[8] = {};
  png.read(magic, 8);
  EXPECT_EQ(std::string(magic + 1, 3), "PNG");
  EXPECT_FALSE(fe.capture((dir / "no-such-folder" / "frame.png").string()));
  EXPECT_FALSE(std::filesystem::exists(dir / "no-such-folder"));
  std::filesystem::remove_all(dir);
}

std::string fileBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

SdlFrontEndOptions windowOf(int w, int h) {
  SdlFrontEndOptions o;
  o.headless = false;
  o.windowWidth = w;
  o.windowHeight = h;
  return o;
}

// A fade overlay over the whole reference frame, last in screen order.
Object* addOverlay(Screen& screen, float alpha) {
  auto o = std::make_unique<Object>();
  o->id = "Overlay";
  o->rect = {0, 0, 1080, 1920};
  o->image = Image{};
  o->image->color = {0.0f, 0.0f, 0.0f, alpha};
  return screen.addObject(std::move(o));
}

TEST(SdlFrontEnd, AWindowDrawsAndShowsOnlyFramesThatChanged) {
  SdlFrontEnd fe(windowOf(450, 800));
  TestScreen t;
  Object* overlay = addOverlay(t.screen, 0.5f);
  fe.draw(t.screen, {});
  EXPECT_TRUE(fe.drawChanged());
  EXPECT_EQ(fe.framesRendered(), 1u);
  fe.draw(t.screen, {});
  EXPECT_FALSE(fe.drawChanged());
  EXPECT_EQ(fe.framesRendered(), 1u);
  // A slow fade's step that does not change a pixel yet: nothing to draw, but it moved.
  overlay->image->color.a = 0.5001f;
  fe.draw(t.screen, {});
  EXPECT_TRUE(fe.drawChanged());
  EXPECT_EQ(fe.framesRendered(), 1u);
  fe.draw(t.screen, {});
  EXPECT_FALSE(fe.drawChanged());
  overlay->image->color.a = 0.6f;
  fe.draw(t.screen, {});
  EXPECT_TRUE(fe.drawChanged());
  EXPECT_EQ(fe.framesRendered(), 2u);
}

TEST(SdlFrontEnd, AWindowOfReferenceSizeShowsWhatACaptureWrites) {
  // The capture draws the frame again at reference size the way SDL blends; the window blends
  // its fills itself and, from the third step of the fade on, keeps the still part below it.
  SdlFrontEnd fe(windowOf(1080, 1920));
  TestScreen t;
  t.labels[1]->image->color = {0.9f, 0.2f, 0.3f, 0.6f};
  Object* overlay = addOverlay(t.screen, 0.0f);
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("careertests-window-test-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  for (float alpha : {0.1f, 0.35f, 0.5f, 0.75f, 1.0f}) {
    overlay->image->color.a = alpha;
    fe.draw(t.screen, {});
    ASSERT_TRUE(fe.capture((dir / "frame.png").string()));
    ASSERT_TRUE(fe.captureWindow((dir / "window.png").string()));
    EXPECT_TRUE(fileBytes(dir / "frame.png") == fileBytes(dir / "window.png")) << "overlay alpha " << alpha;
  }
  std::filesystem::remove_all(dir);
}

// A window's text is laid out at reference size (the same lines at every size) and rasterised at
// the size the window shows it, copied pixel for pixel; a capture at reference size makes each
// line again at that size, so it is the frame a window of reference size captures.
TEST(SdlFrontEnd, AWindowsTextIsMadeAtTheSizeItIsShown) {
  TestScreen t;
  TextLabel label;
  label.text = "Which profession suits you best?";
  label.size = 60;
  const Rect rect{40, 100, 1000, 120};
  std::vector<TextQuad> reference, shown;
  SdlFrontEnd fe(windowOf(450, 800));
  fe.text().quads(label, rect, reference);
  const double scale = 450.0 / 1080.0;
  fe.text().setScale(scale);
  fe.text().quads(label, rect, shown);
  ASSERT_EQ(reference.size(), 1u);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_FALSE(reference[0].scaled);
  ASSERT_TRUE(shown[0].scaled);
  EXPECT_NE(shown[0].id, reference[0].id);  // a line of its own, its texture as large as shown
  EXPECT_NEAR(shown[0].tw, reference[0].w * scale, 3);
  EXPECT_NEAR(shown[0].th, reference[0].h * scale, 3);
  EXPECT_NEAR(shown[0].tx, reference[0].x * scale, 2);
  EXPECT_NEAR(shown[0].ty, reference[0].y * scale, 2);
  TextQuad again;
  ASSERT_TRUE(fe.text().atReferenceSize(shown[0].id, shown[0].originX, shown[0].baseline, again));
  EXPECT_EQ(again.id, reference[0].id);  // the very line made at scale 1
  EXPECT_EQ(std::tie(again.x, again.y, again.w, again.h),
            std::tie(reference[0].x, reference[0].y, reference[0].w, reference[0].h));

  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("careertests-text-size-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  SdlFrontEnd big(windowOf(1080, 1920));
  fe.draw(t.screen, {});
  big.draw(t.screen, {});
  ASSERT_TRUE(fe.capture((dir / "small.png").string()));
  ASSERT_TRUE(big.capture((dir / "big.png").string()));
  EXPECT_TRUE(fileBytes(dir / "small.png") == fileBytes(dir / "big.png"));
  std::filesystem::remove_all(dir);
}

// Relative picture paths are found in the data folder, SVG and PNG alike; a missing one draws
// nothing and the rest of the frame is drawn.
TEST(SdlFrontEnd, PicturesAreFoundInTheDataFolder) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("careertests-picture-test-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "dot.svg") << "<svg xmlns='http://www.w3.org/2000/svg' width='8' height='8'>"
                                    "<rect width='8' height='8' fill='#fff'/></svg>";
  SdlFrontEndOptions options;
  options.dataDir = dir.string();
  SdlFrontEnd fe(options);
  auto screenOf = [](const Color& background, std::vector<std::pair<std::string, Rect>> pictures) {
    auto screen = std::make_unique<Screen>();
    addCamera(*screen, background);
    for (auto& [file, rect] : pictures) addImage(*screen, file, rect)->image->picture = file;
    return screen;
  };
  // A blue frame written as a PNG into the data folder, then drawn as a picture.
  auto blue = screenOf({0.0f, 0.0f, 1.0f, 1.0f}, {});
  fe.draw(*blue, {});
  ASSERT_TRUE(fe.capture((dir / "frame.png").string()));
  auto pictures = screenOf({0.0f, 0.0f, 0.0f, 1.0f},
                           {{"dot.svg", {100, 100, 50, 50}}, {"missing.png", {300, 100, 50, 50}}, {"frame.png", {500, 100, 50, 50}}});
  fe.draw(*pictures, {});
  EXPECT_EQ(fe.pixel(125, 125), 0xFFFFFFu);
  EXPECT_EQ(fe.pixel(325, 125), 0x000000u);
  EXPECT_EQ(fe.pixel(525, 125), 0x0000FFu);
  EXPECT_EQ(fe.pixel(525, 175), 0x000000u);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace ct

namespace ct {
namespace {

int widthOf(TextRenderer& text, const std::string& s, float size = 48.0f) {
  TextLabel l;
  l.text = s;
  l.bestFit = false;
  l.size = size;
  return text.layout(l, 0, 0).lines.at(0).width;
}

TEST(TextLayout, AShapedLabelIsDrawnAsItStandsAndALogicalOneIsShapedOnce) {
  FribidiArabicShaper shaper;
  TextRenderer text;
  // The hamza of "قراءة" stays in its base form in the display form.
  const std::string logical = "هل تحب قراءة الكتب المملة ؟";
  const std::string shaped = shaper.shape(logical);
  ASSERT_NE(shaped.find("\u0621"), std::string::npos);
  TextLabel label;
  label.bestFit = false;
  label.text = shaped;
  label.displayForm = true;
  ASSERT_EQ(text.layout(label, 0, 0).lines.size(), 1u);
  EXPECT_EQ(text.layout(label, 0, 0).lines[0].text, shaped);
  label.setText(logical);
  EXPECT_FALSE(label.displayForm);
  EXPECT_EQ(text.layout(label, 0, 0).lines[0].text, shaped);
  // The app's helper shapes once and says so; without a shaper the renderer shapes.
  Services services;
  services.shaper = &shaper;
  TextLabel shown;
  showArabic(shown, services, logical);
  EXPECT_EQ(shown.text, shaped);
  EXPECT_TRUE(shown.displayForm);
  showArabic(shown, Services{}, logical);
  EXPECT_EQ(shown.text, logical);
  EXPECT_FALSE(shown.displayForm);
}

// A mark set off by a blank ("word ?", "word ।", "word ؟") goes with the word before it, an
// opening one with the word after it: the box is one mark too narrow for the whole text.
TEST(TextLayout, NoLineIsALonePunctuationMark) {
  FribidiArabicShaper shaper;
  TextRenderer text;
  struct Case {
    std::string text, withoutMark;
    bool arabic;
  } cases[] = {
      {"आप एक अच्छे वैज्ञानिक बन सकते हैं ।", "आप एक अच्छे वैज्ञानिक बन सकते हैं", false},
      {"Voulez-vous devenir programmeur ?", "Voulez-vous devenir programmeur", false},
      {"« Bonjour tout le monde »", "« Bonjour tout le monde", false},
      {"هل تحب قراءة الكتب المملة ؟", "هل تحب قراءة الكتب المملة", true},
  };
  for (const Case& c : cases) {
    TextLabel label;
    label.bestFit = false;
    label.text = c.text;
    const float box = static_cast<float>(widthOf(text, c.arabic ? shaper.shape(c.withoutMark) : c.withoutMark) + 2);
    const TextLayout l = text.layout(label, box, 0);
    ASSERT_EQ(l.lines.size(), 2u) << c.text;
    const std::vector<std::string> last = words(l.lines[1].text);
    EXPECT_GE(last.size(), 2u) << c.text << ": last line \"" << l.lines[1].text << "\"";
  }
  // Opening marks go with the word after them.
  TextLabel label;
  label.bestFit = false;
  label.text = "Il a dit « oui »";
  const TextLayout l = text.layout(label, static_cast<float>(widthOf(text, "Il a dit «") + 2), 0);
  for (const TextLine& line : l.lines) EXPECT_NE(line.text.back(), '\xAB') << line.text;
}

// No text ends on a line of one short word where a better break fits: a short label (a
// heading, a button) evens its lines out, a longer text moves a word down to its last line.
TEST(TextLayout, NoTextEndsOnOneShortWordWhereABetterBreakFits) {
  TextRenderer text;
  TextLabel label;
  label.bestFit = false;
  label.text = "Confirm your choice of the language now";
  const float box = static_cast<float>(widthOf(text, "Confirm your choice of the language") + 2);
  auto widest = [](const TextLayout& l) {
    int w = 0;
    for (const TextLine& line : l.lines) w = std::max(w, line.width);
    return w;
  };
  const TextLayout body = text.layout(label, box, 2000);
  ASSERT_EQ(body.lines.size(), 2u);
  EXPECT_EQ(body.lines[0].text, "Confirm your choice of the");
  EXPECT_EQ(body.lines[1].text, "language now");
  const TextLayout button = text.layout(label, box, 3.0f * static_cast<float>(body.lineHeight));
  ASSERT_EQ(button.lines.size(), 2u);
  EXPECT_EQ(words(button.lines[0].text).size() + words(button.lines[1].text).size(), 7u);
  EXPECT_GE(words(button.lines[1].text).size(), 3u) << button.lines[1].text;
  EXPECT_LT(widest(button), widest(body));
  // One character: a Japanese line does not end on "る。" alone.
  label.text = "人とすぐに打ち解けられる。";
  const float narrow = static_cast<float>(widthOf(text, "人とすぐに打ち解けられ") + 2);
  TextLabel ja = label;
  const TextLayout l = text.layout(ja, narrow, 2000);
  ASSERT_EQ(l.lines.size(), 2u);
  EXPECT_NE(l.lines[1].text, "る。");
}

}  // namespace
}  // namespace ct
