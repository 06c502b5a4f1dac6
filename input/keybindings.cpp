// SPDX-License-Identifier: MIT
#include "input/keybindings.h"
#include <QCoreApplication>

#include "platform/appsettings.h"
#include "platform/keystate.h"
#include "platform/safefile.h"
#include "platform/terminaltext.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Maps virtual-key codes to names and back, and keeps the keys of both players' actions apart from
// each other and from the program's own. The settings file holds names: loading turns them into
// codes through KeyFromName and fills the gaps from Defaults, and saving writes KeyName's text
// again. An edit goes through Bind, which asks Refusal; Refusal leans on KeyName,
// ReservedKeyPurpose and Owner, so an empty string from the first means "unusable" and from the
// second "free". A 0 in keys_ marks an action without a key and must not outlive loading.
// LoadKeyBindings and SaveKeyBindings wrap this for the game's settings file.
struct KeyNameEntry {
    int virtualKey;
    const char* name;
};

// Every key the key table can report, by the name players see. The names
// are also what the settings file holds, so renaming one here makes old
// files fall back to the default for that key.
constexpr KeyNameEntry NamedKeys[] = {
    {vk::Back, "Backspace"},   {vk::Tab, "Tab"},
    {vk::Return, "Enter"},     {vk::Shift, "Shift"},
    {vk::Control, "Control"},  {vk::Menu, "Alt"},
    {vk::Pause, "Pause"},      {vk::Capital, "Caps Lock"},
    {vk::Escape, "ESC"},       {vk::Space, "Space"},
    {vk::Prior, "Page Up"},    {vk::Next, "Page Down"},
    {vk::End, "End"},          {vk::Home, "Home"},
    {vk::Left, "Left Arrow"},  {vk::Up, "Up Arrow"},
    {vk::Right, "Right Arrow"}, {vk::Down, "Down Arrow"},
    {vk::Snapshot, "Print"},   {vk::Insert, "Insert"},
    {vk::Delete, "Delete"},    {vk::OemSemicolon, ";"},
    {vk::OemPlus, "="},        {vk::OemComma, ","},
    {vk::OemMinus, "-"},       {vk::OemPeriod, "."},
    {vk::OemSlash, "/"},       {vk::OemBackquote, "`"},
    {vk::OemOpenBracket, "["}, {vk::OemBackslash, "\\"},
    {vk::OemCloseBracket, "]"}, {vk::OemQuote, "'"},
};

// The names are the settings' keys and the objects' names; translated, what a
// player reads.
constexpr const char* ActionNames[PlayerActionCount] = {
    QT_TRANSLATE_NOOP("TKeyBindings", "Left"), QT_TRANSLATE_NOOP("TKeyBindings", "Right"),
    QT_TRANSLATE_NOOP("TKeyBindings", "Fire"), QT_TRANSLATE_NOOP("TKeyBindings", "Thrust"),
    QT_TRANSLATE_NOOP("TKeyBindings", "Hyperspace")};

// QSettings keeps the files it has parsed and, while a file looks unchanged,
// hands a new QSettings the parsed copy without its parse error. A copy
// under a fresh name is parsed afresh, so its status tells the truth.
bool IsDamaged(const QString& fileName)
{
    // Only what the settings could have read: a device or a huge file is
    // never read whole for the check.
    QByteArray bytes;
    // Any result but Read answers "not damaged": damage is reported only when a parse has shown
    // it.
    if (ReadRegularFile(fileName, MaxAppSettingsBytes, &bytes) != TFileRead::Read)
        return false;
    // The directory and the copy in it are deleted when dir goes out of scope, after the QSettings
    // on the copy is gone.
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("check.ini"));
    QFile out(copy);
    // Without a copy there is nothing to parse, so this too counts as undamaged and the caller
    // goes by the status it has.
    if (!dir.isValid() || !out.open(QIODevice::WriteOnly) || out.write(bytes) < 0)
        return false;
    // Closing flushes the buffered bytes; otherwise QSettings could parse an empty or cut-off
    // copy.
    out.close();
    return QSettings(copy, QSettings::IniFormat).status() == QSettings::FormatError;
}

