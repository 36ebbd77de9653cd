// Replays corpora without libFuzzer: feeds every file named, or found in a folder named, to the
// target once. Options (arguments starting with "-") are libFuzzer's and are ignored here.
#include "FuzzTarget.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The inputs a path stands for, in a fixed order; hidden files (a folder's placeholder) are
// not inputs.
std::vector<fs::path> Inputs(const fs::path& path)
{
    if (!fs::is_directory(path))
        return {path};
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(path))
        if (entry.is_regular_file() && !entry.path().filename().string().starts_with("."))
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

int main(int argc, char** argv)
{
    int replayed = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.starts_with("-"))
            continue;
        if (!fs::exists(argument)) {
            std::cerr << argument << ": no such file or folder\n";
            return 1;
        }
        for (const fs::path& input : Inputs(argument)) {
            std::ifstream file(input, std::ios::binary);
            if (!file) {
                std::cerr << input.string() << ": cannot be read\n";
                return 1;
            }
            const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
            std::cout << "replaying " << input.string() << std::endl;
            LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
            ++replayed;
        }
    }
    std::cout << replayed << " inputs replayed" << std::endl;
    return 0;
}
