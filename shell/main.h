// SPDX-License-Identifier: MIT
// TfrmMain: the game's main window, the host of one game. It holds the
// playfield (board), the score panels, the components the game objects need
// (pictures, sine tables, rock outlines, keyboard state, the frame timer) and
// the game itself (Game, the rules and their state). Each tick it reads the
// players' keys and hands them to the game after the board's frame; it shows
// the boxes, the title and the panels the game asks for.
//
// Ownership: the window owns its components (QObject children) and the game.
// The board's sprite list owns every sprite on the board, including Ship1
// and Ship2, which the game only refers to. The game's fields are reachable
// here under their own names (Wave, PlayerScore, ...): they are references
// into Game.
#pragma once

#include "game/collide.h"
#include "game/gamehost.h"
#include "game/playback.h"
#include "game/pilotrun.h"
#include "game/seats.h"
#include "game/rules.h"
#include "game/runahead.h"
#include "game/world.h"
#include "input/keybindings.h"
#include "platform/messagepump.h"
#include "platform/types.h"
#include "shell/framehold.h"
#include "shell/onlinedialog.h"
#include "shell/pause.h"
#include "shell/viewmode.h"

#include <QElapsedTimer>
#include <QFont>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QCloseEvent;
class QLabel;
class QTimer;
class TChronomer;
class TDIB;
class TKeyboardHandler;
class TLookupTable;
class TPadHost;
class TShip;
class TShmPresenter;
class TSprite;
class TStringHolder;
class TWinGPaintBox;
class TfrmPalette;
class TfrmScores;

namespace Ui {
class TfrmMain;
}

// Whichever window shows it, the gallery marks the lines whose records
// verified and plays a line's record (R, a double click) in a process of the
// program ProgramPath gives at that moment (empty: the record is only looked
// for). The gallery refers to nothing else.
void HookGalleryRecords(TfrmScores& Gallery, std::function<QString()> ProgramPath);

class TfrmMain : public QWidget, private TGameHost {
    Q_OBJECT
public:
    explicit TfrmMain(QWidget* parent = nullptr);
    ~TfrmMain() override;

    // Components, as designed.
    TWinGPaintBox* board = nullptr;
    TDIB* dibOvalith = nullptr;
    TDIB* dibBrasko = nullptr;
    TDIB* dibUs = nullptr;
    TLookupTable* LookupTable1 = nullptr;
    TStringHolder* strPoints = nullptr;
    TKeyboardHandler* keyboard = nullptr;
    TChronomer* Timer1 = nullptr;
    // The game pads, read beside the keyboard in every frame.
    TPadHost* Pads = nullptr;

private:
    std::unique_ptr<Ui::TfrmMain> ui;
    // What the game objects see of this window.
    std::unique_ptr<TGameWorld> world_;

public:
    // The rules and the state of the game played here.
    TGame Game;

    // The other two windows: the pictures (read at the first display) and
    // the gallery (at the end of every game). Handed over by the start-up;
    // both outlive this window.
    void SetWindows(TfrmPalette* APalette, TfrmScores* AScores)
    {
        Palette = APalette;
        Scores = AScores;
        HookGalleryRecords();
    }
    TfrmPalette* Palette = nullptr;
    TfrmScores* Scores = nullptr;

    // The window's own state.
    bool InTick = false;
    Integer ResizeCount = 0;
    // The game's state, under the names the window has always given it.
    std::vector<std::unique_ptr<TSprite>>& NewSprites = Game.NewSprites;
    Integer& Wave = Game.Wave;
    Longint (&PlayerScore)[3] = Game.PlayerScore;
    Integer (&ShipsLeft)[3] = Game.ShipsLeft;
    TShip*& Ship1 = Game.Ship1;
    TShip*& Ship2 = Game.Ship2;
    TCollisionGrid& CollisionGrid = Game.CollisionGrid;

    // Event handlers, as designed.
    void FormCreate();
    void FormShow();
    void FormResize();
    void FormDestroy();
    void ftTimer(QObject* Sender);
    // The window's part as a frame's rules begin (the board's
    // OnWinGPostPaint): the record's date at a game's first frame.
    void boardWinGPostPaint(TWinGPaintBox* Sender);

