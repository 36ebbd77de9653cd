// TStringList's list operations and its file format.
#include "StringList.h"

#include "Exception.h"
#include "Latin1.h"
#include "Lists.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QString>

#include <algorithm>
#include <cstdint>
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

// The directory a file is in, open for its lock.
int OpenDirectoryOf(const String& fileName)
{
    const QByteArray directory = QFile::encodeName(QFileInfo(FilePath(fileName)).absolutePath());
    return ::open(directory.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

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
        throw Exception("Cannot open file " + fileName);
    const QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw Exception("Cannot open file " + fileName);
    Clear();
    TLineReader reader(std::string_view(content.constData(), static_cast<std::size_t>(content.size())));
    for (std::string_view line; reader.Next(line);)
        Add(line);
}

String TStringList::Text() const
{
    String content;
    content.reserve(text.size() + 2 * ends.size());
    for (std::size_t i = 0; i < ends.size(); ++i) {
        content += Item(i);
        content += "\r\n";
    }
    return content;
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
        throw Exception("Cannot open file " + fileName);
    if (!S_ISREG(status.st_mode))
        throw Exception("Cannot open file " + fileName + ": not a regular file");
    if (std::uintmax_t(status.st_size) > limit)
        throw Exception("Cannot open file " + fileName + ": larger than " + std::to_string(limit) + " bytes");
    // One byte more than allowed shows a file that grew since fstat.
    String content(std::size_t(status.st_size) + 1, '\0');
    const ssize_t got = ReadFully(file.fd, content.data(), content.size());
    if (got < 0)
        throw Exception("Cannot open file " + fileName);
    if (std::size_t(got) > limit)
        throw Exception("Cannot open file " + fileName + ": larger than " + std::to_string(limit) + " bytes");
    content.resize(std::size_t(got));
    return content;
}

void SaveTextFile(const String& fileName, const String& content)
{
    // Rewriting what is there already would only wear the disk (and wait for its sync).
    if (FileHolds(fileName, content))
        return;
    // Held until the temporary file is renamed or removed; a killed save lets go of it too.
    const TDescriptor directory(OpenDirectoryOf(fileName));
    if (directory.fd >= 0)
        ::flock(directory.fd, LOCK_EX);
    QSaveFile file(FilePath(fileName));
    if (!file.open(QIODevice::WriteOnly))
        throw Exception("Cannot create file " + fileName);
    // QSaveFile's commit does not see a failed flush of its buffer (a full disk) and would put
    // the short file in place, so the content is flushed and synced here first, and a failure
    // throws the new content away with the old file untouched.
    const qint64 written = file.write(content.data(), static_cast<qint64>(content.size()));
    if (written != static_cast<qint64>(content.size()) || !file.flush() || !SyncToDisk(file.handle())) {
        file.cancelWriting();
        throw Exception("Stream write error");
    }
    if (!file.commit())
        throw Exception(file.error() == QFileDevice::RenameError ? "Cannot create file " + fileName
                                                                   : String("Stream write error"));
}

void RemoveSaveLeftovers(const String& fileName)
{
    const TDescriptor directory(OpenDirectoryOf(fileName));
    if (directory.fd < 0 || ::flock(directory.fd, LOCK_EX | LOCK_NB) != 0)
        return;
    const QFileInfo file(FilePath(fileName));
    const QString prefix = file.fileName() + ".";
    constexpr int SuffixLength = 6;
    const QDir place = file.absoluteDir();
    for (const QString& name : place.entryList({prefix + "*"}, QDir::Files | QDir::Hidden | QDir::System)) {
        const QString suffix = name.mid(prefix.size());
        const bool temporary = suffix.size() == SuffixLength && std::all_of(suffix.begin(), suffix.end(), [](QChar c) {
                                   return c.unicode() < 128 && c.isLetterOrNumber();
                               });
        if (temporary)
            QFile::remove(place.filePath(name));
    }
}
