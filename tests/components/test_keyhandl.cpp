// SPDX-License-Identifier: MIT
#include "components/keyhandl.h"
#include "input/keyrouter.h"
#include "platform/keystate.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// X11 scan codes of the keys the tests press with a physical identity.
constexpr quint32 ScanLeftShift = 50;
constexpr quint32 ScanRightShift = 62;
constexpr quint32 ScanDigit1 = 10;

// A shown, active window with a focused child that ignores keys, so that
// every key event also travels on to the parent and the filter sees it more
// than once, as it does in the program.
class KeyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window_ = std::make_unique<QWidget>();
        window_->resize(100, 100);
        child_ = new QWidget(window_.get());
        child_->setFocusPolicy(Qt::StrongFocus);
        window_->show();
        window_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
        child_->setFocus();
        TKeyRouter::Instance();
        ClearKeyState();
    }

    void Send(QEvent::Type type, int key, quint32 scanCode, bool autoRepeat = false,
              Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QKeyEvent event(type, key, mods, scanCode, 0, 0, QString(), autoRepeat);
        QApplication::sendEvent(child_, &event);
    }

    TKeyboardHandler keyboard_;
    std::unique_ptr<QWidget> window_;
    QWidget* child_ = nullptr;
};

} // namespace

TEST_F(KeyTest, EachKeyReadsDownWhileHeldUnderItsVirtualKey)
{
    const struct {
        Qt::Key key;
        Word code;
    } cases[] = {
        {Qt::Key_A, 0x41}, {Qt::Key_Z, 0x5A}, {Qt::Key_S, 0x53}, {Qt::Key_X, 0x58},
        {Qt::Key_K, 0x4B}, {Qt::Key_L, 0x4C}, {Qt::Key_Escape, 0x1B}, {Qt::Key_F1, 0x70},
        {Qt::Key_F12, 0x7B}, {Qt::Key_Space, 0x20}, {Qt::Key_Shift, 0x10}, {Qt::Key_Control, 0x11},
        {Qt::Key_0, 0x30}, {Qt::Key_9, 0x39}, {Qt::Key_Return, 0x0D}, {Qt::Key_Left, 0x25},
        {Qt::Key_Minus, 0xBD},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_FALSE(keyboard_.IsKeyDown(c.code));
        QTest::keyPress(child_, c.key);
        EXPECT_TRUE(keyboard_.IsKeyDown(c.code));
        EXPECT_EQ(GetAsyncKeyState(c.code), 0x8000);
        EXPECT_FALSE(keyboard_.IsKeyDown(Word(c.code + 1)));
        QTest::keyRelease(child_, c.key);
        EXPECT_FALSE(keyboard_.IsKeyDown(c.code));
    }
    // A tap between two questions is not seen.
    QTest::keyClick(child_, Qt::Key_X);
    EXPECT_FALSE(keyboard_.IsKeyDown(0x58));
    EXPECT_FALSE(keyboard_.IsKeyDown(0));
    EXPECT_FALSE(keyboard_.IsKeyDown(0xFFFF));
}

TEST_F(KeyTest, CharactersNameOnlyLettersOfEitherCaseAndSpace)
{
    QTest::keyPress(child_, Qt::Key_A);
    EXPECT_TRUE(keyboard_.IsCharDown('a'));
    EXPECT_TRUE(keyboard_.IsCharDown('A'));
    EXPECT_FALSE(keyboard_.IsCharDown('b'));
    QTest::keyRelease(child_, Qt::Key_A);
    EXPECT_FALSE(keyboard_.IsCharDown('a'));

    // Shift plays no part in the answer.
    QTest::keyPress(child_, Qt::Key_Z, Qt::ShiftModifier);
    EXPECT_TRUE(keyboard_.IsCharDown('z'));
    EXPECT_TRUE(keyboard_.IsCharDown('Z'));
    QTest::keyRelease(child_, Qt::Key_Z, Qt::ShiftModifier);

    QTest::keyPress(child_, Qt::Key_Space);
    EXPECT_TRUE(keyboard_.IsCharDown(' '));
    QTest::keyRelease(child_, Qt::Key_Space);

    // Digits and signs are held (their keys read down) but name no key.
    QTest::keyPress(child_, Qt::Key_1);
    QTest::keyPress(child_, Qt::Key_Minus);
    ASSERT_TRUE(keyboard_.IsKeyDown(0x31));
    ASSERT_TRUE(keyboard_.IsKeyDown(0xBD));
    for (int c = 0; c < 256; ++c)
        EXPECT_FALSE(keyboard_.IsCharDown(char(c))) << c;
}

