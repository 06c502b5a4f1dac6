// SPDX-License-Identifier: MIT
// TNetSession: the connection between two games, over ENet.
//
// The host waits on a UDP port for one peer; the peer joins with the host's
// address and the join code the host shows. The peer says hello (protocol
// and game version, a checksum of the rules' data, the code); the host
// answers with the seed and the input delay (or leaves the delay to the
// peer, which takes it from the round trip between its hello and the
// welcome), or refuses; the peer says it is ready, with the delay, and both
// start their frames: the host only then, so that it never sends keys a
// peer still waiting for its welcome cannot place. After that the
// session only carries the game's messages: checksums and quitting on a
// reliable channel, which ENet resends and orders; keys on an unreliable
// one, each message repeating what the other side has not acknowledged, so
// that a lost datagram costs no resend timeout. The rollback on top takes
// them in any order, twice or late.
//
// Everything that arrives is checked (ParseMessage, then whether it is a
// message this side expects now); what fails is dropped and counted, and a
// peer that goes on sending such things is disconnected. A host refuses a
// second peer while it has one, and for a while an address that has tried a
// few wrong codes, so the code cannot be guessed by trying.
//
// Strangers cannot keep a joiner out (THostLimits): the host has more
// connections than a game needs, takes only a few from one address, drops
// a connection that has not said a valid hello within a few seconds, and
// always keeps one connection free, dropping its oldest stranger for it.
//
// A game over ends the game, not the connection: both sides are asked
// whether they want another (TRematch), and two Yes start a new game on the
// same connection from the host's new seed. Its frames are numbered on the
// wire past every frame of the last game (a base both take from the
// highest number either had sent), so that keys of the last game still on
// their way are told from the new game's and dropped.
//
// Service() never waits: call it once per frame (and while waiting for the
// other side). Every text a session gives is its own, never a peer's.
#pragma once

#include "net/endpoint.h"
#include "net/netmessages.h"
#include "net/wrongcodes.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;

namespace net {

namespace turn {
class TRelayOverENet;
}

inline constexpr std::uint16_t DefaultPort = 27960;
// Bad messages a peer may send before it is disconnected.
inline constexpr int MaxBadMessages = 16;

// What a host allows the machines that connect to it, all in one place.
// Limits on strangers are per address, never for everyone, so that no
// stranger can spend a joiner's share.
struct THostLimits {
    // ENet connections the host keeps: the player's and strangers'.
    static constexpr std::size_t Connections = 8;
    // Connections at once from one IP address (a joiner retrying while its
    // last try is still closing needs two).
    static constexpr std::size_t ConnectionsPerAddress = 3;
    // A connection, or a connection attempt, that has not said a valid hello
    // by then is dropped.
    // (A hello is a reliable message: on a slow line losing a fifth of the
    // datagrams it may take a few resends.)
    static constexpr std::uint32_t HelloMs = 8000;
    // A refused connection is dropped by then, whether or not it went.
    static constexpr std::uint32_t RefusedMs = 3000;
    // Wrong join codes from one address before it is refused for a while
    // (TWrongCodeBook): LockOutMs the first time, each time after twice the
    // last, at most LongestLockOutMs; an address without a wrong code for
    // ForgiveMs starts afresh.
    static constexpr int WrongCodesPerAddress = 5;
    static constexpr std::uint32_t LockOutMs = 30000;
    static constexpr std::uint32_t LongestLockOutMs = 8 * 60000;
    static constexpr std::uint32_t ForgiveMs = 15 * 60000;
    // The host's player is told of wrong codes, but no stranger can flood
    // the window or the terminal with them: of one address at most once a
    // while (and when it is shut out), and of all at most a few a while.
    static constexpr std::uint32_t WrongCodeNoticeMs = 10000;
    static constexpr int NoticesPerWhile = 3;
    // Addresses whose wrong codes are remembered; beyond that the oldest
    // is forgotten.
    static constexpr std::size_t RememberedAddresses = 1024;
    // ENet's largest packet, fragments put together (its own default is 32
    // MB): no message of ours is larger than about 60 bytes.
    static constexpr std::size_t PacketBytes = 256;
    // What ENet holds for a peer before the game takes it (the default is 32
    // MB): minutes of keys at the game's pace.
    static constexpr std::size_t WaitingBytes = 256 * 1024;
};

// How a session ended. The window acts on these, never on the words.
enum class TSessionEnd : std::uint8_t {
    None,             // not ended
    GameOver,         // both sides agree the game is over
    OtherLeft,        // the other player left the game
    NoRematch,        // after a game, the other player did not want another
    LeftHere,         // this side left
    ConnectionLost,   // the other game went without a word
    NoAnswer,         // nothing answered at the address
    Refused,          // the host would not play
    Desync,           // the other side found the two games went different ways
    ChecksumMismatch, // this side found the two games' checksums differ
    BadMessages,      // the other game sent too much that is not ours
};

// How a session ended, with what the player is told along with it. The
// words are the window's.
struct TEnd {
    TSessionEnd Kind = TSessionEnd::None;
    TRefusal Refusal = TRefusal::WrongCode;      // Refused
    std::uint32_t WaitMs = 0;                    // Refused LockedOut: until this address may try again
    std::uint32_t SilentMs = 0;                  // ConnectionLost: since last heard
    // ConnectionLost: since what this side sent last got through (on a line
    // dead one way only, the other side may still be heard).
    std::uint32_t UnansweredMs = 0;
    // ConnectionLost: this machine itself did not run for this long (the
    // process stopped, the machine suspended or starved) and the other
    // side gave up on it meanwhile: the silence was this side's. 0 when it
    // ran on.
    std::uint32_t StoppedMs = 0;
    // LeftHere, OtherLeft: the frame the game ends on; Desync,
    // ChecksumMismatch: the first checked frame that differed.
    std::uint32_t Frame = 0;
    std::uint32_t LocalChecksum = 0;
    std::uint32_t RemoteChecksum = 0;
    // ConnectionLost: the other game was still heard for a good while after
    // what this one sent stopped getting through. A line cut both ways
    // leaves the two times within a round trip and a ping of each other,
    // either one the longer, so only a clear lead counts.
    bool DeadOneWay() const { return Kind == TSessionEnd::ConnectionLost && SilentMs < UnansweredMs / 2; }
    friend bool operator==(const TEnd&, const TEnd&) = default;
};

struct TSessionSetup {
    std::string GameVersion;
    std::uint32_t RulesChecksum = 0;
    TJoinCode JoinCode{};
    // Host only: what the game starts from (AutoInputDelay: the joiner
    // chooses from the round trip it measured).
    std::uint32_t Seed = 0;
    std::uint8_t InputDelay = AutoInputDelay;
};

class TNetSession {
public:
    // AfterGame: the game is over for both (a game-over quit sent or
    // received), the connection kept for the question of another.
    enum class TState { Connecting, Playing, Ended, AfterGame };

