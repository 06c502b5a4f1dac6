#include "shell/main.h"

#include "components/chronome.h"
#include "components/keyhandl.h"
#include "components/stringhl.h"
#include "game/rock.h"
#include "game/saucer.h"
#include "game/ship.h"
#include "pictures/dib.h"
#include "pictures/lkuptabl.h"
#include "platform/appexcept.h"
#include "platform/random.h"
#include "shell/collide.h"
#include "shell/image.h"
#include "shell/palette.h"
#include "shell/score.h"
#include "surface/wingpnt.h"
#include "ui_main.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QMessageBox>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>

TfrmMain* frmMain = nullptr;

namespace {
// Virtual-key codes of the keys the players use.
constexpr Word VK_SHIFT = 0x10;
constexpr Word VK_CONTROL = 0x11;
constexpr Word VK_ESCAPE = 0x1B;
constexpr Word VK_X = 0x58;
constexpr Word VK_Z = 0x5A;
constexpr Word VK_F12 = 0x7B;

class TMainWorld : public TGameWorld {
public:
    explicit TMainWorld(TfrmMain& w) : w(w) {}
    TStringHolder& Outlines() override { return *w.strPoints; }
    TWinGPaintBox& Board() override { return *w.board; }
    TDIB& OvalithPicture() override { return *w.dibOvalith; }
    TDIB& BraskoPicture() override { return *w.dibBrasko; }
    TDIB& UsPicture() override { return *w.dibUs; }
    TShip* Ship1() override { return w.Ship1; }
    TShip* Ship2() override { return w.Ship2; }

private:
    TfrmMain& w;
};

QStringList RockOutlines()
{
    QFile file(QStringLiteral(":/points.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromLatin1(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}
} // namespace

TfrmMain::TfrmMain(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TfrmMain>()), world_(std::make_unique<TMainWorld>(*this))
{
    ui->setupUi(this);
    board = ui->board;

    // The non-visual components and their designed values, in one place.
    dibOvalith = new TDIB(this);
    dibBrasko = new TDIB(this);
    dibUs = new TDIB(this);
    LookupTable1 = new TLookupTable(this);
    strPoints = new TStringHolder(this);
    strPoints->SetStrings(RockOutlines());
    keyboard = new TKeyboardHandler(this);
    Timer1 = new TChronomer(this);
    Timer1->SetInterval(20);
    Timer1->SetResolution(20);
    Timer1->SetEnabled(false);
    Timer1->OnTimer = [this](QObject* sender) { ftTimer(sender); };

    board->SetPhysicalWidth(368);
    board->SetPhysicalHeight(305);
    board->WrapHorizontal = true;
    board->WrapVertical = true;
    board->AutoBlank = false;
    board->AutoBlankColor = 0;
    board->OffsetX = 0;
    board->OffsetY = 0;
    board->SetLookupTable(LookupTable1);
    board->OnWinGPostPaint = [this](TWinGPaintBox* sender) { boardWinGPostPaint(sender); };

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    frmMain = this;
    SetWorld(world_.get());
    FormCreate();
}

TfrmMain::~TfrmMain()
{
    FormDestroy();
    Timer1->SetEnabled(false);
    // Leaves another window's world in place; World() would throw here when
    // none is installed any more.
    if (TGameWorld* installed = SetWorld(nullptr); installed != world_.get())
        SetWorld(installed);
    if (frmMain == this)
        frmMain = nullptr;
}

void TfrmMain::FormCreate()
{
    ResizeCount = 0;
    Randomize();
    NewSprites.clear();
}

void TfrmMain::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (shown_)
        return;
    shown_ = true;
    // The first game opens with a modal box; run it from the event loop
    // rather than from inside the show.
    QTimer::singleShot(0, this, [this] {
        try {
            FormShow();
        } catch (...) {
            HandleApplicationException(this, std::current_exception());
        }
    });
}

void TfrmMain::FormShow()
{
    TImage* pictures[] = {frmPalette->imOvalith(), frmPalette->imBrasko(), frmPalette->imHallow()};
    TDIB* dibs[] = {dibOvalith, dibBrasko, dibUs};
    for (int i = 0; i < 3; ++i)
        dibs[i]->LoadFromBitmap(pictures[i]->Picture());
    board->SetPaletteDIB(dibOvalith);
    board->AutoBlank = true;
    NewGame();
}

void TfrmMain::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The panel keeps to the right edge, as designed.
    ui->Panel1->setGeometry(width() - ui->Panel1->width(), 0, ui->Panel1->width(), height());
    FormResize();
}

void TfrmMain::FormResize()
{
    ResizeCount = Integer(ResizeCount + 1);
    if (ResizeCount == 1)
        return;
    board->SetBounds(board->Left(), board->Top(), width() - 2 * board->Left() - ui->Panel1->width(),
                     height() - 2 * board->Top());
}

void TfrmMain::FormDestroy() { NewSprites.clear(); }

void TfrmMain::ftTimer(QObject*)
{
    if (InTick)
        return;
    InTick = true;
    try {
        board->Paint();
    } catch (...) {
        // A frame that fails (the plug-in missing, say) fails again at every
        // tick, and each tick's error box would open while the first is still
        // showing: the game stops here, so the error is shown once.
        Timer1->SetEnabled(false);
        InTick = false;
        throw;
    }
    InTick = false;
}

void TfrmMain::boardWinGPostPaint(TWinGPaintBox*)
{
    // 1. The rules run only while a wave is in play.
    if (!Timer1->Enabled())
        return;
    // 2. The players' keys.
    if (!Ship1->OutOfPlay)
        ReadPlayerKeys(Ship1, 'a', 's', VK_X, VK_Z, VK_ESCAPE);
    if (!Ship2->OutOfPlay)
        ReadPlayerKeys(Ship2, 'k', 'l', VK_CONTROL, VK_SHIFT, VK_F12);
    // 3, 4. Hits, points and extra ships.
    NewSprites.clear();
    TCollisionPass({*board, LookupTable1, NewSprites, PlayerScore, ShipsLeft, Ship1, Ship2,
                    [this] { UpdatePanels(); }, &CollisionGrid})
        .Run();
    // 5. What the hits made joins the board.
    for (auto& sprite : NewSprites)
        AddToPaintBox(std::move(sprite), board);
    NewSprites.clear();
    // 6. The end of the game, or the next wave once only the two ships are left.
    if (Ship1->OutOfPlay && Ship2->OutOfPlay)
        EndOfGame();
    else if (board->SpriteList.Count() == 2)
        NewWave();
    // 7. Now and then a saucer.
    if (Random(20000) < Wave * 16)
        LaunchSaucer();
}

void TfrmMain::ReadPlayerKeys(TShip* Ship, char LeftChar, char RightChar, Word FireKey, Word ThrustKey,
                              Word HyperspaceKey)
{
    if (Ship->IsAway())
        return;
    if (keyboard->IsCharDown(LeftChar))
        Ship->Spin = spCounterClockwise;
    else if (keyboard->IsCharDown(RightChar))
        Ship->Spin = spClockwise;
    else
        Ship->Spin = spNone;
    if (Ship->CanFire()) {
        if (keyboard->IsKeyDown(FireKey))
            Ship->Fire();
    } else if (!keyboard->IsKeyDown(FireKey)) {
        Ship->ReleaseFire();
    }
    Ship->Thrusting = keyboard->IsKeyDown(ThrustKey);
    if (keyboard->IsKeyDown(HyperspaceKey))
        Ship->Hyperspace();
}

void TfrmMain::PlaceShip(TShip* Ship, int player)
{
    const int offset = player == 1 ? -TShip::StartOffset : TShip::StartOffset;
    Ship->Position = Point(int(board->PhysicalWidth()) / 2 + offset, int(board->PhysicalHeight()) / 2);
}

void TfrmMain::NewGame()
{
    board->SpriteList.Clear();
    Ship1 = Ship2 = nullptr;
    Timer1->SetEnabled(true);
    Wave = 1;
    PlayerScore[1] = PlayerScore[2] = 0;
    ShipsLeft[1] = ShipsLeft[2] = 3;
    UpdatePanels();
    const std::pair<TShip**, Byte> ships[] = {{&Ship1, 137}, {&Ship2, 30}};
    for (int player = 1; player <= 2; ++player) {
        auto ship = TPolygonSprite::Create<TShip>(ships[player - 1].second, LookupTable1);
        *ships[player - 1].first = ship.get();
        PlaceShip(ship.get(), player);
        ship->SetSpeed(10);
        ship->SpinStep = 5;
        ship->Tag = Integer(player);
        ship->SetInvulnerable(true);
        AddToPaintBox(std::move(ship), board);
    }
    NewWave();
}

void TfrmMain::NewWave()
{
    Timer1->SetEnabled(false);
    QMessageBox::information(this, QGuiApplication::applicationDisplayName(), QStringLiteral("Get Ready for Wave ") + QString::number(Wave));
    for (int i = 0; i < Wave + 2; ++i) {
        auto rock = TPolygonSprite::Create<TAsteroid>(rsBig, LookupTable1);
        const int x = Random(board->PhysicalWidth());
        const int y = Random(board->PhysicalHeight());
        rock->Position = Point(x, y);
        const int dx = Random(5000) - 2500;
        const int dy = Random(5000) - 2500;
        rock->SetDestination(Point(dx, dy));
        AddToPaintBox(std::move(rock), board);
    }
    int player = 1;
    for (TShip* ship : {Ship1, Ship2}) {
        PlaceShip(ship, player++);
        ship->VelocityX = 0;
        ship->VelocityY = 0;
        ship->SetAngle(0);
        ship->SetInvulnerable(true);
    }
    setWindowTitle(QStringLiteral("Zarnok - Velmora Edition - Wave ") + QString::number(Wave));
    Wave = Integer(Wave + 1);
    Timer1->SetEnabled(true);
}

void TfrmMain::LaunchSaucer()
{
    AddToPaintBox(std::make_unique<TSaucer>(Wave), board);
}

void TfrmMain::UpdatePanels()
{
    ui->dfScore1->setText(QString::number(PlayerScore[1]));
    ui->dfScore2->setText(QString::number(PlayerScore[2]));
    ui->dfShips1->setText(QString::number(ShipsLeft[1]));
    ui->dfShips2->setText(QString::number(ShipsLeft[2]));
}

void TfrmMain::EndOfGame()
{
    Timer1->SetEnabled(false);
    QMessageBox::information(this, QGuiApplication::applicationDisplayName(), QStringLiteral("* * G A M E   O V E R * *"));
    frmScores->AddScore(PlayerScore[1], QStringLiteral("1"));
    frmScores->AddScore(PlayerScore[2], QStringLiteral("2"));
    frmScores->exec();
    const auto answer = QMessageBox::question(this, QGuiApplication::applicationDisplayName(), QStringLiteral("Play Again?"),
                                              QMessageBox::Yes | QMessageBox::No);
    if (answer == QMessageBox::Yes)
        NewGame();
    else
        QCoreApplication::quit();
}
