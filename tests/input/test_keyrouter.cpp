// SPDX-License-Identifier: MIT
// The key router: consumers in their stated order, the first that takes an
// event ends its way, the key table under all of them, and the window
// system's clock told from the events' stamps.
#include "input/keyrouter.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using TStage = TKeyRouter::TStage;

// Records what it was handed; takes the keys it is told to.
class Target : public QObject {
public:
    std::string seen;

protected:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) {
            seen += "w";
            return true;
        }
        return QObject::event(e);
    }
};

void Send(QObject* to, QEvent::Type type, Qt::Key key, ulong at = 0)
{
    QKeyEvent event(type, key, Qt::NoModifier);
    event.setTimestamp(at);
    QCoreApplication::sendEvent(to, &event);
}

class KeyRouter : public ::testing::Test {
protected:
    void SetUp() override { ClearKeyState(); }
    void TearDown() override
    {
        TKeyRouter::SetClock(nullptr);
        ClearKeyState();
    }
    TKeyRouter& router = TKeyRouter::Instance();
};

qint64 gNow = 0;
qint64 FakeClock() { return gNow; }

} // namespace

TEST_F(KeyRouter, ConsumersSeeAKeyInTheirOrderUntilOneTakesIt)
{
    Target target;
    std::string order;
    auto owner = std::make_unique<QObject>();
    // Added out of order: the stage decides, not the moment of adding.
    const struct {
        TStage stage;
        char name;
        Qt::Key takes;
    } consumers[] = {
        {TStage::ReservedKeys, 'r', Qt::Key_M},
        {TStage::BoxGuard, 'g', Qt::Key_Escape},
        {TStage::PauseReadiness, 'p', Qt::Key_X},
        {TStage::Attract, 'a', Qt::Key_Space},
    };
    for (const auto& c : consumers)
        router.Add(c.stage, owner.get(), [&order, c](QObject*, QEvent* e) {
            order += c.name;
            return e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == c.takes;
        });

    const struct {
        Qt::Key key;
        std::string order; // who saw the press, "w" when the target did
        bool down;         // in the key table afterwards
    } cases[] = {
        {Qt::Key_Escape, "g", false}, {Qt::Key_Space, "ga", false}, {Qt::Key_X, "gap", false},
        {Qt::Key_M, "gapr", false},   {Qt::Key_A, "gaprw", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.order);
        order.clear();
        target.seen.clear();
        Send(&target, QEvent::KeyPress, c.key);
        EXPECT_EQ(order + target.seen, c.order);
        EXPECT_EQ(router.Table().IsDown(VirtualKeyFromQt(c.key)), c.down);
    }

    // A release goes up in the table even when a consumer takes it.
    router.Add(TStage::BoxGuard, owner.get(), [](QObject*, QEvent* e) { return e->type() == QEvent::KeyRelease; });
    Send(&target, QEvent::KeyRelease, Qt::Key_A);
    EXPECT_FALSE(router.Table().IsDown(VirtualKeyFromQt(Qt::Key_A)));

    // The consumers go with their owner.
    owner.reset();
    order.clear();
    target.seen.clear();
    Send(&target, QEvent::KeyPress, Qt::Key_Escape);
    EXPECT_EQ(order + target.seen, "w");
    EXPECT_TRUE(router.Table().IsDown(VirtualKeyFromQt(Qt::Key_Escape)));
}

TEST_F(KeyRouter, TellsTheWindowSystemsClockFromTheStamps)
{
    TKeyRouter::SetClock(&FakeClock);
    QObject target;
    gNow = 1000;
    // Nothing stamped yet: the clocks are taken as one.
    EXPECT_EQ(TKeyRouter::ToEventTime(TKeyRouter::HandledNow()), 1000);
    // Handled 30 ms late, then 5 ms late: the least delay gives the clock.
    Send(&target, QEvent::KeyPress, Qt::Key_A, 500'000 - 30);
    EXPECT_EQ(TKeyRouter::ToEventTime(1000), 500'000 - 30);
    Send(&target, QEvent::KeyRelease, Qt::Key_A, 500'000 - 5);
    EXPECT_EQ(TKeyRouter::ToEventTime(1000), 500'000 - 5);
    gNow = 3000; // a stall: this one waited two seconds
    Send(&target, QEvent::KeyPress, Qt::Key_A, 500'100);
    EXPECT_EQ(TKeyRouter::ToEventTime(gNow), 500'000 - 5 + 2000);
    QKeyEvent unstamped(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier);
    EXPECT_EQ(TKeyRouter::EventTime(&unstamped), TKeyRouter::ToEventTime(gNow));
}