    // Waits for a peer on the port (0: any free port; Port() tells which).
    // Null with a sentence in *error when the port cannot be had. All three
    // refuse a setup whose join code is not one (IsJoinCode) at once.
    static std::unique_ptr<TNetSession> Host(std::uint16_t port, const TSessionSetup& setup, std::string* error);
    // Joins the host at address:port ("127.0.0.1", "example.org").
    static std::unique_ptr<TNetSession> Join(const std::string& address, std::uint16_t port,
                                             const TSessionSetup& setup, std::string* error);
    // Joins at whichever of these endpoints (an invitation's) answers first,
    // all tried at once; the others are let go.
    static std::unique_ptr<TNetSession> Join(const std::vector<TEndpoint>& endpoints, const TSessionSetup& setup,
                                             std::string* error);
    ~TNetSession();

    TNetSession(const TNetSession&) = delete;
    TNetSession& operator=(const TNetSession&) = delete;

    void Service();
    TState State() const { return state; }
    bool IsHost() const { return isHost; }
    int LocalPlayer() const { return isHost ? 1 : 2; }
    std::uint16_t Port() const;
    // The ENet host under the session: STUN asks from its socket.
    ENetHost* Socket() const { return host; }
    // Where the other game's datagrams come from, once it is the one.
    std::optional<TEndpoint> PeerEndpoint() const;
    // How the connection was made, for the players: told by whoever made
    // the way (the dialog; a port the router opened, a punched hole),
    // straight unless it says otherwise.
    // (Relayed is told by the session itself: the peer is the relay's.)
    enum class TWay : std::uint8_t { Direct, HolePunched, Relayed, PortMapped };
    void SetWay(TWay w) { way = w; }
    TWay Way() const;
    // A TURN relay over this session's socket, serviced with it and let go
    // before it (see net/turn.h): the joiner's was made before the session,
    // since its stand-in is one of the endpoints tried.
    void AdoptRelay(std::unique_ptr<turn::TRelayOverENet> relay);
    turn::TRelayOverENet* Relay() const { return relay.get(); }
    // Lives as long as the session, whoever holds the session: the router's
    // port mapping of a hosted game, removed when hosting ends.
    void KeepWhileOpen(std::shared_ptr<void> companion) { companions.push_back(std::move(companion)); }
    // The link: ENet's mean round trip, and the share of the other side's
    // keys messages that never came (ENet's own figure while none come);
    // zeros without a peer.
    struct TLinkStats {
        std::uint32_t RoundTripMs = 0;
        double LossPercent = 0;
    };
    TLinkStats Link() const;
    // Known once playing: from the host's welcome (and, for an automatic
    // delay, the joiner's ready) on both sides.
    std::uint32_t Seed() const { return setup.Seed; }
    int InputDelay() const { return setup.InputDelay; }
    // Why the session ended: as a value, for whoever acts on it, and with
    // what goes with it.
    TSessionEnd EndKind() const { return endReason.Kind; }
    const TEnd& Ending() const { return endReason; }
    // Once ended: the other side has been told and the connection has
    // closed, so nothing of this side's is still on its way. Until then the
    // session wants servicing, whatever else the window shows.
    bool Settled() const;

