// SPDX-License-Identifier: MIT
#include "pictures/dib.h"
#include "tests/pictures/bmp_fixture.h"
#include "tests/support/files.h"
#include "tests/support/paths.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

class DibTest : public ::testing::Test {
protected:
    QString Path(const QString& name) const { return dir_.filePath(name); }
    QString Write(const QString& name, const BmpLayout& layout)
    {
        const QString p = Path(name);
        WriteFile(p, MakeBmp(layout));
        return p;
    }

    QTemporaryDir dir_;
};

// The message of the EDIB a load raises, or nothing when it loads.
std::optional<QString> EdibMessage(TDIB& dib, const QString& path)
{
    try {
        dib.LoadFromFile(path);
    } catch (const EDIB& e) {
        return e.Message();
    }
    return std::nullopt;
}

QStringList TempBitmaps()
{
    return QDir(QDir::tempPath()).entryList({QStringLiteral("zarnok-*")}, QDir::Files);
}

} // namespace

TEST_F(DibTest, StartsEmpty)
{
    TDIB dib;
    EXPECT_EQ(dib.Bits, nullptr);
    EXPECT_TRUE(dib.FileName().isEmpty());
    EXPECT_EQ(dib.Width(), 0);
    EXPECT_EQ(dib.Height(), 0);
    EXPECT_EQ(dib.Size(), 0);
    EXPECT_EQ(dib.NumColors(), 0);
    EXPECT_EQ(dib.TransparentColor, 0);
    EXPECT_EQ(dib.FileHeader.bfType, 0);
    EXPECT_EQ(dib.InfoHeader.biClrUsed, 0u);
    EXPECT_EQ(dib.Palette[255], TRGBQuad{});
}

TEST_F(DibTest, LoadsAn8BitPictureAsTheFileHasIt)
{
    BmpLayout layout;
    layout.width = 8;
    layout.height = 3;
    const QString path = Write("a.bmp", layout);

    TDIB dib;
    dib.SetFileName(path);
    ASSERT_NE(dib.Bits, nullptr);
    EXPECT_EQ(dib.FileName(), path);
    EXPECT_EQ(dib.NumColors(), 256);
    EXPECT_EQ(dib.Width(), 8);
    EXPECT_EQ(dib.Height(), 3);
    EXPECT_EQ(dib.Size(), 24);
    // biClrUsed was 0 in the file and is filled in.
    EXPECT_EQ(dib.InfoHeader.biClrUsed, 256u);
    EXPECT_EQ(dib.FileHeader.bfType, 19778);
    // Bottom row first, as in the file, no padding between rows.
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ(dib.Bits[i], i + 1) << i;
    EXPECT_EQ(dib.Palette[7], (TRGBQuad{7, 248, 3, 0}));
    EXPECT_EQ(dib.Palette[255], (TRGBQuad{255, 0, 127, 0}));
}

TEST_F(DibTest, RefusedFilesRaiseTheirMessageAndHoldNoPixels)
{
    const QString header = QStringLiteral("Invalid value in bitmap file header.");
    const QString colours = QStringLiteral("Only 256 color DIBs supported.");
    const QString size = QStringLiteral("Invalid bitmap size.");
    struct Case {
        const char* name;
        BmpLayout layout;
        QString message;
    };
    auto with = [](auto f) {
        BmpLayout s;
        f(s);
        return s;
    };
    const Case cases[] = {
        {"not BM", with([](BmpLayout& s) { s.magic[0] = 'M'; s.magic[1] = 'B'; }), header},
        {"empty file", with([](BmpLayout& s) { s.truncateTo = 0; }), header},
        {"one byte", with([](BmpLayout& s) { s.truncateTo = 1; }), header},
        {"16 colours", with([](BmpLayout& s) { s.bitCount = 4; }), colours},
        {"24 bits", with([](BmpLayout& s) { s.bitCount = 24; }), colours},
        {"200 colours", with([](BmpLayout& s) { s.clrUsed = 200; }), colours},
        {"300 colours", with([](BmpLayout& s) { s.clrUsed = 300; }), colours},
        {"zero width", with([](BmpLayout& s) { s.width = 0; }), size},
        {"top-down", with([](BmpLayout& s) { s.height = -2; }), size},
        {"both negative", with([](BmpLayout& s) { s.width = -4; s.height = -4; }), size},
        {"width past 16 bits", with([](BmpLayout& s) { s.width = 65536 + 4; s.height = 1; }), size},
        {"32-bit product wraps small", with([](BmpLayout& s) { s.width = 65536; s.height = 65537; }), size},
        {"product wraps negative", with([](BmpLayout& s) { s.width = 0x10000; s.height = 0x8000; }), size},
        {"above the size limit", with([](BmpLayout& s) { s.width = 65535; s.height = 65535; }), size},
    };
    BmpLayout good;
    const QString goodPath = Write("good.bmp", good);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Write("bad.bmp", c.layout);
        TDIB dib;
        dib.SetFileName(goodPath);
        ASSERT_NE(dib.Bits, nullptr);
        try {
            dib.SetFileName(path);
            ADD_FAILURE() << "loaded";
        } catch (const EDIB& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
        EXPECT_EQ(dib.Bits, nullptr);
        EXPECT_TRUE(dib.FileName().isEmpty());
        // The sizes still tell of the last good picture.
        EXPECT_EQ(dib.Width(), 4);
        EXPECT_EQ(dib.Size(), 8);
    }
}

