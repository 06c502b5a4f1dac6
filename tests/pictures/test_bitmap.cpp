// SPDX-License-Identifier: MIT
#include "platform/bitmap.h"
#include "tests/pictures/bmp_fixture.h"
#include "tests/support/paths.h"

#include <QDirIterator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Checks that TBitmap carries an 8-bit picture unchanged between memory, BMP bytes, a file and a
// QImage. Sample() gives a picture whose every pixel can be computed, and MakeBmp() gives files
// with chosen header fields; the tests then look at saved bytes by header offset or at the loaded
// object. Refused loads are judged by saving the bitmap again and comparing. The corpus test runs
// the same round trip over a folder of pictures when there is one. U32 copies its four bytes
// because fields such as the one at offset 2 are not aligned, and it reads them in the host's byte
// order, so the expected values hold on a little-endian machine.
std::uint32_t U32(const QByteArray& b, int at)
{
    std::uint32_t v;
    std::memcpy(&v, b.constData() + at, 4);
    return v;
}

// A 5 x 3 picture whose pixel (x, y) from the top is 10 * y + x.
TBitmap Sample()
{
    TBitmap bmp(5, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            bmp.ScanLine(y)[x] = Byte(10 * y + x);
    // Marks both ends of the colour table, so that a table saved short or shifted shows up in the
    // byte checks.
    bmp.Colors()[0] = TRGBQuad{1, 2, 3, 0};
    bmp.Colors()[255] = TRGBQuad{9, 8, 7, 0};
    return bmp;
}

} // namespace

TEST(Bitmap, SavesAn8BitFileWithTheFullTableAndPixelsAt1078)
{
    const QByteArray file = Sample().SaveToData();
    const int stride = 8; // 5 padded to a multiple of 4
    // 1078 is 14 bytes of file header, 40 of information header and 256 * 4 of colour table; three
    // rows of 8 make 1102 in all.
    ASSERT_EQ(file.size(), 1078 + stride * 3);
    EXPECT_EQ(file.left(2), QByteArray("BM"));
    EXPECT_EQ(U32(file, 2), std::uint32_t(file.size()));
    EXPECT_EQ(U32(file, 10), 1078u);
    EXPECT_EQ(U32(file, 14), 40u);
    EXPECT_EQ(U32(file, 18), 5u);
    EXPECT_EQ(U32(file, 22), 3u);          // positive: bottom-up
    EXPECT_EQ(U32(file, 26), 1u | 8u << 16); // planes 1, 8 bits
    EXPECT_EQ(U32(file, 30), 0u);          // uncompressed
    EXPECT_EQ(U32(file, 46), 256u);
    // The length is passed because a QByteArray made from a bare literal would stop at the zero
    // fourth byte.
    EXPECT_EQ(file.mid(54, 4), QByteArray("\x01\x02\x03\x00", 4));
    EXPECT_EQ(file.mid(54 + 4 * 255, 4), QByteArray("\x09\x08\x07\x00", 4));
    // The bottom row comes first, each row padded with zeros.
    EXPECT_EQ(file.mid(1078, stride), QByteArray("\x14\x15\x16\x17\x18\0\0\0", 8));
    EXPECT_EQ(file.mid(1078 + 2 * stride, stride), QByteArray("\x00\x01\x02\x03\x04\0\0\0", 8));
}

TEST(Bitmap, RoundTripsThroughAFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.bmp");
    Sample().SaveToFile(path);
    TBitmap back;
    back.LoadFromFile(path);
    ASSERT_EQ(back.Width(), 5);
    ASSERT_EQ(back.Height(), 3);
    // Compares the 5 picture bytes of each row and leaves out the padding. The temporary Sample()
    // lives until the whole expression ends, so its row pointer stays valid during memcmp.
    for (int y = 0; y < 3; ++y)
        EXPECT_EQ(0, std::memcmp(back.ScanLine(y), Sample().ScanLine(y), 5)) << y;
    EXPECT_EQ(back.Colors(), Sample().Colors());
    EXPECT_EQ(back.SaveToData(), Sample().SaveToData());
    EXPECT_EQ(back.FileHeader().bfOffBits, 1078u);

    // Neither failure may disturb the picture loaded before, which the width check below confirms.
    EXPECT_THROW(back.LoadFromFile(dir.filePath("missing.bmp")), EFileError);
    EXPECT_THROW(Sample().SaveToFile(dir.filePath("no/such/dir/a.bmp")), EFileError);
    EXPECT_EQ(back.Width(), 5);
}

TEST(Bitmap, ReadsTopDownRowsAndShortColourTables)
{
    BmpLayout layout;
    layout.width = 4;
    layout.height = -2; // top row first in the file
    layout.clrUsed = 16;
    layout.tableEntries = 16;
    // Rows of 4 bytes need no padding, so 1 to 4 is the top row and 5 to 8 the bottom one.
    layout.pixels = QByteArray("\x01\x02\x03\x04\x05\x06\x07\x08", 8);
    TBitmap bmp;
    bmp.LoadFromData(MakeBmp(layout));
    ASSERT_EQ(bmp.Height(), 2);
    EXPECT_EQ(bmp.ScanLine(0)[0], 1);
    EXPECT_EQ(bmp.ScanLine(1)[3], 8);
    EXPECT_EQ(bmp.ColorsUsed(), 16);
    // MakeBmp() gives entry 15 green 255 - 15 = 240 and red 15 / 2 = 7. Entry 16 lies past the 16
    // stored ones and must read as zero.
    EXPECT_EQ(bmp.Colors()[15], (TRGBQuad{15, 240, 7, 0}));
    EXPECT_EQ(bmp.Colors()[16], TRGBQuad{});
    // Saved bottom-up with all 256 entries.
    const QByteArray file = bmp.SaveToData();
    EXPECT_EQ(U32(file, 22), 2u);
    EXPECT_EQ(U32(file, 46), 256u);
    EXPECT_EQ(file.mid(1078, 4), QByteArray("\x05\x06\x07\x08", 4));
}