    // --- between frames
    // The loop runs between a frame's sprites. Whatever it delivers there
    // that changes the game or this window (a pause, a close, the F-keys'
    // boxes, the end of a record) waits until the frame's rules have run, so
    // that every frame that moved the sprites is played and recorded whole.
    // Runs Action at once outside a frame and while the rules' own boxes are
    // up (the rules are then under way already).
    void AfterFrame(std::function<void()> Action);
    // Inside a frame, before its rules: what AfterFrame puts off.
    bool BeforeRules() const { return frameDepth_ > 0 && !inRules_; }
    // The loop between a frame's sprites: this window's frames, and no other
    // game's, let it in. Its slice can be set.
    TMessagePump& FramePump() { return framePump_; }

    void UpdatePanels();

    // Plays a record instead of a game: from the first display on, the keys
    // come from the record, at normal speed, faster (keys 2 and 4, 1 for
    // normal), paused (Space) or a frame at a time (full stop, while
    // paused). The window tells how it ended and closes: at the record's end,
    // or at the first checksum the game does not reproduce.
    void StartReplay(TGameRecord Record);
    // The program itself, to play a gallery line's record in a window of its
    // own and to check each new record in the background (--verify); empty
    // (in tests): neither is done.
    QString ProgramPath;
    bool Replaying() const { return playback_ != nullptr; }
    const TPlayback* Playback() const { return playback_.get(); }

    // --- online play (onlineplay.cpp)
    // F3 and the context menu: the "Play online" dialog, then a game with
    // the other machine; the local game in play, if any, ends first. At
    // start (--host, --join) the dialog opens at the first display instead
    // of a local game.
    void ShowOnlineDialog();
    void RequestOnlineAtStart(const TOnlineRequest& Request);
    bool PlayingOnline() const { return online_ != nullptr; }

    // After a termination signal, once the loops are left: the game in play
    // (here or online) ends as closing the window ends it, both scores
    // offered to the gallery under the names the players gave last, its
    // record kept, with nothing asked. The caller saves the gallery.
    void KeepGameAfterSignal();

    // --- who flies each ship (mainseats.cpp)
    // The seats of the games begun here, as the players chose them last
    // (kept in our settings; two players by default).
    TSeats Seats{};
    // F4 and the context menu: the "New game" dialog; Start begins a game
    // with its seats (the game in play ends as closing the window ends it).
    // Over the wave's "Get Ready" box and "Play Again?" too, which Start
    // answers.
    void ShowNewGameDialog();

    // The gallery, at any time (F2, or the window's context menu): modal,
    // with the game's frames held while it is open.
    void ShowGallery();

    // --- what players expect of a desktop game (mainview.cpp)
    // The players' keys in use: read every frame, shown in the legends.
    TKeyBindings Bindings;
    // How the board fills the window.
    TViewMode View = TViewMode::Stretch;
    // F1: the Controls dialog, the frames stopped while it is open.
    void ShowControlsDialog();
    void UpdateLegends();
    void SetView(TViewMode Mode);
    // The board shown a frame ahead (game/runahead.h), as the players chose
    // (kept in our settings, on unless turned off); it is played only where
    // RunAheadNow says.
    bool RunAheadWanted = true;
    void SetRunAhead(bool On);
    // The choice on, a game played here or a record at normal speed (online
    // the rollback has its own frames), and frames cheap enough so far.
    bool RunAheadNow() const;
    // F11 and Alt+Enter.
    void ToggleFullScreen();
    // Keeps the window's size (as it is when not full screen or maximised)
    // for the next run, which opens at it.
    void KeepWindowSize() const;

    // --- the pause (mainpause.cpp)
    // P and the Pause key pause and resume; the game also pauses on its own
    // when the program goes to the background or is minimised. While paused
    // no frame runs and the frame timer is off, so nothing piles up.
    void PauseGame();
    // Over at once (P again, or the count has run out).
    void ResumeGame();
    bool GamePaused() const { return pause_.Paused(); }
    const TPause& PauseState() const { return pause_; }
    // What the board says while paused, one line each.
    QStringList PauseLines() const;
    // Runs the count and looks for fresh presses of the fire buttons of
    // players on pads (the keyboard's come as key events); the pause's own
    // timer calls it when the count's number changes, a test may too.
    void PausePoll(int ElapsedMs);
    // A key went down on the keyboard while paused: true when it said ready.
    bool PauseKeyPressed(int VirtualKey);
    // Told when a pause begins (true) and ends (false).
    std::function<void(bool Paused)> OnPauseChanged;

protected:
    // Mid-game, asks first whether to end the game; see main.cpp.
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The rules, as the game has them.
    void NewGame() { Game.NewGame(); }
    void NewWave() { Game.NewWave(); }
    void LaunchSaucer() { Game.LaunchSaucer(); }
    void EndOfGame() { Game.EndOfGame(); }

