// TStringList: an unsorted list of 8-bit strings, with its text-file load and save.
#pragma once

#include "SysUtils.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

class TStringList {
public:
    int Count() const { return static_cast<int>(ends.size()); }
    // Raises Exception "List index out of bounds" for an index outside 0..Count-1.
    String Strings(int index) const;
    void Clear();
    // Room for count more items of bytes characters in all, so that adding them moves nothing.
    void Reserve(int count, std::size_t bytes);
    void Add(std::string_view item);
    // Raises for an index outside 0..Count.
    void Insert(int index, std::string_view item);
    void Delete(int index);
    void AddStrings(const TStringList& other);
    // The index of the first item equal to text regardless of letter case, or -1.
    int IndexOf(const String& text) const;
    // Every item followed by CR LF, the last one included.
    String Text() const;
    // Appends Text() to into, without making it apart first.
    void AppendText(String& into) const;

    // Replaces the items by the lines of the file, byte for byte. A line ends at CR LF, a lone
    // CR or a lone LF; reading stops at the first NUL byte; a last line without an end is
    // still a line, and an empty line is an empty item. Raises "Cannot open file <name>" when
    // the file cannot be read.
    void LoadFromFile(const String& fileName);
    // Writes Text() as SaveTextFile does.
    void SaveToFile(const String& fileName) const;

private:
    std::string_view Item(std::size_t index) const;
    std::size_t Start(std::size_t index) const { return index == 0 ? 0 : ends[index - 1]; }

    // The items back to back, and where each one ends: a list of short lines (a history holds
    // tens of thousands) costs their characters and one offset each.
    String text;
    std::vector<std::size_t> ends;
};

// The lines of 8-bit text one after the other, by the rules of TStringList::LoadFromFile,
// without copying them.
class TLineReader {
public:
    explicit TLineReader(std::string_view text) : text(text.substr(0, text.find('\0'))) {}
    // The next line, or false after the last one.
    bool Next(std::string_view& line);
    // Bytes not read yet: no more lines than this can follow.
    std::size_t Left() const { return text.size() - position; }

private:
    std::string_view text;
    std::size_t position = 0;
};

// Splits 8-bit text into lines by the rules of TStringList::LoadFromFile.
std::vector<String> SplitLines(const String& text);
// Joins lines as TStringList::SaveToFile writes them.
String JoinLines(const std::vector<String>& lines);

// The whole content of a regular file of at most limit bytes. Raises "Cannot open file
// <name>" when it cannot be read, with ": not a regular file" or ": larger than <limit>
// bytes" added when it is not read for those reasons; such a file is not read at all.
String ReadTextFile(const String& fileName, std::size_t limit);
// Puts content in the file, unless the file holds exactly that already: then nothing is
// written. The file is replaced only once the new content is complete on disk, so a failed
// save leaves the old file as it was. Raises "Cannot create file <name>" when the file cannot
// be created or replaced, "Stream write error" when writing stops short.
// Saves into the same directory hold its lock, so that RemoveSaveLeftovers can tell that none
// is under way.
void SaveTextFile(const String& fileName, const String& content);
// Saves what update makes of the file's content as it is now (none when there is no file),
// holding the save lock from the reading to the writing, so that copies that save into the
// same file one after the other each see what the other wrote. Reads as ReadTextFile does,
// at most limit bytes, and writes as SaveTextFile does, with the same errors.
void UpdateTextFile(const String& fileName, std::size_t limit,
                    const std::function<String(const std::optional<String>& current)>& update);
// Removes the temporary files that saves killed before they finished left beside the file:
// the file's name followed by ".unfinished-save-" and 16 hexadecimal digits, and nothing else.
// Does nothing while any save into that directory is under way.
void RemoveSaveLeftovers(const String& fileName);