// Only the colour count decides, not the bit count.
TEST_F(DibTest, OneBitFileClaiming256ColoursIsReadAsPixels)
{
    BmpLayout layout;
    layout.bitCount = 1;
    layout.clrUsed = 256;
    TDIB dib;
    EXPECT_EQ(EdibMessage(dib, Write("a.bmp", layout)), std::nullopt);
    EXPECT_EQ(dib.Size(), 8);
}

TEST_F(DibTest, ShortFileLoadsWithTheMissingPartZero)
{
    TDIB dib;
    BmpLayout layout;
    layout.width = 8;
    layout.height = 4;
    layout.truncateTo = 1078 + 5;
    ASSERT_EQ(EdibMessage(dib, Write("pixels.bmp", layout)), std::nullopt);
    ASSERT_EQ(dib.Size(), 32);
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(dib.Bits[i], i < 5 ? i + 1 : 0) << i;

    // Cut inside the colour table: the rest of the table and every pixel
    // read as zero, not as what the previous picture left.
    layout.truncateTo = 54 + 4 * 10 + 2;
    ASSERT_EQ(EdibMessage(dib, Write("palette.bmp", layout)), std::nullopt);
    EXPECT_EQ(dib.Palette[9], (TRGBQuad{9, 246, 4, 0}));
    EXPECT_EQ(dib.Palette[10], (TRGBQuad{10, 245, 0, 0}));
    EXPECT_EQ(dib.Palette[11], TRGBQuad{});
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(dib.Bits[i], 0) << i;

    // Cut inside the information header: the missing fields are zero, so the
    // colour count is 2^0 = 1 and the file is refused, not read with stale
    // fields.
    layout.truncateTo = 20;
    EXPECT_EQ(EdibMessage(dib, Write("info.bmp", layout)), QStringLiteral("Only 256 color DIBs supported."));
}

TEST_F(DibTest, FileThatCannotBeOpenedRaisesTheFileError)
{
    TDIB dib;
    const QString missing = Path("missing.bmp");
    try {
        dib.SetFileName(missing);
        FAIL() << "opened";
    } catch (const EFileError& e) {
        EXPECT_TRUE(e.Message().contains(missing)) << e.Message().toStdString();
    }
    EXPECT_TRUE(dib.FileName().isEmpty());
    EXPECT_THROW(dib.SetFileName(dir_.path()), EFileError) << "a folder is no file";

    // An empty name on a loaded component is a real attempt to open "".
    dib.SetFileName(Write("a.bmp", BmpLayout{}));
    EXPECT_THROW(dib.SetFileName(QString()), EFileError);
    EXPECT_EQ(dib.Bits, nullptr);
    EXPECT_TRUE(dib.FileName().isEmpty());
}