    // The players' keys of this frame, as the keyboard has them: the one
    // place the rules' input comes from.
    TFrameKeys ReadKeyboard() const;

    // What the game asks of its window.
    void AnnounceWave(Integer AWave) override;
    void WaveReady(Integer AWave) override;
    void PanelsChanged() override { UpdatePanels(); }
    // The loop between a frame's sprites, and the window told the rules begin.
    bool BetweenSprites() override;
    void SpritesMoved() override;
    // The keys of the frame about to run: the players', the record's or
    // those the rollback hands in.
    TFrameKeys FrameKeys();
    void GameEnded(Longint Score1, Longint Score2) override;
    // Writes the record of the game that has just ended and links it to the
    // gallery lines the players' scores made (empty: no place).
    void KeepRecord(const QString (&Lines)[2], const QString (&Names)[2]);

    // The frame's keys for the game's seats: the computer's from its pilots.
    TFrameKeys SeatKeys(TFrameKeys Players);
    void AddNewGameCommand();
    // The panels of ships the players don't fly: the computer's name, or
    // "Nobody", and legends greyed out.
    void ShowSeats();
    // The end of a game: each played seat's score to the gallery (a
    // player's under the name asked for, the computer's under its own).
    void OfferScores(Longint Score1, Longint Score2, QString (&Lines)[2], QString (&Names)[2]);
    // After the wave's box: a game the "New game" dialog chose over it.
    void BeginChosenGame();
    TSeatPilots seatPilots_;
    // The box up where F4 may choose the next game, and whether it did.
    enum class TNewGameBox { None, Wave, PlayAgain };
    TNewGameBox newGameBox_ = TNewGameBox::None;
    bool newGameChosen_ = false;

    // On X11 the board's frames go to the screen through our own shared
    // memory where nothing covers them (mainview.cpp); null where Qt paints
    // every frame.
    std::unique_ptr<TShmPresenter> presenter_;
    void StartPresenter();

    // The room the board has: the window less the margins and the panel.
    QRect BoardArea() const;
    void LayOutBoard();

    // The panel grows with the window, its text and ship outlines too: each
    // of its widgets as designed, and the scale it is shown at.
    struct TDesignedWidget {
        QPointer<QWidget> Widget;
        QRect Geometry;
        QFont Font;
    };
    std::vector<TDesignedWidget> panelDesign_;
    QSize designedSize_;
    int designedPanelWidth_ = 0;
    double panelScale_ = 1;
    void RecordPanelDesign();
    void ScalePanel(double Scale);
    // The remembered size, or the default for this screen.
    QSize InitialSize() const;

    bool shown_ = false;

    // One frame of the board with the actions it put off run after it.
    void RunFrame(bool Present = true);
    void RunPutOff();
    TMessagePump framePump_;
    TRunAhead runAhead_{Game};
    TRunAheadBudget runAheadBudget_;
    // The picture a frame ahead, timed with the frame's own work: run-ahead
    // goes off once its frames are too dear.
    void PresentAhead(std::int64_t StepNs);
    int frameDepth_ = 0;
    bool inRules_ = false;
    std::vector<std::function<void()>> putOff_;
    // Set while a game ends because the window is being closed: the scores
    // are offered, and nothing else of the end of a game is shown.
    bool closingGame_ = false;
    void EndGameUnasked();

    void AddGalleryEntry();
    // Controls, full screen and the view, as shortcuts and in the context
    // menu (mainview.cpp).
    void AddPlayerCommands();
    // Each panel's ship outline, in the colour of that player's ship.
    void ShowShipBadges();

    // The gallery marks the lines whose records verified and plays a line's
    // record; a new record is checked in the background.
    void HookGalleryRecords();
    void VerifyInBackground(const QString& Path, const QStringList& Lines);
    // Lets the checks still running finish (a few seconds at most), so that a
    // game the players leave at once still gets its mark.
    void FinishRecordChecks();
    // The records of the gallery's verified lines, best first.
    QStringList AttractRecords() const;

    // A record being played, and how.
    void ReplayFrameDone();
    void UpdateReplayTitle();
    void SetReplaySpeed(int Speed);
    void ToggleReplayPause();
    void StepReplay();
    // The replay's keys, on the board for a few seconds: at its start, and
    // on H or F1.
    void ShowReplayKeys();
    void PlaceReplayKeys();
    QLabel* replayKeys_ = nullptr;
    std::unique_ptr<TPlayback> playback_;