    // The game's messages (TInput, TCheck, TAway) that arrived, in order.
    std::vector<TMessage> TakeReceived();
    void Send(const TMessage& message);
    // The game found something wrong in a message that parsed (keys outside
    // the window, say): counted like any bad message.
    void CountBad(const char* why);
    int BadMessages() const { return bad; }
    // Connections open or being opened, the player's among them.
    std::size_t ConnectionsInUse() const;
    // Joiner only: tries so far at reaching the host (a try that nothing
    // answers within RetryMs, or that the host drops before its welcome,
    // is made again until the session goes), and whether the host answered
    // the present one.
    int Attempts() const { return attempts; }
    bool Answered() const { return answered; }
    static constexpr std::uint32_t RetryMs = 5000;
    // Once playing, a connection that has had nothing back for this long is
    // lost (ENet's own limit lies anywhere from 5 to 30 seconds, by its
    // round trip): a blackout of a few seconds, or a machine stopped for
    // five, is waited out; one gone for longer ends the game on both sides.
    static constexpr std::uint32_t LostAfterMs = 10000;
    // ENet's own limit for a message it resends unanswered. On a lossy line
    // it resends less and less often, and a message lost four or five times
    // over is still unanswered after ten seconds while the keys, sent apart
    // from it, go on getting through both ways; so it gives up well after
    // this side's own limit, which is what says whether the other game has
    // gone. (Once a game has ended, LostAfterMs again: closing takes no
    // longer than it did.)
    static constexpr std::uint32_t ResendLimitMs = 3 * LostAfterMs;
    // A quit goes reliably, and also, until ENet has all this side sent
    // answered, once every QuitCopyMs unsequenced, up to QuitCopies times:
    // a reliable message waits behind any earlier one still being resent,
    // which on a lossy line can take seconds. The connection is closed
    // once all is through or the copies are done.
    static constexpr int QuitCopies = 30;
    static constexpr std::uint32_t QuitCopyMs = 100;
    // Host only: wrong join codes to tell the player of, as few as
    // THostLimits allows. Count: wrong codes from that address so far;
    // LockedOutMs: how long the address is shut out from now, when this
    // code shut it out; Others: wrong codes (from any address) since the
    // last notice that were not told of.
    struct TWrongCodeNotice {
        std::uint32_t Address = 0; // host order
        int Count = 0;
        std::uint32_t LockedOutMs = 0;
        int Others = 0;
        friend bool operator==(const TWrongCodeNotice&, const TWrongCodeNotice&) = default;
    };
    std::vector<TWrongCodeNotice> TakeWrongCodeNotices() { return std::exchange(notices, {}); }
    // Tells the other side and ends the session; a game over only ends the
    // game (AfterGame), the connection kept.
    void Quit(const TQuit& quit);
    // After a game: this side's player's answer to another game (the host
    // gives the new game's seed). No (even after a Yes) ends the session,
    // the other side told;
    // Yes starts the new game (Playing, Seed() the new one) once the other
    // side has said Yes too. Nothing outside AfterGame.
    void AnswerRematch(bool yes, std::uint32_t seed = 0);
    // Whether this side has said Yes to another game and waits for the
    // other's answer.
    bool WaitingForRematch() const { return rematchYes && state == TState::AfterGame; }
    // Games started on this connection, the one in play among them.
    int Games() const { return games; }
    // After a desync (ChecksumMismatch or Desync): the file this side kept
    // its record in, told to the other side; and the other side's, once
    // told. The connection stays open for both until they have crossed, or
    // for KeptWaitMs (a peer of an older version tells nothing and closes at
    // once).
    void TellRecordKept(const std::string& fileName);
    const std::optional<std::string>& OtherRecordKept() const { return otherKept; }
    // Whether a desync's names may still come: the other side is connected
    // and the wait is not over.
    bool AwaitingRecordKept() const;
    static constexpr std::uint32_t KeptWaitMs = 3000;
    // Milliseconds since the other side was last heard, by the game's
    // messages or ENet's: past LostAfterMs the connection is lost.
    std::uint32_t SilentMs() const;

private:
    TNetSession(bool isHost, const TSessionSetup& setup);
    void OnConnect(ENetPeer* peer);
    void OnReceive(ENetPeer* peer, const std::uint8_t* data, std::size_t size);
    void OnDisconnect(ENetPeer* peer);
    void HostHears(ENetPeer* peer, const TMessage& m);
    void SendTo(ENetPeer* peer, const TMessage& m);
    void Refuse(ENetPeer* peer, TRefusal reason, std::uint32_t waitMs = 0);
    void End(const TEnd& why);
    void PeerHeard();
    void Retry();
    bool FirstTry(std::string* error);
    // Drops strangers past their time for a hello, and the oldest one while
    // no connection is free.
    void SweepStrangers();
    // Host: closes a connection that is not the player's. One from the
    // socket another connection of ours comes from is an older try of the
    // same game and goes without a word: ENet on that side would take the
    // word for the end of the connection it plays on.
    void LetGo(ENetPeer* stranger);
    // Between this side's frames and the wire's (see the rematch above):
    // false for a message of a game before this one.
    bool FromThisGame(TMessage& m) const;
    TMessage ToWire(TMessage m);
    void StartRematchIfAgreed();