TEST_F(DibTest, SameNameReadsOnceUntilLoadFromBitmapClearsIt)
{
    BmpLayout first;
    const QString path = Write("a.bmp", first);
    TDIB dib;
    dib.SetFileName(path);
    ASSERT_EQ(dib.Bits[0], 1);

    BmpLayout second;
    second.pixels = QByteArray(8, char(42));
    WriteFile(path, MakeBmp(second));
    dib.SetFileName(path);
    EXPECT_EQ(dib.Bits[0], 1) << "the same name must not read the file again";

    TBitmap bitmap(4, 1);
    dib.LoadFromBitmap(bitmap);
    EXPECT_TRUE(dib.FileName().isEmpty());
    dib.SetFileName(path);
    EXPECT_EQ(dib.Bits[0], 42);
}

TEST_F(DibTest, LongNamesAreKeptTo79Characters)
{
    QString name = QString(120 - dir_.path().size(), u'n') + QStringLiteral(".bmp");
    const QString path = Write(name, BmpLayout{});
    TDIB dib;
    dib.SetFileName(path);
    EXPECT_NE(dib.Bits, nullptr);
    EXPECT_EQ(dib.FileName(), path.left(79));
}

TEST_F(DibTest, SizesIgnoreAssignmentTransparentColorTakesIt)
{
    TDIB dib;
    dib.SetFileName(Write("a.bmp", BmpLayout{}));
    for (const char* prop : {"Width", "Height", "Size", "NumColors"}) {
        SCOPED_TRACE(prop);
        const QVariant before = dib.property(prop);
        EXPECT_TRUE(dib.setProperty(prop, 123));
        EXPECT_EQ(dib.property(prop), before);
    }
    dib.SetWidth(123);
    dib.SetSize(123);
    EXPECT_EQ(dib.Width(), 4);
    EXPECT_EQ(dib.Size(), 8);
    EXPECT_TRUE(dib.setProperty("TransparentColor", 7));
    EXPECT_EQ(dib.TransparentColor, 7);
    // Loading leaves it alone.
    dib.LoadFromFile(Path("a.bmp"));
    EXPECT_EQ(dib.TransparentColor, 7);
}

TEST_F(DibTest, FreeBitsDropsPixelsAndNameKeepsSizes)
{
    TDIB dib;
    dib.SetFileName(Write("a.bmp", BmpLayout{}));
    dib.FreeBits();
    EXPECT_EQ(dib.Bits, nullptr);
    EXPECT_TRUE(dib.FileName().isEmpty());
    EXPECT_EQ(dib.Width(), 4);
    EXPECT_EQ(dib.Height(), 2);
    EXPECT_EQ(dib.Size(), 8);
    EXPECT_EQ(dib.NumColors(), 256);
    dib.FreeBits();
}

TEST_F(DibTest, LoadFromBitmapLeavesNoFileAndNoName)
{
    TBitmap bitmap(8, 2);
    for (int x = 0; x < 8; ++x) {
        bitmap.ScanLine(0)[x] = Byte(10 + x); // top row
        bitmap.ScanLine(1)[x] = Byte(20 + x);
    }
    bitmap.Colors()[5] = TRGBQuad{1, 2, 3, 0};
    // No usable temporary folder: a picture held in memory loads all the
    // same, and nothing is written anywhere.
    QTemporaryDir own;
    ASSERT_TRUE(own.isValid());
    const ScopedEnv tmp("TMPDIR", QFile::encodeName(own.filePath(QStringLiteral("missing"))));
    const QStringList before = TempBitmaps();
    EXPECT_TRUE(before.isEmpty());

    TDIB dib;
    dib.LoadFromBitmap(bitmap);
    ASSERT_NE(dib.Bits, nullptr);
    EXPECT_TRUE(dib.FileName().isEmpty());
    EXPECT_EQ(dib.Width(), 8);
    EXPECT_EQ(dib.Height(), 2);
    EXPECT_EQ(dib.Bits[0], 20) << "bottom row first";
    EXPECT_EQ(dib.Bits[8], 10);
    EXPECT_EQ(dib.Palette[5], (TRGBQuad{1, 2, 3, 0}));
    EXPECT_EQ(TempBitmaps(), before);
    EXPECT_FALSE(QFile::exists(QStringLiteral("~~~~TEMP.BMP")));
    EXPECT_TRUE(QDir(own.path()).isEmpty());

    // A picture the component refuses: no pixels, and the file is gone too.
    TBitmap wide(70000, 1);
    EXPECT_THROW(dib.LoadFromBitmap(wide), EDIB);
    EXPECT_EQ(dib.Bits, nullptr);
    EXPECT_EQ(TempBitmaps(), before);
    // An empty bitmap has nothing to save.
    EXPECT_THROW(dib.LoadFromBitmap(TBitmap()), EInvalidGraphic);
    EXPECT_EQ(TempBitmaps(), before);
}

