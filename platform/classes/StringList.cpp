// TStringList's list operations and its file format.
#include "StringList.h"

#include "Exception.h"
#include "Latin1.h"
#include "Lists.h"
#include "Translate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString FilePath(const String& fileName)
{
    return QString::fromLocal8Bit(fileName.data(), static_cast<qsizetype>(fileName.size()));
}

// What is compared at a time when a save checks the file it would replace.
constexpr std::size_t CompareChunk = 64 * 1024;

// A descriptor closed when it goes out of scope.
struct TDescriptor {
    explicit TDescriptor(int fd) : fd(fd) {}
    ~TDescriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    TDescriptor(const TDescriptor&) = delete;
    TDescriptor& operator=(const TDescriptor&) = delete;
    int fd;
};

// Reads up to size bytes, less only at the end of the file; -1 on an error.
ssize_t ReadFully(int fd, char* into, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::read(fd, into + done, size - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        done += std::size_t(got);
    }
    return ssize_t(done);
}

// True when the file is a regular file that holds exactly content.
bool FileHolds(const String& fileName, const String& content)
{
    const TDescriptor file(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    struct stat status {};
    if (file.fd < 0 || ::fstat(file.fd, &status) != 0 || !S_ISREG(status.st_mode) ||
        std::size_t(status.st_size) != content.size())
        return false;
    String chunk(CompareChunk, '\0');
    for (std::size_t at = 0; at < content.size(); at += CompareChunk) {
        const std::size_t size = std::min(CompareChunk, content.size() - at);
        if (ReadFully(file.fd, chunk.data(), size) != ssize_t(size) || content.compare(at, size, chunk.data(), size) != 0)
            return false;
    }
    char more = 0;
    return ReadFully(file.fd, &more, 1) == 0;
}

String DirectoryOf(const String& fileName)
{
    return QFile::encodeName(QFileInfo(FilePath(fileName)).absolutePath()).toStdString();
}

// The directory a file is in, open for its lock.
int OpenDirectoryOf(const String& fileName)
{
    return ::open(DirectoryOf(fileName).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// A save's temporary file is named "<file>.unfinished-save-" and 16 hexadecimal digits, which
// no person calls a file: the clean-up takes nothing else for a leftover.
constexpr const char* TemporaryMarker = ".unfinished-save-";
constexpr int TemporaryTagLength = 16;
// Names tried before a save gives up; another taken at random is next to impossible.
constexpr int TemporaryNameAttempts = 16;

String TemporaryName(const String& target)
{
    char tag[TemporaryTagLength + 1];
    const auto random = static_cast<unsigned long long>(QRandomGenerator::system()->generate64());
    std::snprintf(tag, sizeof tag, "%016llx", random);
    return target + TemporaryMarker + tag;
}

// The file a save replaces: where a symbolic link leads, so that the link stays.
String SaveTarget(const String& fileName)
{
    QFileInfo file(FilePath(fileName));
    for (int depth = 0; depth < 128 && file.isSymLink(); ++depth)
        file.setFile(file.symLinkTarget());
    return file.isSymLink() ? fileName : QFile::encodeName(file.filePath()).toStdString();
}

// Writes all of size bytes; false on an error (a full disk).
bool WriteFully(int fd, const char* from, std::size_t size)
{
    while (size > 0) {
        const ssize_t put = ::write(fd, from, size);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        from += put;
        size -= std::size_t(put);
    }
    return true;
}

// The new content of a file, beside it in its directory until it takes the file's place:
// without a name where the file system allows, so a save cut short leaves nothing; otherwise
// (and for the moment between naming and renaming it) under a temporary name. Removed unless
// it took the file's place.
class TTemporaryFile {
public:
    TTemporaryFile(const String& target, mode_t mode)
    {
        // Naming an unnamed file goes through its link in /proc.
        if (::access("/proc/self/fd", F_OK) == 0) {
            fd = ::open(DirectoryOf(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
            if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR))
                return;
        }
        for (int attempt = 0; attempt < TemporaryNameAttempts && fd < 0; ++attempt) {
            name = TemporaryName(target);
            fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
            if (fd < 0 && errno != EEXIST)
                break;
        }
        if (fd < 0)
            name.clear();
    }
    ~TTemporaryFile()
    {
        if (fd >= 0)
            ::close(fd);
        if (!name.empty())
            ::unlink(name.c_str());
    }
    TTemporaryFile(const TTemporaryFile&) = delete;
    TTemporaryFile& operator=(const TTemporaryFile&) = delete;

    // Puts the file in the target's place in one step; the old file stays whole until then.
    bool Replace(const String& target)
    {
        if (name.empty()) {
            const String self = "/proc/self/fd/" + std::to_string(fd);
            if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) == 0)
                return true;
            // A link cannot replace a file; a rename can, from a name of its own.
            for (int attempt = 0; attempt < TemporaryNameAttempts && errno == EEXIST && name.empty(); ++attempt) {
                const String candidate = TemporaryName(target);
                if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0)
                    name = candidate;
            }
            if (name.empty())
                return false;
        }
        if (::rename(name.c_str(), target.c_str()) != 0)
            return false;
        name.clear();
        return true;
    }

    int fd = -1;

private:
    String name;
};