// Player 1 gives "Player1Keys". Load and Save must agree on this, or saved keys are no longer
// found.
QString GroupName(int player) { return QStringLiteral("Player%1Keys").arg(player); }

// What the file holds, as a warning may show it: a file name or a value
// may carry escape sequences, or be megabytes long.
QString Shown(const QString& text) { return ForTerminal(text, 200); }

} // namespace

// Each text is a verb phrase that Refusal sets after the key's name, as in "P pauses the game, so
// it cannot be a player's key." Callers test for an empty result, so a new case has to return some
// text to reserve its key.
QString ReservedKeyPurpose(int virtualKey)
{
    switch (virtualKey) {
    case reservedkey::Pause:
    case reservedkey::PauseKey: return QCoreApplication::translate("TKeyBindings", "pauses the game");
    case reservedkey::FullScreen: return QCoreApplication::translate("TKeyBindings", "switches full screen");
    // Alt does this only together with Enter, but the whole key is withheld from the players.
    case reservedkey::Alt: return QCoreApplication::translate("TKeyBindings", "with Enter switches full screen");
    case reservedkey::Controls: return QCoreApplication::translate("TKeyBindings", "opens the Controls dialog");
    case reservedkey::Gallery: return QCoreApplication::translate("TKeyBindings", "shows the high scores");
    case reservedkey::Online: return QCoreApplication::translate("TKeyBindings", "opens Play online");
    case reservedkey::NewGame: return QCoreApplication::translate("TKeyBindings", "opens the New game dialog");
    case reservedkey::Mute: return QCoreApplication::translate("TKeyBindings", "mutes the sound");
    case reservedkey::NetOverlay: return QCoreApplication::translate("TKeyBindings", "shows the network overlay");
    default: return {};
    }
}

// Refusal takes an empty name as proof that a key cannot be used, so naming a code here also makes
// it bindable.
QString KeyName(int virtualKey)
{
    // Virtual-key codes of letters and digits equal their character codes, so the code itself is
    // the name: 0x41 is "A".
    if (virtualKey >= vk::LetterA && virtualKey < vk::LetterA + 26)
        return QString(QChar(virtualKey));
    if (virtualKey >= vk::Digit0 && virtualKey < vk::Digit0 + 10)
        return QString(QChar(virtualKey));
    if (virtualKey >= vk::Numpad0 && virtualKey < vk::Numpad0 + 10)
        return QCoreApplication::translate("TKeyBindings", "Num %1").arg(virtualKey - vk::Numpad0);
    // Covers F1 to F24. F12 is vk::F1 + 11, and 11 + 1 gives "F12".
    if (virtualKey >= vk::F1 && virtualKey < vk::F1 + 24)
        return QStringLiteral("F%1").arg(virtualKey - vk::F1 + 1);
    for (const auto& entry : NamedKeys)
        if (entry.virtualKey == virtualKey)
            return QString::fromLatin1(entry.name);
    return {};
}

// For display only: KeyFromName compares with KeyName's texts, so a short form such as "PgUp"
// would not be read back.
QString KeyShortName(int virtualKey)
{
    switch (virtualKey) {
    case vk::Back: return QCoreApplication::translate("TKeyBindings", "Bksp");
    case vk::Control: return QCoreApplication::translate("TKeyBindings", "Ctrl");
    case vk::Capital: return QCoreApplication::translate("TKeyBindings", "Caps");
    case vk::Prior: return QCoreApplication::translate("TKeyBindings", "PgUp");
    case vk::Next: return QCoreApplication::translate("TKeyBindings", "PgDn");
    case vk::Left: return QStringLiteral("\u2190");
    case vk::Up: return QStringLiteral("\u2191");
    case vk::Right: return QStringLiteral("\u2192");
    case vk::Down: return QStringLiteral("\u2193");
    case vk::Snapshot: return QCoreApplication::translate("TKeyBindings", "PrtSc");
    case vk::Insert: return QCoreApplication::translate("TKeyBindings", "Ins");
    case vk::Delete: return QCoreApplication::translate("TKeyBindings", "Del");
    case vk::Space: return QCoreApplication::translate("TKeyBindings", "Spc");
    default: return KeyName(virtualKey);
    }
}