    bool isHost;
    TSessionSetup setup;
    TState state = TState::Connecting;
    ENetHost* host = nullptr;
    ENetPeer* peer = nullptr;     // the other game, once it is the one
    std::vector<TMessage> received;
    int bad = 0;
    // Host only: wrong codes by address (ENet's order); the notices not yet
    // taken, when the last few were given and the wrong codes not told of.
    TWrongCodeBook wrongCodes;
    std::vector<TWrongCodeNotice> notices;
    std::vector<std::uint32_t> noticesGiven;
    int untold = 0;
    void NoteWrongCode(TWrongCodeBook::TEntry& entry);
    // Host only: when each stranger's connection was first seen.
    struct TStranger {
        ENetPeer* peer;
        std::uint32_t connectId;
        std::uint32_t since;
    };
    std::vector<TStranger> strangers;
    TWay way = TWay::Direct;
    std::unique_ptr<turn::TRelayOverENet> relay;
    std::vector<std::shared_ptr<void>> companions;
    TEnd endReason;
    std::uint32_t lastHeard = 0;
    // When Service last ran (0 before the first): a gap past the limit of
    // silence is this machine's own stop, not the other game's.
    std::uint32_t lastServiced = 0;
    std::uint32_t unansweredSince = 0; // ENet's oldest send still unacknowledged
    // The other side's unsequenced messages (the keys) in ENet's window
    // before the one it marks now: how many came of how many were sent.
    struct TArrivals {
        std::uint32_t Came = 0;
        std::uint32_t Sent = 0;
    };
    static TArrivals ArrivalsIn(const ENetPeer& p);
    void NoteArrivals();
    std::uint32_t windowBase = 0;
    TArrivals windowBefore, windowNow;
    // Joiner only: where the host may be (ENet's address, port), and the
    // tries at it.
    std::vector<std::pair<std::uint32_t, std::uint16_t>> targets;
    int attempts = 0;
    bool answered = false;
    std::uint32_t attemptSince = 0;
    std::uint32_t helloSent = 0;
    bool patient = false; // an invitation's tries wait for the way to open
    // Another game: the wire's number of this game's frame 0, the highest
    // frame number this side has sent, and the answers so far.
    std::uint32_t frameBase = 0;
    std::uint32_t framesSent = 0;
    bool rematchYes = false;
    std::uint32_t rematchSeed = 0;
    std::uint32_t rematchFramesSent = 0;
    std::optional<TRematch> otherRematch;
    int games = 1;
    // After a desync: when the wait for the names ends, and the names.
    std::uint32_t keptUntil = 0;
    bool keptTold = false;
    std::optional<std::string> otherKept;
    bool Desynced() const;
    void CloseAfterDesync();
    // The quit's copies, while some are left to send.
    void RepeatQuit();
    std::vector<std::uint8_t> quitCopy;
    int quitCopiesLeft = 0;
    std::uint32_t nextQuitCopy = 0;
};

} // namespace net
