// TStringList: an unsorted list of 8-bit strings, with its text-file load and save.
#pragma once

#include "SysUtils.h"

#include <vector>

class TStringList {
public:
    int Count() const { return static_cast<int>(Items.size()); }
    // Raises Exception "List index out of bounds" for an index outside 0..Count-1.
    const String& Strings(int index) const;
    void Clear() { Items.clear(); }
    void Add(const String& item) { Items.push_back(item); }
    // Raises for an index outside 0..Count.
    void Insert(int index, const String& item);
    void Delete(int index);
    void AddStrings(const TStringList& other);
    // The index of the first item equal to text regardless of letter case, or -1.
    int IndexOf(const String& text) const;

    // Replaces the items by the lines of the file, byte for byte. A line ends at CR LF, a lone
    // CR or a lone LF; reading stops at the first NUL byte; a last line without an end is
    // still a line, and an empty line is an empty item. Raises "Cannot open file <name>" when
    // the file cannot be read.
    void LoadFromFile(const String& fileName);
    // Writes every item followed by CR LF, the last one included. The file is replaced only
    // once the new content is complete on disk, so a failed save leaves the old file as it
    // was. Raises "Cannot create file <name>" when the file cannot be created or replaced,
    // "Stream write error" when writing stops short.
    void SaveToFile(const String& fileName) const;

private:
    std::vector<String> Items;
};

// Splits 8-bit text into lines by the rules of TStringList::LoadFromFile.
std::vector<String> SplitLines(const String& text);
// Joins lines as TStringList::SaveToFile writes them.
String JoinLines(const std::vector<String>& lines);
