// SPDX-License-Identifier: MIT
// Replays a fuzz target's committed corpus as ordinary tests: every file of
// the corpus folder is one test case fed to LLVMFuzzerTestOneInput. A finding
// the fuzzer once made (a crash, a failed check) stays fixed this way in every
// build, with gcc as with clang, under the sanitizers as without.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

std::vector<std::string> CorpusFiles()
{
    std::vector<std::string> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(ZK_FUZZ_CORPUS, ec))
        if (entry.is_regular_file())
            files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    return files;
}

std::string TestName(const testing::TestParamInfo<std::string>& info)
{
    std::string name;
    for (char c : info.param)
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    // File names differing only in punctuation would clash.
    return name + "_" + std::to_string(info.index);
}

class Replay : public testing::TestWithParam<std::string> {};

TEST_P(Replay, RunsCleanly)
{
    std::ifstream in(fs::path(ZK_FUZZ_CORPUS) / GetParam(), std::ios::binary);
    ASSERT_TRUE(in) << GetParam();
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // A finding aborts the process with its message; a clean run returns 0.
    EXPECT_EQ(0, LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

INSTANTIATE_TEST_SUITE_P(Corpus, Replay, testing::ValuesIn(CorpusFiles()), TestName);

TEST(Corpus, IsCommitted) { EXPECT_FALSE(CorpusFiles().empty()) << "no seed files in " << ZK_FUZZ_CORPUS; }

}  // namespace
