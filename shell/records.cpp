// SPDX-License-Identifier: MIT
#include "shell/records.h"
#include <QCoreApplication>

#include "game/playback.h"
#include "platform/appsettings.h"
#include "platform/configdir.h"
#include "platform/safefile.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>

#include <set>

namespace records {

namespace {

// Keeps game records as files and ties gallery lines to them through the settings. Save names a
// file after the game's start and returns that name, Link stores it under the line's hash, and
// RecordOf leads from the line back to a path. Verified marks use the same hash in a second
// settings group and are answered from a set in memory, so whatever changes one must change the
// other. Prune deletes old records that no gallery line refers to, then the links left without a
// file.
QString& FolderOverride()
{
    static QString folder;
    return folder;
}

// Settings keys must not hold what a line may (slashes, semicolons,
// anything a player typed): a line is known by its hash.
QString KeyOf(const QString& galleryLine)
{
    // Hex leaves only digits and the letters a to f. Equal lines give equal keys, so they share
    // one link and one mark.
    return QString::fromLatin1(QCryptographicHash::hash(galleryLine.toUtf8(), QCryptographicHash::Sha1).toHex());
}

const char* const LinkGroup = "Replays";
const char* const VerifiedGroup = "Verified";

// The marks as the settings file holds them, read once: the gallery asks for
// each line it draws, and a drawing must not read a file.
struct TVerifiedMarks {
    // The settings file the keys were read from.
    QString file;
    std::set<QString> keys;
    bool read = false;
};

TVerifiedMarks& Marks()
{
    static TVerifiedMarks marks;
    // Another settings file name makes the set stale, so it is read afresh. A change made to the
    // same file from elsewhere is not noticed.
    if (!marks.read || marks.file != AppSettingsFileName()) {
        marks.file = AppSettingsFileName();
        marks.keys.clear();
        auto settings = OpenAppSettings();
        settings->beginGroup(QLatin1String(VerifiedGroup));
        for (const QString& key : settings->childKeys())
            if (settings->value(key, false).toBool())
                marks.keys.insert(key);
        marks.read = true;
    }
    return marks;
}

} // namespace

QString Folder()
{
    if (!FolderOverride().isEmpty())
        return FolderOverride();
    return QDir(DataFolder()).filePath(QStringLiteral("Zarnok/replays"));
}

void SetFolder(const QString& folder) { FolderOverride() = folder; }

QString GameVersion() { return QStringLiteral(ZARNOK_VERSION); }

QString PlaybackProblem(const TPlayback& playback)
{
    return QString::fromStdString(playback.Problem(
        [](const char* text) { return QCoreApplication::translate("Playback", text).toStdString(); }));
}

bool IsRecordFileName(const QString& name)
{
    // The optional tail takes up to four digits, as Save counts up to 9999. A name with a slash
    // does not match, so a stored link cannot point into another folder.
    static const QRegularExpression pattern(QStringLiteral("^[0-9]{8}-[0-9]{6}(-[0-9]{1,4})?\\.zrec$"));
    return pattern.match(name).hasMatch();
}

QString Save(const TGameRecord& record, QString* error)
{
    const auto fail = [&](const QString& why) {
        // The caller may pass null when it has no use for the reason; the empty name alone tells
        // of the failure.
        if (error)
            *error = why;
        return QString();
    };
    const QString folder = Folder();
    if (!QDir().mkpath(folder))
        return fail(QCoreApplication::translate("records", "Unable to create %1").arg(QDir::toNativeSeparators(folder)));
    // In UTC a change of the local clock's offset cannot put a later game's name before an earlier
    // one's; Prune takes the order of names for age.
    const QString stem = QDateTime::fromMSecsSinceEpoch(record.StartDate, Qt::UTC).toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const auto bytes = record.Serialize();
    const QByteArray data(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    // The first free name of the game's start second; a name that is taken
    // by the time the record is in place is left to its file and the next is
    // tried, so a record never takes another's place.
    for (int n = 1; n < 10000; ++n) {
        // The first try is the bare stem, the next ends in -2, then -3 and so on.
        const QString name = n == 1 ? stem + QStringLiteral(".zrec")
                                    : stem + u'-' + QString::number(n) + QStringLiteral(".zrec");
        const QString path = folder + u'/' + name;
        if (SaveFileAtomically(QFile::encodeName(path), data, TSaveOver::Never))
            return name;
        // Only a taken name is worth another try; any other error ends the search at once. Nothing
        // that may set errno belongs between the save and this test.
        if (errno != EEXIST)
            return fail(QCoreApplication::translate("records", "Unable to write to %1 (%2)")
                            .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(std::strerror(errno))));
    }
    return fail(QCoreApplication::translate("records", "Every name for a game that started at %1 is taken in %2")
                    .arg(stem, QDir::toNativeSeparators(folder)));
}

std::optional<TGameRecord> Load(const QString& path, QString* error)
{
    const auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return std::nullopt;
    };
    const QString shown = QDir::toNativeSeparators(path);
    QByteArray bytes;
    if (ReadRegularFile(path, qint64(TGameRecord::MaxFileBytes), &bytes) != TFileRead::Read)
        return fail(QCoreApplication::translate("records", "Unable to read %1").arg(shown));
    std::string why;
    auto record = TGameRecord::Parse(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())), &why);
    if (!record) {
        const std::string said = TGameRecord::TranslateRefusal(why, [](const char* text) {
            return QCoreApplication::translate("GameRecord", text).toStdString();
        });
        // The path goes in front because the translated reason comes from the parser, which was
        // given only the bytes.
        return fail(shown + QStringLiteral(": ") + QString::fromStdString(said));
    }
    return record;
}

