// SPDX-License-Identifier: MIT
#include "game/headless.h"


#include <QFile>

#include <stdexcept>

// Folder is joined to the file names as it stands, so it must end in a slash, as ":/" does. Only
// the outlines are read here; the pictures stay paths until a THeadlessGame loads them.
THeadlessAssets AssetsIn(const QString& Folder)
{
    QFile file(Folder + QStringLiteral("points.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw std::runtime_error("cannot read the rock outlines in " + Folder.toStdString());
    return {QString::fromLatin1(file.readAll()).split(u'\n', Qt::SkipEmptyParts), Folder + QStringLiteral("ovalith.bmp"),
            Folder + QStringLiteral("brasko.bmp"), Folder + QStringLiteral("hallow.bmp")};
}

THeadlessGame::THeadlessGame(const THeadlessAssets& Assets)
{
    outlines_.SetStrings(Assets.Outlines);
    ovalith_.LoadFromFile(Assets.Ovalith);
    brasko_.LoadFromFile(Assets.Brasko);
    hallow_.LoadFromFile(Assets.Hallow);
    Game.Field.SetLookupTable(&table_);
}

THeadlessGame::~THeadlessGame()
{
    // Detached first, so that nothing the teardown sets off can reach a listener.
    Game.SetEvents(nullptr);
    // Clearing the list frees the ships, so the game's pointers to them go first.
    Game.Ship1 = Game.Ship2 = nullptr;
    Game.Field.SpriteList.Clear();
}

void THeadlessGame::Begin(std::uint32_t Seed)
{
    Game.NewGame(Seed);
}

std::uint64_t THeadlessGame::Play(std::uint32_t Seed, std::span<const TFrameKeys> Keys)
{
    Begin(Seed);
    for (TFrameKeys keys : Keys)
        Frame(keys);
    // With PlayOn set, Keys may run on into a later game, and the checksum is then of that one.
    return Game.Checksum();
}

TPlayback::TState THeadlessGame::PlayBack(TPlayback& Playback)
{
    Playback.Begin(Game);
    while (Playback.State() == TPlayback::TState::Playing) {
        Frame(Playback.NextKeys());
        Playback.AfterFrame(Game);
    }
    return Playback.State();
}

// Runs inside Frame, so a game begun here is already in play when that Frame returns.
void THeadlessGame::GameEnded(Longint, Longint)
{
    ++GamesEnded;
    if (PlayOn)
        Game.NewGame();
}