// Every file of the shared corpus either loads as the reading rules say or is
// refused with EDIB or the file error; run under the sanitizers this also
// shows that nothing is read or written outside the pixel block.
TEST(DibCorpus, EveryFileLoadsByTheRulesOrIsRefused)
{
    const QString root = SharedCorpusDir(QStringLiteral("bmp"));
    if (root.isEmpty())
        GTEST_SKIP() << "the shared BMP corpus is not beside this checkout";
    int files = 0, loaded = 0;
    for (const char* sub : {"b", "g", "q", "x"}) {
        QDirIterator it(root + '/' + sub, QDir::Files);
        while (it.hasNext()) {
            const QString path = it.next();
            SCOPED_TRACE(path.toStdString());
            ++files;
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const QByteArray bytes = f.readAll();
            TDIB dib;
            try {
                dib.LoadFromFile(path);
            } catch (const EDIB&) {
                EXPECT_EQ(dib.Bits, nullptr);
                continue;
            } catch (const EFileError&) {
                EXPECT_EQ(dib.Bits, nullptr);
                continue;
            }
            ++loaded;
            ASSERT_NE(dib.Bits, nullptr);
            EXPECT_EQ(dib.NumColors(), 256);
            EXPECT_EQ(dib.InfoHeader.biClrUsed, 256u);
            ASSERT_GT(dib.Size(), 0);
            EXPECT_EQ(Longint(dib.Width()) * dib.Height(), dib.Size());
            // The block is the file's bytes from 1078 on, zero past its end.
            for (Longint i = 0; i < dib.Size(); ++i) {
                const Byte expected = 1078 + i < bytes.size() ? Byte(bytes[1078 + i]) : Byte(0);
                if (dib.Bits[i] != expected) {
                    ADD_FAILURE() << "pixel " << i;
                    break;
                }
            }
        }
    }
    EXPECT_GT(files, 50);
    EXPECT_GT(loaded, 0) << "the corpus' plain 8-bit pictures should load";
}

// Every header byte set to each of a few telling values, and the file cut at
// every length through its headers: each variant loads with sizes that
// describe the block, or is refused. Under the sanitizers this shows that no
// header value leads a load outside its buffers.
TEST_F(DibTest, DamagedHeadersLoadConsistentlyOrAreRefused)
{
    BmpLayout layout;
    layout.width = 8;
    layout.height = 4;
    const QByteArray good = MakeBmp(layout);
    QList<QByteArray> variants;
    for (int at = 0; at < 54; ++at)
        for (char v : {'\x00', '\x01', '\x7F', '\x80', '\xFF'}) {
            QByteArray b = good;
            b[at] = v;
            variants.append(b);
        }
    for (int n = 0; n <= good.size(); n += (n < 60 ? 1 : 37))
        variants.append(good.left(n));

    const QString path = Path("variant.bmp");
    for (qsizetype k = 0; k < variants.size(); ++k) {
        SCOPED_TRACE(k);
        WriteFile(path, variants[k]);
        TDIB dib;
        try {
            dib.LoadFromFile(path);
            ASSERT_NE(dib.Bits, nullptr);
            EXPECT_EQ(Longint(dib.Width()) * dib.Height(), dib.Size());
            EXPECT_GT(dib.Size(), 0);
            // Touch the whole block: it must all be ours.
            unsigned sum = 0;
            for (Longint i = 0; i < dib.Size(); ++i)
                sum += dib.Bits[i];
            (void)sum;
        } catch (const EDIB&) {
            EXPECT_EQ(dib.Bits, nullptr);
        }
        TBitmap bmp;
        try {
            bmp.LoadFromData(variants[k]);
            EXPECT_FALSE(bmp.Empty());
            TBitmap back;
            back.LoadFromData(bmp.SaveToData());
            EXPECT_EQ(back.Width(), bmp.Width());
        } catch (const EInvalidGraphic&) {
            EXPECT_TRUE(bmp.Empty());
        }
    }
}