// A file system that cannot sync (EINVAL) has nothing more to report; any other failure
// means the content may not have reached the disk.
bool SyncToDisk(int handle)
{
    return ::fsync(handle) == 0 || errno == EINVAL;
}

} // namespace

std::string_view TStringList::Item(std::size_t index) const
{
    return std::string_view(text).substr(Start(index), ends[index] - Start(index));
}

String TStringList::Strings(int index) const
{
    CheckListIndex(index, Count() - 1);
    return String(Item(static_cast<std::size_t>(index)));
}

void TStringList::Clear()
{
    text.clear();
    ends.clear();
}

void TStringList::Reserve(int count, std::size_t bytes)
{
    ends.reserve(ends.size() + static_cast<std::size_t>(std::max(count, 0)));
    text.reserve(text.size() + bytes);
}

void TStringList::Add(std::string_view item)
{
    text += item;
    ends.push_back(text.size());
}

void TStringList::Insert(int index, std::string_view item)
{
    CheckListIndex(index, Count());
    const auto at = static_cast<std::size_t>(index);
    text.insert(Start(at), item);
    ends.insert(ends.begin() + index, Start(at));
    for (auto end = ends.begin() + index; end != ends.end(); ++end)
        *end += item.size();
}

void TStringList::Delete(int index)
{
    CheckListIndex(index, Count() - 1);
    const auto at = static_cast<std::size_t>(index);
    const std::size_t start = Start(at);
    const std::size_t size = ends[at] - start;
    text.erase(start, size);
    ends.erase(ends.begin() + index);
    for (auto end = ends.begin() + index; end != ends.end(); ++end)
        *end -= size;
}

void TStringList::AddStrings(const TStringList& other)
{
    Reserve(other.Count(), other.text.size());
    for (std::size_t i = 0; i < other.ends.size(); ++i)
        Add(other.Item(i));
}

int TStringList::IndexOf(const String& text) const
{
    return IndexOfText(ToQString(text), Count(),
                       [this](int i) { return ToQString(String(Item(static_cast<std::size_t>(i)))); });
}

void TStringList::LoadFromFile(const String& fileName)
{
    QFile file(FilePath(fileName));
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(Translate("Errors", "Cannot open file %1").Arg({fileName}).ToLatin1());
    const QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw Exception(Translate("Errors", "Cannot open file %1").Arg({fileName}).ToLatin1());
    Clear();
    TLineReader reader(std::string_view(content.constData(), static_cast<std::size_t>(content.size())));
    for (std::string_view line; reader.Next(line);)
        Add(line);
}

String TStringList::Text() const
{
    String content;
    AppendText(content);
    return content;
}

void TStringList::AppendText(String& into) const
{
    into.reserve(into.size() + text.size() + 2 * ends.size());
    for (std::size_t i = 0; i < ends.size(); ++i) {
        into += Item(i);
        into += "\r\n";
    }
}

void TStringList::SaveToFile(const String& fileName) const
{
    SaveTextFile(fileName, Text());
}

bool TLineReader::Next(std::string_view& line)
{
    if (position >= text.size())
        return false;
    std::size_t stop = position;
    while (stop < text.size() && text[stop] != '\r' && text[stop] != '\n')
        ++stop;
    line = text.substr(position, stop - position);
    if (stop < text.size() && text[stop] == '\r')
        ++stop;
    if (stop < text.size() && text[stop] == '\n')
        ++stop;
    position = stop;
    return true;
}

std::vector<String> SplitLines(const String& text)
{
    std::vector<String> lines;
    TLineReader reader(text);
    for (std::string_view line; reader.Next(line);)
        lines.emplace_back(line);
    return lines;
}

String JoinLines(const std::vector<String>& lines)
{
    String text;
    for (const String& line : lines)
        text += line + "\r\n";
    return text;
}

