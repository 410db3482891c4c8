// Images in a document: what an IMG tag's attributes give, the box and frame
// an image takes, where its bitmap comes from (cache, the view's handler, the
// image readers), and what a page may not read.
#include "ScoutModelSupport.h"
#include "scout/uScoutSections.h"
#include "support/TestSupport.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace tabrix::scout;
using tabrix::test::FixturePath;
using tabrix::test::TScoutDoc;

namespace {

QString ImagesFolder() { return FixturePath("scout/images"); }

// A document read from a page that lies in the fixture image folder.
struct TImagePage : TScoutDoc {
  // The default name puts the page in the fixture folder, so a relative SRC finds its file there.
  // Passing another name moves the base against which addresses resolve.
  explicit TImagePage(const QString& html, const QString& documentName = ImagesFolder() + "/page.htm")
      : TScoutDoc(documentName) {
    Read(html);
  }
  TSection* Section() const { return All<TSection>().at(0); }
  // Indexes count images in document order within the first section, so a page with several
  // sections needs another way to reach the later ones.
  TImageObj* Image(int i) const { return Section()->ImageList()[i]; }
  // Measures every image with the run at it, as a layout does.
  void MeasureAll() {
    // Images get their bitmaps while being measured, not while the page is read. A test therefore
    // sets ViewImages, the handler or the host's fields after construction and before this call.
    for (const auto& section : doc) {
      auto* text = dynamic_cast<TSection*>(section.get());
      if (!text) continue;
      for (const auto& image : text->ImageList()) {
        // Picks the font run that covers the image's position in the text.
        const TFontObj run = text->FontRuns[text->FontRuns.IndexAt(image->Pos)];
        image->Measure(doc, &run);
      }
    }
  }
};

// Writes a copy of a fixture image for each requested address.
class TFakeFetcher : public TImageFetcher {
 public:
  bool FetchURLToFile(const QString& url, const QString& fileName) override {
    Requests << url;
    // QFile::copy refuses to overwrite, so a file already at the target would make the fetch fail.
    QFile::remove(fileName);
    // The address plays no part in what is delivered, so a shown image proves that a fetch took
    // place, and Requests tells for which address.
    return QFile::copy(ImagesFolder() + "/image.png", fileName);
  }
  QStringList Requests;
};

// WIDTH and HEIGHT count as a pair: when one is missing or negative, both stay 0. HSPACE defaults
// to 5 and ends at 20 for -30. An unknown second ALIGN leaves the earlier one in force. Map names
// are trimmed, put in upper case and lose a leading "#", but a lone "#" stays.
TEST(ScoutDocImages, AttributesGiveSourceAlignmentSpaceAndMap) {
  struct Case {
    const char* tag;
    uint8_t align;
    int32_t hspace, specWidth, specHeight;
    const char* mapName;
    bool noBorder;
  } cases[] = {
      {"<IMG SRC=a.gif>", kAlignBottom, 5, 0, 0, "", false},
      {"<IMG ALIGN=left HSPACE=-30 WIDTH=10 HEIGHT=20>", kAlignLeft, 20, 10, 20, "", false},
      {"<IMG ALIGN=Right HSPACE=7 WIDTH=10>", kAlignRight, 7, 0, 0, "", false},
      {"<IMG ALIGN=top ALIGN=bogus HEIGHT=5 WIDTH=-1 BORDER=0>", kAlignTop, 5, 0, 0, "", true},
      {"<IMG ALIGN=middle USEMAP=\"#nav\" BORDER=2>", kAlignMiddle, 5, 0, 0, "NAV", false},
      {"<IMG USEMAP=#>", kAlignBottom, 5, 0, 0, "#", false},
      {"<IMG USEMAP=\" Map \">", kAlignBottom, 5, 0, 0, "MAP", false},
  };
  for (const Case& c : cases) {
    TScoutDoc d;
    d.Read(c.tag);
    const TImageObj* image = d.All<TSection>().at(0)->ImageList()[0];
    EXPECT_EQ(image->Align, c.align) << c.tag;
    EXPECT_EQ(image->HSpace, c.hspace) << c.tag;
    EXPECT_EQ(image->SpecWidth, c.specWidth) << c.tag;
    EXPECT_EQ(image->SpecHeight, c.specHeight) << c.tag;
    EXPECT_EQ(image->MapName(), c.mapName) << c.tag;
    EXPECT_EQ(image->NoBorder, c.noBorder) << c.tag;
  }
}

TEST(ScoutDocImages, TheTagsTextsKeepEveryCharacterAndACopyLeavesTheMapOut) {
  // 70000 characters exceed what a 16-bit length can hold, so a length cut to that size would show
  // here.
  const QString source = QStringLiteral("dir/caf\u00e9 ") + QString(70000, QChar(u'x')) + QStringLiteral(".gif");
  TScoutDoc d;
  // The ALT text holds a character outside the basic plane, stored as two UTF-16 units that must
  // both survive.
  d.Read("<IMG SRC=\"" + source + "\" ALT=\"\u00c4 \U0001F600\" USEMAP=#m><IMG ALT=only><IMG>");
  const TImageList& images = d.All<TSection>().at(0)->ImageList();
  ASSERT_EQ(images.Count(), 3);
  EXPECT_EQ(images[0]->Source(), source);
  EXPECT_EQ(images[0]->AltText(), QStringLiteral("\u00c4 \U0001F600"));
  EXPECT_EQ(images[0]->MapName(), "M");
  EXPECT_EQ(images[1]->Source(), "");
  EXPECT_EQ(images[1]->AltText(), "only");
  // Joining the three texts makes one check do: the sum is empty just when all of them are.
  EXPECT_EQ(images[2]->Source() + images[2]->AltText() + images[2]->MapName(), "");
  // A copy made in another document keeps them when the first is gone.
  TScoutDoc other;
  const TImageObj copy(other.doc, *images[0]);
  // Taken before ClearContent, which destroys the first document's images; images[0] must not be
  // used after that.
  const QString altText = images[0]->AltText();
  d.doc.ClearContent();
  EXPECT_EQ(copy.Source(), source);
  EXPECT_EQ(copy.AltText(), altText);
  EXPECT_EQ(copy.MapName(), "");
}

// A frame adds one pixel on each side, so 100x50 becomes 102x52; a link brings one unless
// BORDER=0. HEIGHT alone leaves the natural 8x6. An image that can't be loaded takes the 27x30
// placeholder whatever its tag asks for.
TEST(ScoutDocImages, BoxesAndFrames) {
  struct Case {
    const char* html;
    bool viewImages;
    int width, height;
    bool framed;
  } cases[] = {
      {"<A HREF=x><IMG SRC=image.png WIDTH=100 HEIGHT=50 BORDER=0></A>", true, 100, 50, false},
      {"<A HREF=x><IMG SRC=image.png WIDTH=100 HEIGHT=50></A>", true, 102, 52, true},
      {"<IMG SRC=image.png WIDTH=100 HEIGHT=50>", true, 100, 50, false},
      {"<IMG SRC=image.png HEIGHT=50>", true, 8, 6, false},
      {"<IMG SRC=image.png>", false, 32, 32, false},
      {"<IMG SRC=missing.png>", true, 27, 30, false},
      {"<IMG SRC=garbage.gif WIDTH=100 HEIGHT=50>", true, 27, 30, false},
      {"<A HREF=x><IMG SRC=missing.png></A>", true, 29, 32, true},
      // The ALT text (3 characters of the fake measurer's 8 pixels) and 4 more.
      {"<IMG SRC=image.png ALT=pic>", false, 34 + 24 + 4, 34, true},
      {"<IMG SRC=image.png ALT=pic>", true, 8, 6, false},
  };
  for (const Case& c : cases) {
    TImagePage page(c.html);
    page.doc.ViewImages = c.viewImages;
    page.MeasureAll();
    const TImageObj* image = page.Image(0);
    EXPECT_EQ(image->Width, c.width) << c.html;
    EXPECT_EQ(image->Height, c.height) << c.html;
    EXPECT_EQ(image->Framed, c.framed) << c.html;
  }
}

TEST(ScoutDocImages, PlaceholdersHaveTheirSizesAndAltTextIsWrittenBesideThem) {
  EXPECT_EQ(ImagesOffPlaceholder().size(), QSize(32, 32));
  EXPECT_EQ(NotFoundPlaceholder().size(), QSize(27, 30));
  TImagePage page("<IMG SRC=image.png ALT=pic ALIGN=top>");
  page.doc.ViewImages = false;
  page.MeasureAll();
  TRecordingCanvas canvas;
  TImageObj* image = page.Image(0);
  const TFontObj run = page.Section()->FontRuns[0];
  image->Draw(canvas, 10, 100, 120, &run);
  const QString calls = canvas.Calls.join('\n');
  EXPECT_TRUE(calls.contains("pic")) << calls.toStdString();
  // The bitmap starts one pixel inside the frame that the ALT text brings, so 10 and 100 become 11
  // and 101.
  EXPECT_EQ(image->PaintX, 11);
  EXPECT_EQ(image->PaintY, 101);
  EXPECT_GT(page.host.RepaintRequests, 0);
}

// The cache is keyed by the resolved path, not by SRC as written, so three tags leave one entry.
TEST(ScoutDocImages, ImagesOfOneSourceShareTheCachedBitmap) {
  TImagePage page("<IMG SRC=image.png><IMG SRC=image.png TRANSP><IMG SRC=image.png>");
  page.MeasureAll();
  ASSERT_EQ(page.doc.ImageCache.Count(), 1);
  EXPECT_EQ(page.doc.ImageCache.Strings(0), ImagesFolder() + "/image.png");
  // Equal cache keys mean that both QImages share the same pixel data, not just equal pixels.
  EXPECT_EQ(page.Image(0)->Bitmap.cacheKey(), page.Image(1)->Bitmap.cacheKey());
  EXPECT_TRUE(page.Image(0)->Mask().isNull());
  EXPECT_FALSE(page.Image(1)->Mask().isNull());
  // TRANSP on the second tag leaves a corner mask on the shared entry, yet the first image still
  // reports none: a mask in the cache does not reach an image whose tag did not ask for it.
  EXPECT_EQ(page.doc.ImageCache.Objects(0)->Transparency, kTransparencyCorner);
  EXPECT_FALSE(page.doc.ImageCache.Objects(0)->Mask.isNull());
  EXPECT_FALSE(page.Image(0)->ShowsNotFound());
}

TEST(ScoutDocImages, TheViewsHandlerIsAskedBeforeTheReaders) {
  TImagePage page("<IMG SRC=image.png><IMG SRC=other.png><IMG SRC=image.png><IMG SRC=nothing.png>");
  QStringList asked;
  page.doc.OnBitmapRequest = [&](const QString& source, QImage& bitmap, TColor& color) {
    asked << source;
    // Returning with the bitmap untouched tells the document that the handler has no image.
    if (source == "nothing.png") return;
    bitmap = QImage(4, 3, QImage::Format_RGB32);
    bitmap.fill(Qt::white);
    // Setting the colour marks the bitmap as transparent in that colour, which gives the image a
    // mask and the GIF kind of transparency.
    if (source == "other.png") color = clWhite;
  };
  page.MeasureAll();
  // Once per source, as written; the cache answers the third image.
  EXPECT_EQ(asked, (QStringList{"image.png", "other.png", "nothing.png"}));
  // A width of 4 is the handler's bitmap; the fixture file of that name is 8 wide.
  EXPECT_EQ(page.Image(0)->Width, 4);
  EXPECT_EQ(page.Image(1)->Transparent, kTransparencyGif);
  EXPECT_FALSE(page.Image(1)->Mask().isNull());
  EXPECT_TRUE(page.Image(3)->ShowsNotFound());
  // The failed source gets no cache entry. That it isn't asked for again must therefore come from
  // the image's own state.
  EXPECT_EQ(page.doc.ImageCache.Count(), 2);
  // A failed image is not tried again.
  page.MeasureAll();
  EXPECT_EQ(asked.size(), 3);
}

// The abort also stops the local file, which would load otherwise, and leaves the cache empty.
TEST(ScoutDocImages, AnAbortedLoadFetchesNothing) {
  TImagePage page("<IMG SRC=image.png><IMG SRC=http://example.test/a.png>");
  TFakeFetcher fetcher;
  page.host.Fetcher = &fetcher;
  page.host.Aborted = true;
  page.MeasureAll();
  EXPECT_TRUE(page.Image(0)->ShowsNotFound());
  EXPECT_TRUE(page.Image(1)->ShowsNotFound());
  EXPECT_TRUE(fetcher.Requests.isEmpty());
  EXPECT_EQ(page.doc.ImageCache.Count(), 0);
}

TEST(ScoutDocImages, ARemotePageNeverReadsLocalFiles) {
  // The same absolute path is used twice: behind a file scheme it names a local file, while on its
  // own it is a path from the root of the page's server.
  const QString local = ImagesFolder() + "/image.png";
  TImagePage page("<IMG SRC=\"file://" + local + "\"><IMG SRC=\"" + local + "\"><IMG SRC=pics/a.png>",
                  "http://example.test/dir/page.htm");
  TFakeFetcher fetcher;
  page.host.Fetcher = &fetcher;
  page.MeasureAll();
  // The file address is refused; the others are addresses on the page's server.
  EXPECT_TRUE(page.Image(0)->ShowsNotFound());
  EXPECT_FALSE(page.Image(1)->ShowsNotFound());
  EXPECT_FALSE(page.Image(2)->ShowsNotFound());
  // The refused address never reaches the fetcher. The relative one resolves against the page's
  // folder, dir, and not against the server's root.
  EXPECT_EQ(fetcher.Requests, (QStringList{"http://example.test" + local, "http://example.test/dir/pics/a.png"}));
  // A local page reads them.
  TImagePage localPage("<IMG SRC=\"file://" + local + "\">");
  localPage.MeasureAll();
  EXPECT_FALSE(localPage.Image(0)->ShowsNotFound());
}

TEST(ScoutDocImages, BackgroundImagesAreTriedOnce) {
  TImagePage page("<BODY BACKGROUND=image.png>");
  int requests = 0;
  page.doc.OnBitmapRequest = [&](const QString&, QImage&, TColor&) { ++requests; };
  // With images off the handler isn't called, and the single try is not used up, as the later
  // count of 1 shows.
  page.doc.ViewImages = false;
  EXPECT_TRUE(page.doc.GetBackgroundImage().isNull());
  EXPECT_EQ(requests, 0);
  page.doc.ViewImages = true;
  // The handler supplies nothing, so the result is null although the file exists. The second call
  // repeats that answer without asking again.
  EXPECT_TRUE(page.doc.GetBackgroundImage().isNull());
  EXPECT_TRUE(page.doc.GetBackgroundImage().isNull());
  EXPECT_EQ(requests, 1);
  page.doc.OnBitmapRequest = nullptr;
  // Setting the name again clears the remembered failure; without this the null result would stay
  // even with the handler gone.
  page.doc.SetBackgroundImageName("image.png");
  EXPECT_EQ(page.doc.GetBackgroundImage().size(), QSize(8, 6));
}

// An image takes one marker character in the text, so the offsets are a0 b1 c2 d3, marker 4, e5,
// marker 6. The bold run covers 2 to 5, hence three characters from offset 3 to the next run.
TEST(ScoutDocImages, RunsFindTheirFontsAndImagesTheirOffsets) {
  TScoutDoc d;
  d.Read("ab<B>cd<IMG SRC=x>e</B><IMG SRC=y ALIGN=left>");
  const TSection* section = d.All<TSection>().at(0);
  ASSERT_EQ(section->Text().toString(), QString("abcd") + QChar(kImageMarker) + "e" + QChar(kImageMarker));
  // Starts at -1 so that the 0 checked below has to come from FontAt.
  int32_t overhang = -1;
  EXPECT_FALSE(section->FontRuns.FontAt(1, overhang)->Bold);
  EXPECT_TRUE(section->FontRuns.FontAt(2, overhang)->Bold);
  EXPECT_EQ(overhang, 0);
  EXPECT_EQ(section->FontRuns.CharsToNextRun(0, section->Text().size()), 2);
  EXPECT_EQ(section->FontRuns.CharsToNextRun(3, section->Text().size()), 3);
  EXPECT_EQ(section->ImageList().CharsToNextImage(0), 4);
  EXPECT_EQ(section->ImageList().CharsToNextImage(4), 0);
  EXPECT_EQ(section->ImageList().CharsToNextImage(7), 9999);
  uint8_t align = 0;
  // A width of -1 means no image at that offset, which keeps it apart from an image of width 0.
  EXPECT_EQ(section->ImageList().ImageWidthAt(3, align), -1);
  EXPECT_EQ(section->ImageList().ImageAt(6)->Source(), "y");
}

}  // namespace