// Surrounding blanks and case do not matter: " page up " is trimmed, matches "Page Up" and gives
// vk::Prior.
int KeyFromName(const QString& name)
{
    const QString n = name.trimmed();
    // A letter or digit is its own code once in upper case, so "a" gives 65 without a search.
    // Other single characters, such as ";", go on to the loop.
    if (n.size() == 1) {
        const QChar c = n.at(0).toUpper();
        if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))
            return c.unicode();
    }
    // Few enough names that asking each code for its own is the simplest
    // way to keep the two directions in step.
    for (int code = 1; code < 256; ++code) {
        const QString known = KeyName(code);
        if (!known.isEmpty() && known.compare(n, Qt::CaseInsensitive) == 0)
            return code;
    }
    // The loop starts at 1, so 0 is free to mean "no such key", and Load tests for it.
    return 0;
}

// Stays untranslated because Load and Save use it as the entry's key; ActionLabel is the one for
// display.
QString ActionName(TPlayerAction action) { return QString::fromLatin1(ActionNames[int(action)]); }

QString ActionLabel(TPlayerAction action)
{
    return QCoreApplication::translate("TKeyBindings", ActionNames[int(action)]);
}

TKeyBindings TKeyBindings::Defaults()
{
    TKeyBindings b;
    // The order is that of ActionNames: left, right, fire, thrust, hyperspace. Player 1 therefore
    // fires with X and thrusts with Z.
    b.keys_[0] = {'A', 'S', 'X', 'Z', vk::Escape};
    b.keys_[1] = {'K', 'L', vk::Control, vk::Shift, vk::F12};
    return b;
}

// Builds the set key by key, checking each against those already accepted, so a duplicate is
// caught at its second appearance, whichever player has it.
std::optional<TKeyBindings> TKeyBindings::FromKeys(const TKeys& keys)
{
    TKeyBindings b;
    for (int player = 1; player <= PlayerCount; ++player)
        for (int a = 0; a < PlayerActionCount; ++a) {
            const int key = keys[player - 1][a];
            // The test for 0 has to come first: b starts with 0 everywhere and Refusal accepts the
            // key an action already has, so a 0 would pass as unchanged.
            if (key == 0 || !b.Refusal(player, TPlayerAction(a), key).isEmpty())
                return std::nullopt;
            b.keys_[player - 1][a] = key;
        }
    return b;
}

// Searches player 1 before player 2 and stops at the first match. Either pointer may be null, and
// neither target is written when nothing matches. Asking for 0 would find an action that has no
// key yet.
bool TKeyBindings::Owner(int virtualKey, int* player, TPlayerAction* action) const
{
    for (int p = 1; p <= PlayerCount; ++p)
        for (int a = 0; a < PlayerActionCount; ++a)
            if (keys_[p - 1][a] == virtualKey) {
                if (player)
                    *player = p;
                if (action)
                    *action = TPlayerAction(a);
                return true;
            }
    return false;
}

QString TKeyBindings::Refusal(int player, TPlayerAction action, int virtualKey) const
{
    // Must precede the Owner check, which would otherwise report the action's own key as taken.
    if (Key(player, action) == virtualKey)
        return {};
    const QString name = KeyName(virtualKey);
    if (name.isEmpty())
        return QCoreApplication::translate("TKeyBindings", "That key cannot be used: the game cannot tell when it is held.");
    if (const QString purpose = ReservedKeyPurpose(virtualKey); !purpose.isEmpty())
        return QCoreApplication::translate("TKeyBindings", "%1 %2, so it cannot be a player's key.").arg(name, purpose);
    int owner = 0;
    TPlayerAction ownerAction{};
    // Looks through both players' keys, since they share one keyboard.
    if (Owner(virtualKey, &owner, &ownerAction))
        return QCoreApplication::translate("TKeyBindings", "%1 is already player %2's %3 key.").arg(name).arg(owner).arg(ActionLabel(ownerAction));
    return {};
}

bool TKeyBindings::Bind(int player, TPlayerAction action, int virtualKey, QString* refusal)
{
    const QString why = Refusal(player, action, virtualKey);
    // Written on success too, so a caller's text from an earlier refusal is emptied.
    if (refusal)
        *refusal = why;
    if (!why.isEmpty())
        return false;
    // The action's former key becomes free; nothing is swapped. With the defaults, player 1's Left
    // cannot go on S while Right has it: Right has to move to a spare key first.
    keys_[player - 1][int(action)] = virtualKey;
    return true;
}