TEST_F(KeyTest, AutoRepeatKeepsAHeldKeyDown)
{
    QTest::keyPress(child_, Qt::Key_Z);
    for (int i = 0; i < 3; ++i) {
        Send(QEvent::KeyRelease, Qt::Key_Z, 0, true);
        EXPECT_TRUE(keyboard_.IsCharDown('z')) << i;
        Send(QEvent::KeyPress, Qt::Key_Z, 0, true);
        EXPECT_TRUE(keyboard_.IsCharDown('z')) << i;
    }
    QTest::keyRelease(child_, Qt::Key_Z);
    EXPECT_FALSE(keyboard_.IsCharDown('z'));
}

TEST_F(KeyTest, BothShiftsAreShiftAndEachIsLetGoOnItsOwn)
{
    Send(QEvent::KeyPress, Qt::Key_Shift, ScanLeftShift);
    Send(QEvent::KeyPress, Qt::Key_Shift, ScanRightShift);
    Send(QEvent::KeyRelease, Qt::Key_Shift, ScanLeftShift);
    EXPECT_TRUE(keyboard_.IsKeyDown(0x10)) << "the right Shift is still held";
    Send(QEvent::KeyPress, Qt::Key_Shift, ScanLeftShift);
    Send(QEvent::KeyRelease, Qt::Key_Shift, ScanRightShift);
    EXPECT_TRUE(keyboard_.IsKeyDown(0x10)) << "the left Shift is held again";
    Send(QEvent::KeyRelease, Qt::Key_Shift, ScanLeftShift);
    EXPECT_FALSE(keyboard_.IsKeyDown(0x10));
}

TEST_F(KeyTest, AKeyIsLetGoWhateverItTypesAtTheTime)
{
    // Shift, 1 (typing "!"), Shift up, 1 up (now typing "1").
    Send(QEvent::KeyPress, Qt::Key_Shift, ScanLeftShift);
    Send(QEvent::KeyPress, Qt::Key_Exclam, ScanDigit1, false, Qt::ShiftModifier);
    EXPECT_TRUE(keyboard_.IsKeyDown(0x31));
    Send(QEvent::KeyRelease, Qt::Key_Shift, ScanLeftShift);
    Send(QEvent::KeyRelease, Qt::Key_1, ScanDigit1);
    EXPECT_FALSE(keyboard_.IsKeyDown(0x31));
    EXPECT_FALSE(keyboard_.IsKeyDown(0x10));

    // The other way round: 1 first, then Shift, then 1 up as "!".
    Send(QEvent::KeyPress, Qt::Key_1, ScanDigit1);
    Send(QEvent::KeyPress, Qt::Key_Shift, ScanLeftShift);
    Send(QEvent::KeyRelease, Qt::Key_Exclam, ScanDigit1, false, Qt::ShiftModifier);
    EXPECT_FALSE(keyboard_.IsKeyDown(0x31));
    EXPECT_TRUE(keyboard_.IsKeyDown(0x10));

    // Events without a scan code fall back to the key, then to its code.
    QTest::keyPress(child_, Qt::Key_Exclam);
    QTest::keyRelease(child_, Qt::Key_1);
    EXPECT_FALSE(keyboard_.IsKeyDown(0x31));
}

TEST_F(KeyTest, LosingTheKeyboardLetsGoOfEveryKey)
{
    QTest::keyPress(child_, Qt::Key_A);
    QTest::keyPress(child_, Qt::Key_Control);
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_FALSE(keyboard_.IsCharDown('a'));
    EXPECT_FALSE(keyboard_.IsKeyDown(0x11));
    // The releases arrive at a window of ours after all: nothing goes wrong.
    QTest::keyRelease(&other, Qt::Key_A);
    QTest::keyRelease(&other, Qt::Key_Control);
    EXPECT_FALSE(keyboard_.IsCharDown('a'));

    // Keys pressed in any of our windows count.
    QTest::keyPress(&other, Qt::Key_K);
    EXPECT_TRUE(keyboard_.IsCharDown('k'));
    // A key held when the keyboard went elsewhere comes back with its next
    // auto-repeat.
    ClearKeyState();
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_K, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(&other, &repeat);
    EXPECT_TRUE(keyboard_.IsCharDown('k'));
}

TEST_F(KeyTest, AModalBoxTakesTheKeyboard)
{
    QTest::keyPress(child_, Qt::Key_Escape);
    ASSERT_TRUE(keyboard_.IsKeyDown(0x1B));
    bool downWhileBoxShown = true;
    bool answered = false;
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            downWhileBoxShown = keyboard_.IsKeyDown(0x1B);
            answered = true;
            poll.stop();
            static_cast<QDialog*>(box)->accept();
        }
    });
    poll.start();
    QMessageBox::information(window_.get(), QStringLiteral("Zarnok"), QStringLiteral("Wave 2"));
    EXPECT_TRUE(answered);
    EXPECT_FALSE(downWhileBoxShown);
    EXPECT_FALSE(keyboard_.IsKeyDown(0x1B));
}