    // A game with another machine: the session, the rollback over this
    // window's game, and how it ends (onlineplay.cpp).
    struct TOnline;
    std::unique_ptr<TOnline> online_;
    std::unique_ptr<TOnlineRequest> onlineAtStart_;
    void AddOnlineEntry();
    void StartOnline(std::unique_ptr<net::TNetSession> Session);
    // New game, Play online and Pause, greyed while a game online is played.
    void EnableOfflineEntries(bool On);
    void OnlineTick();
    void OnlineFrame(TFrameKeys Keys, bool Present);
    bool OnlineReplaying() const;
    // " - online, player N" for the caption.
    QString OnlineTitle() const;
    // The caption of a game in its wave (online, OnlineTitle() goes after).
    void ShowWaveTitle(Integer AWave);
    // The network overlay (F8) as the players want it, with figures a
    // quarter of a second old at most (Now: fresh ones at once).
    void UpdateNetOverlay(bool Now);
    // Closing the window asks whether to leave; the game ends at the next
    // frame, outside the frame that may be running now.
    void OnlineClose(QCloseEvent* Event);
    // A box went up over the game online (Back: the last went): the other
    // side is told why its player waits; after a while this side's frames
    // run on behind the box, its ship idling (OnlineIdle, from the service
    // timer).
    void OnlineAway(net::TAwayReason Why);
    void OnlineIdle();
    // The banner that tells this player why the other one waits, if they do.
    void ShowOtherAway(bool Waiting);
    TFrameKeys onlineKeys_;
    // The other side's or this side's end: the record cut back to the frames
    // both had, the local player's score offered, a desync's record kept
    // for diagnosis, and a local game begun again.
    void FinishOnline();
    // The connection lost for good (standin.cpp): the player is asked
    // whether to play on, and at what level the computer flies the other
    // ship (nullopt: no); the record of the part both played is kept with
    // no gallery line; the game goes on here, this machine's Player against
    // the computer (FrameKeys gives this player's seat either player's
    // keys, as online).
    std::optional<TPilotLevel> AskToPlayOn(const QString& Why);
    void KeepOnlinePart(TGameRecord Part, const QString (&Names)[2]);
    void PlayOnAgainstComputer(int Player, TPilotLevel Level);
    // Low: along the board's bottom edge rather than across its middle.
    void ShowBanner(const QString& Text, int Ms, bool Low = false);
    // Online, the boxes of a game are banners over the board: the other
    // machine's frames don't wait for this one's boxes.
    bool OnlineBanners() const { return online_ != nullptr; }
    int replaySpeed_ = 1;
    bool replayPaused_ = false;

    // A box over play (Controls, the gallery, "End this game?"): the frames
    // hold while it is up and the pause's ready step waits. Once it is gone,
    // a game that was being played, or was paused, goes on through the
    // pause, as it does however else play stopped.
    class TPlayBreak {
    public:
        // Why: what the box is, for the other player online.
        explicit TPlayBreak(TfrmMain& Window, net::TAwayReason Why = net::TAwayReason::Box);
        ~TPlayBreak();
        // The game ended under the box: there is nothing to go on with.
        void GameOver()
        {
            resume_ = false;
            hold_->KeepStopped();
        }
        TPlayBreak(const TPlayBreak&) = delete;
        TPlayBreak& operator=(const TPlayBreak&) = delete;

    private:
        TfrmMain& window_;
        bool resume_;
        std::optional<TFrameHold> hold_;
    };
    // A box of ours is up: the box is what the game waits on.
    static bool BoxUp();

    void AddPauseCommands();
    void ShowPause();
    // The pause's timer, set for the next thing it waits on in time (if any).
    void ArmPauseTimer();
    // The program went to the background: pause, unless it comes straight back.
    void ApplicationStateChanged(Qt::ApplicationState State);

    TPause pause_;
    std::optional<TFrameHold> pauseHold_;
    // Something switched the frames on under the pause (a wave box closed):
    // they go on when the pause ends.
    bool framesWanted_ = false;
    // The frame keys at the last look, so that only fresh presses count.
    TFrameKeys pauseKeys_;
    QTimer* pauseTimer_ = nullptr;
    QTimer* backgroundTimer_ = nullptr;
    Qt::ApplicationState appState_ = Qt::ApplicationActive;
    QElapsedTimer pauseClock_;
    QLabel* pauseOverlay_ = nullptr;
};