// With the defaults, untranslated, player 1 gets "A = Left", "S = Right", "Z = Thrust", "X = Fire"
// and "ESC = Hyperspace".
QStringList TKeyBindings::Legend(int player, bool shortNames) const
{
    QStringList lines;
    for (TPlayerAction action : ShownActions) {
        const int key = Key(player, action);
        lines << (shortNames ? KeyShortName(key) : KeyName(key)) + QStringLiteral(" = ") + ActionLabel(action);
    }
    return lines;
}

// Works in two passes: the first puts the file's acceptable keys in read, the second fills what is
// still 0 from the defaults. A problem with the file as a whole gives the defaults at once.
TKeyBindings TKeyBindings::Load(QSettings& settings, QStringList* warnings)
{
    auto warn = [warnings](const QString& line) {
        if (warnings)
            warnings->append(line);
    };
    const TKeyBindings defaults = Defaults();
    const QFileInfo file(settings.fileName());
    // A file that does not exist is no error: it goes on through both passes and ends as the
    // defaults without a warning.
    if (file.exists() && !file.isReadable()) {
        warn(QCoreApplication::translate("TKeyBindings", "%1 cannot be read; the players' keys are the defaults.").arg(Shown(settings.fileName())));
        return defaults;
    }
    if (settings.status() != QSettings::NoError || IsDamaged(settings.fileName())) {
        warn(QCoreApplication::translate("TKeyBindings", "%1 is damaged; the players' keys are the defaults.").arg(Shown(settings.fileName())));
        return defaults;
    }

    // Each action's key from the file, 0 where it is missing or wrong.
    TKeyBindings read;
    for (int player = 1; player <= PlayerCount; ++player) {
        settings.beginGroup(GroupName(player));
        const QStringList entries = settings.childKeys();
        for (const QString& entry : entries) {
            bool known = false;
            // Entries are matched without regard to case, so a hand-written "fire" counts as Fire.
            for (const char* action : ActionNames)
                known = known || entry.compare(QLatin1String(action), Qt::CaseInsensitive) == 0;
            if (!known)
                warn(QCoreApplication::translate("TKeyBindings", "[%1] %2 is not an action; it is ignored.").arg(GroupName(player), Shown(entry)));
        }
        for (int a = 0; a < PlayerActionCount; ++a) {
            const auto action = TPlayerAction(a);
            QString entry;
            // Keeps the spelling found in the file, because QSettings may tell case apart when the
            // value is looked up. If both "Fire" and "fire" are there, the last one listed counts.
            for (const QString& e : entries)
                if (e.compare(ActionName(action), Qt::CaseInsensitive) == 0)
                    entry = e;
            if (entry.isEmpty())
                continue;
            const QString value = settings.value(entry).toString();
            const QString where = QStringLiteral("[%1] %2=%3").arg(GroupName(player), entry, Shown(value));
            const int code = KeyFromName(value);
            // Each failed check leaves the slot at 0 for the second pass. Owner is asked about
            // keys read so far, so the earlier action wins: with Left=J and Right=J for player 1,
            // Left keeps J and Right falls back to S.
            if (code == 0)
                warn(where + QCoreApplication::translate("TKeyBindings", " names no key; the default is used."));
            else if (!ReservedKeyPurpose(code).isEmpty())
                warn(where + QCoreApplication::translate("TKeyBindings", ": %1 %2; the default is used.").arg(KeyName(code), ReservedKeyPurpose(code)));
            else if (int p = 0; read.Owner(code, &p, nullptr))
                warn(where + QCoreApplication::translate("TKeyBindings", ": %1 is on another action already; the default is used.").arg(KeyName(code)));
            else
                read.keys_[player - 1][a] = code;
        }
        // Has to pair with beginGroup, or the second player's group would be looked up inside the
        // first's.
        settings.endGroup();
    }

    // The defaults fill the gaps, unless a default is itself taken by a key
    // read from the file: then no mix of the two is safe to guess, and the
    // players get the whole designed set back.
    TKeyBindings result = read;
    for (int player = 1; player <= PlayerCount; ++player)
        for (int a = 0; a < PlayerActionCount; ++a) {
            int& key = result.keys_[player - 1][a];
            if (key != 0)
                continue;
            const int fallback = defaults.keys_[player - 1][a];
            // If the file holds just Left=K for player 1, player 2's missing Left would fall back
            // to K as well, so all defaults are returned. Asking read is enough, since the
            // defaults do not clash among themselves.
            if (read.Owner(fallback, nullptr, nullptr)) {
                warn(QCoreApplication::translate("TKeyBindings", "The keys in %1 clash with the defaults; all the players' keys are the defaults.")
                         .arg(Shown(settings.fileName())));
                return defaults;
            }
            key = fallback;
        }
    return result;
}