TEST(Bitmap, RefusesWhatItCannotHoldAndStaysAsItWas)
{
    // Starts each case from a fresh default layout, so that a refusal comes from the fields the
    // case changes.
    auto with = [](auto f) {
        BmpLayout s;
        f(s);
        return MakeBmp(s);
    };
    // Some cases aim at arithmetic: INT32_MIN has no positive counterpart to negate to, and 65536
    // * 65536 is 2^32, which is 0 in 32 bits. "pixels cut" keeps 7 of the 8 pixel bytes.
    const struct {
        const char* name;
        QByteArray data;
    } cases[] = {
        {"empty", QByteArray()},
        {"headers cut", with([](BmpLayout& s) { s.truncateTo = 40; })},
        {"not BM", with([](BmpLayout& s) { s.magic[0] = 'X'; })},
        {"4 bits", with([](BmpLayout& s) { s.bitCount = 4; })},
        {"RLE", with([](BmpLayout& s) { s.compression = 1; })},
        {"300 colours", with([](BmpLayout& s) { s.clrUsed = 300; })},
        {"zero width", with([](BmpLayout& s) { s.width = 0; })},
        {"negative width", with([](BmpLayout& s) { s.width = -4; })},
        {"smallest height", with([](BmpLayout& s) { s.height = INT32_MIN; })},
        {"huge", with([](BmpLayout& s) { s.width = 1 << 16; s.height = 1 << 16; })},
        {"pixels cut", with([](BmpLayout& s) { s.truncateTo = 1078 + 7; })},
        {"pixels beyond the end", with([](BmpLayout& s) { s.offBits = 0xFFFFFFF0u; })},
        {"pixels inside the headers", with([](BmpLayout& s) { s.offBits = 10; })},
        {"table beyond the end", [] {
             QByteArray b = MakeBmp(BmpLayout{});
             // The table would start at 14 + 0xFFFFFF00, far past this 1086-byte file, yet adding
             // its 1024 bytes in 32 bits wraps to 782 and would seem to fit.
             PutLE(b, 14, 0xFFFFFF00u, 4); // biSize
             return b;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Begins with a picture already held, so that a load which changes something before it
        // throws is caught.
        TBitmap bmp = Sample();
        EXPECT_THROW(bmp.LoadFromData(c.data), EInvalidGraphic);
        EXPECT_EQ(bmp.SaveToData(), Sample().SaveToData());
    }
    EXPECT_THROW(TBitmap(0, 1), EInvalidGraphic);
    // 2^28 pixels still fit in a 32-bit int, so this checks a size limit and not an overflow.
    EXPECT_THROW(TBitmap(1 << 14, 1 << 14), EInvalidGraphic);
    EXPECT_THROW(TBitmap().SaveToData(), EInvalidGraphic);
}

TEST(Bitmap, ImageKeepsTheIndices)
{
    const QImage image = Sample().ToImage();
    ASSERT_EQ(image.format(), QImage::Format_Indexed8);
    EXPECT_EQ(image.colorCount(), 256);
    EXPECT_EQ(image.pixelIndex(4, 2), 24);
    // The table entry {1, 2, 3, 0} is stored blue first, while qRgb takes red first.
    EXPECT_EQ(image.color(0), qRgb(3, 2, 1));
    EXPECT_TRUE(TBitmap().ToImage().isNull());
}

// Every corpus file either loads and saves back to the same picture, or is
// refused cleanly.
TEST(BitmapCorpus, EveryFileLoadsAndRoundTripsOrIsRefused)
{
    const QString root = SharedCorpusDir(QStringLiteral("bmp"));
    if (root.isEmpty())
        GTEST_SKIP() << "the shared BMP corpus is not beside this checkout";
    int loaded = 0;
    QDirIterator it(root, {QStringLiteral("*.bmp")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        SCOPED_TRACE(path.toStdString());
        TBitmap bmp;
        try {
            bmp.LoadFromFile(path);
        } catch (const EInvalidGraphic&) {
            // The bitmap was new before the load, so a refusal must leave it empty.
            EXPECT_TRUE(bmp.Empty());
            continue;
        }
        ++loaded;
        TBitmap back;
        back.LoadFromData(bmp.SaveToData());
        ASSERT_EQ(back.Width(), bmp.Width());
        ASSERT_EQ(back.Height(), bmp.Height());
        for (int y = 0; y < bmp.Height(); ++y)
            ASSERT_EQ(0, std::memcmp(back.ScanLine(y), bmp.ScanLine(y), std::size_t(bmp.Width()))) << y;
    }
    // Without a lower bound, a loader that refused every file would pass the loop above.
    EXPECT_GT(loaded, 5) << "the corpus' plain 8-bit pictures should load";
}