String ReadTextFile(const String& fileName, std::size_t limit)
{
    // Not blocking, so that a FIFO in the file's place cannot hold start-up up.
    const TDescriptor file(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    struct stat status {};
    if (file.fd < 0 || ::fstat(file.fd, &status) != 0)
        throw Exception(Translate("Errors", "Cannot open file %1").Arg({fileName}).ToLatin1());
    if (!S_ISREG(status.st_mode))
        throw Exception(Translate("Errors", "Cannot open file %1: not a regular file").Arg({fileName}).ToLatin1());
    if (std::uintmax_t(status.st_size) > limit)
        throw Exception(Translate("Errors", "Cannot open file %1: larger than %2 bytes").Arg({fileName, IntToStr(limit)}).ToLatin1());
    // One byte more than allowed shows a file that grew since fstat.
    String content(std::size_t(status.st_size) + 1, '\0');
    const ssize_t got = ReadFully(file.fd, content.data(), content.size());
    if (got < 0)
        throw Exception(Translate("Errors", "Cannot open file %1").Arg({fileName}).ToLatin1());
    if (std::size_t(got) > limit)
        throw Exception(Translate("Errors", "Cannot open file %1: larger than %2 bytes").Arg({fileName, IntToStr(limit)}).ToLatin1());
    content.resize(std::size_t(got));
    return content;
}

namespace {

// Takes the lock that saves into the file's directory hold, for as long as it lives; a killed
// save lets go of it too.
class TSaveLock {
public:
    explicit TSaveLock(const String& fileName) : directory(OpenDirectoryOf(fileName))
    {
        if (directory.fd >= 0)
            ::flock(directory.fd, LOCK_EX);
    }

private:
    TDescriptor directory;
};

// Puts content in place of the file, under the save lock.
void ReplaceFile(const String& fileName, const String& content)
{
    const String target = SaveTarget(fileName);
    struct stat old {};
    const bool replacing = ::stat(target.c_str(), &old) == 0;
    // A file that its owner made read-only is not replaced behind their back, nor a directory.
    if (replacing && (S_ISDIR(old.st_mode) || ::access(target.c_str(), W_OK) != 0))
        throw Exception(Translate("Errors", "Cannot create file %1").Arg({fileName}).ToLatin1());
    // The new file gets the old one's permissions, and nobody else's meanwhile.
    TTemporaryFile file(target, replacing ? S_IRUSR | S_IWUSR : 0666);
    if (file.fd < 0 || (replacing && ::fchmod(file.fd, old.st_mode & 0777) != 0))
        throw Exception(Translate("Errors", "Cannot create file %1").Arg({fileName}).ToLatin1());
    // The content is on disk before it takes the old file's place: a failure throws it away,
    // with the old file untouched.
    if (!WriteFully(file.fd, content.data(), content.size()) || !SyncToDisk(file.fd))
        throw Exception(Translate("Errors", "Stream write error").ToLatin1());
    if (!file.Replace(target))
        throw Exception(Translate("Errors", "Cannot create file %1").Arg({fileName}).ToLatin1());
}

} // namespace

void SaveTextFile(const String& fileName, const String& content)
{
    // Rewriting what is there already would only wear the disk (and wait for its sync).
    if (FileHolds(fileName, content))
        return;
    const TSaveLock lock(fileName);
    ReplaceFile(fileName, content);
}

void UpdateTextFile(const String& fileName, std::size_t limit,
                    const std::function<String(const std::optional<String>& current)>& update)
{
    const TSaveLock lock(fileName);
    std::optional<String> current;
    if (FileExists(fileName))
        current = ReadTextFile(fileName, limit);
    const String content = update(current);
    if (current != content)
        ReplaceFile(fileName, content);
}

void RemoveSaveLeftovers(const String& fileName)
{
    const TDescriptor directory(OpenDirectoryOf(fileName));
    if (directory.fd < 0 || ::flock(directory.fd, LOCK_EX | LOCK_NB) != 0)
        return;
    const QFileInfo file(FilePath(fileName));
    const QString prefix = file.fileName() + TemporaryMarker;
    const QDir place = file.absoluteDir();
    for (const QString& name : place.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QString tag = name.mid(prefix.size());
        const bool temporary = name.startsWith(prefix) && tag.size() == TemporaryTagLength &&
                               std::all_of(tag.begin(), tag.end(), [](QChar c) {
                                   return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
                               });
        if (temporary)
            QFile::remove(place.filePath(name));
    }
}