void TKeyBindings::Save(QSettings& settings) const
{
    for (int player = 1; player <= PlayerCount; ++player) {
        // Clears the group first, so unknown entries and other spellings such as "fire" do not
        // linger beside the new ones.
        settings.remove(GroupName(player));
        settings.beginGroup(GroupName(player));
        for (int a = 0; a < PlayerActionCount; ++a)
            settings.setValue(ActionName(TPlayerAction(a)), KeyName(keys_[player - 1][a]));
        settings.endGroup();
    }
}

// Load gives a complete set whatever the file's state, so callers need no failure path; problems
// show up only as printed lines.
TKeyBindings LoadKeyBindings()
{
    QStringList warnings;
    const auto settings = OpenAppSettings();
    const TKeyBindings bindings = TKeyBindings::Load(*settings, &warnings);
    for (const QString& line : warnings)
        PrintToTerminal(stderr, line);
    return bindings;
}

bool SaveKeyBindings(const TKeyBindings& bindings, QString* error, QString* keptAside)
{
    if (keptAside)
        keptAside->clear();
    auto settings = OpenAppSettings();
    if (settings->status() == QSettings::FormatError || IsDamaged(settings->fileName())) {
        // QSettings would write over the lines it could not parse: keep the
        // damaged file beside the new one for whoever wants to mend it, and
        // carry over what could be read.
        QList<std::pair<QString, QVariant>> readable;
        // Copied into memory before the object is dropped and the file renamed, as afterwards
        // there is nothing left to read them from.
        for (const QString& key : settings->allKeys())
            readable.append({key, settings->value(key)});
        const QString name = settings->fileName();
        const QString aside = name + QStringLiteral(".damaged");
        // Let go before the rename, so the old object cannot write to this name later.
        settings.reset();
        // QFile::rename does not replace an existing file, so an earlier kept copy has to go; only
        // the latest damaged file is kept.
        QFile::remove(aside);
        // On failure the damaged file stays under its own name and the new bindings are not
        // written.
        if (!QFile::rename(name, aside)) {
            if (error)
                *error = QCoreApplication::translate("TKeyBindings", "%1 is damaged and could not be replaced.").arg(name);
            return false;
        }
        const QString told = QCoreApplication::translate("TKeyBindings", "%1 was damaged; it is kept as %2").arg(Shown(name), Shown(aside));
        PrintToTerminal(stderr, told);
        if (keptAside)
            *keptAside = told;
        settings = OpenAppSettings();
        // Must run before bindings.Save: the carried values include the old player keys, which
        // would otherwise overwrite the new ones.
        for (const auto& [key, value] : readable)
            settings->setValue(key, value);
    }
    bindings.Save(*settings);
    // Forces the write now, so that a failure shows in status() while it can still be reported;
    // left to the destructor it would go unnoticed.
    settings->sync();
    if (settings->status() == QSettings::NoError)
        return true;
    if (error)
        *error = QCoreApplication::translate("TKeyBindings", "The keys could not be saved to %1.").arg(AppSettingsFileName());
    return false;
}

TFrameKeys FrameKeysFromKeyboard(const TKeyBindings& bindings)
{
    // The 0x8000 bit tells that the key is down at this moment; the other bits are masked off.
    return FrameKeysFrom(bindings, [](int key) { return (GetAsyncKeyState(key) & 0x8000) != 0; });
}
