// TfrmMain: the game's main window. It holds the playfield (board), the score
// panels, the components the game objects need (pictures, sine tables, rock
// outlines, keyboard state, the frame timer) and the state of a game: the
// wave, both scores, both ships-left counters and both ships.
//
// Ownership: the window owns its components (QObject children) and the
// sprites created by the collision pass until they are attached to the board
// (NewSprites). The board's sprite list owns every sprite on the board,
// including Ship1 and Ship2, which the window only refers to.
#pragma once

#include "game/world.h"
#include "shell/collide.h"
#include "platform/types.h"

#include <QWidget>
#include <memory>
#include <vector>

class TChronomer;
class TDIB;
class TKeyboardHandler;
class TLookupTable;
class TShip;
class TSprite;
class TStringHolder;
class TWinGPaintBox;

namespace Ui {
class TfrmMain;
}

class TfrmMain : public QWidget {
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

    // Game state.
    bool InTick = false;
    std::vector<std::unique_ptr<TSprite>> NewSprites;
    Integer Wave = 0;
    Integer ResizeCount = 0;
    Longint PlayerScore[3] = {0, 0, 0}; // indexed by player, 1 and 2
    Integer ShipsLeft[3] = {0, 0, 0};
    TShip* Ship1 = nullptr;
    TShip* Ship2 = nullptr;
    // The collision pass's broad-phase buffers, kept from frame to frame so
    // that the pass allocates nothing once they have grown.
    TCollisionGrid CollisionGrid;

    // Event handlers, as designed.
    void FormCreate();
    void FormShow();
    void FormResize();
    void FormDestroy();
    void ftTimer(QObject* Sender);
    void boardWinGPostPaint(TWinGPaintBox* Sender);

    void UpdatePanels();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ReadPlayerKeys(TShip* Ship, char LeftChar, char RightChar, Word FireKey, Word ThrustKey,
                        Word HyperspaceKey);
    void NewGame();
    void NewWave();
    void LaunchSaucer();
    void EndOfGame();
    void PlaceShip(TShip* Ship, int player);

    std::unique_ptr<Ui::TfrmMain> ui;
    // What the game objects see of this window.
    std::unique_ptr<TGameWorld> world_;
    bool shown_ = false;
};

extern TfrmMain* frmMain;