void Link(const QString& galleryLine, const QString& fileName)
{
    auto settings = OpenAppSettings();
    settings->beginGroup(QLatin1String(LinkGroup));
    // Takes the bare name that Save returns, not a path, since RecordOf puts the folder in front.
    // Linking a line again replaces its earlier record.
    settings->setValue(KeyOf(galleryLine), fileName);
}

QString RecordOf(const QString& galleryLine)
{
    auto settings = OpenAppSettings();
    settings->beginGroup(QLatin1String(LinkGroup));
    const QString name = settings->value(KeyOf(galleryLine)).toString();
    // A line without a link gives an empty name, which is refused here along with anything else
    // Save would not have written.
    if (!IsRecordFileName(name))
        return {};
    const QString path = Folder() + u'/' + name;
    // The file may have gone since it was linked, so a link alone does not count as a record.
    return QFileInfo::exists(path) ? path : QString();
}

void SetVerified(const QString& galleryLine, bool verified)
{
    auto settings = OpenAppSettings();
    settings->beginGroup(QLatin1String(VerifiedGroup));
    if (verified)
        settings->setValue(KeyOf(galleryLine), true);
    else
        settings->remove(KeyOf(galleryLine));
    // The set may have been filled before this change, and Verified looks nowhere else, so it is
    // brought into line as well.
    if (verified)
        Marks().keys.insert(KeyOf(galleryLine));
    else
        Marks().keys.erase(KeyOf(galleryLine));
}

bool Verified(const QString& galleryLine) { return Marks().keys.count(KeyOf(galleryLine)) != 0; }

void Prune(const QStringList& galleryLines)
{
    // Gathered before anything is deleted, as bare file names, the form in which the folder is
    // listed below.
    std::set<QString> referred;
    for (const QString& line : galleryLines)
        if (const QString path = RecordOf(line); !path.isEmpty())
            referred.insert(QFileInfo(path).fileName());

    QDir dir(Folder());
    // A save killed half-way leaves its temporary file, never a record.
    RemoveKilledSaves(QFile::encodeName(dir.path()), [](const QByteArray& name) {
        return IsRecordFileName(QString::fromLatin1(name));
    });
    // Names start with the start date, so by name is by age, newest first.
    QStringList names = dir.entryList({QStringLiteral("*.zrec")}, QDir::Files, QDir::Name | QDir::Reversed);
    // The wildcard also lets through names such as best.zrec; those are neither counted nor
    // deleted.
    names.erase(std::remove_if(names.begin(), names.end(), [](const QString& n) { return !IsRecordFileName(n); }),
                names.end());
    // The newest KeptRecords files stay, linked or not; older ones stay only if a gallery line
    // refers to them. With two files over the limit and one of the two oldest linked, just the
    // other goes.
    for (int i = KeptRecords; i < names.size(); ++i)
        if (!referred.count(names[i]))
            dir.remove(names[i]);

    // Links whose record has gone are forgotten, with their marks.
    auto settings = OpenAppSettings();
    settings->beginGroup(QLatin1String(LinkGroup));
    // childKeys returns a list of its own, so keys can be removed during the loop.
    for (const QString& key : settings->childKeys()) {
        const QString name = settings->value(key).toString();
        // Looked at after the deletions, so a line that has left the gallery loses its link in the
        // same run as its file.
        if (!IsRecordFileName(name) || !dir.exists(name)) {
            settings->remove(key);
            // Keys are taken relative to the open group, so it is switched to remove the mark
            // under the same hash and switched back before the next link is read.
            settings->endGroup();
            settings->beginGroup(QLatin1String(VerifiedGroup));
            settings->remove(key);
            Marks().keys.erase(key);
            settings->endGroup();
            settings->beginGroup(QLatin1String(LinkGroup));
        }
    }
}

} // namespace records
