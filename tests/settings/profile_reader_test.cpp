// The profile reader on its own. The expected values are what the platform's reader
// (Wine's GetPrivateProfileIntA, asked with tools/profile-probe) returns for the
// same bytes, with the fallback -1, except where a case says otherwise.
#include "settings/profile_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

using namespace std::string_literals;

int32_t Parse(const std::string& bytes, const char* section = "Settings", const char* key = "key") {
    return ParseProfileInt(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), section, key, -1);
}

std::string Utf16(const std::string& ascii, bool bigEndian) {
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char c : ascii) {
        out += bigEndian ? "\0"s + c : std::string(1, c) + '\0';
    }
    return out;
}

struct ReaderCase {
    const char* name;
    std::string bytes;
    int32_t expected;
    const char* section = "Settings";
    const char* key = "key";
};

void PrintTo(const ReaderCase& c, std::ostream* out) { *out << c.name; }

const std::string S = "[Settings]\n";

const ReaderCase kCases[] = {
    // Layout.
    {"CrLf", "[Settings]\r\nkey=1\r\n", 1},
    {"CrAlone", "[Settings]\rkey=1\r", 1},
    {"NoLastLineEnd", S + "key=1", 1},
    {"EveryCrEndsALine", "[Other]\n[Settings]\rkey=1\n", 1},
    {"EmptyFile", "", -1},
    {"SectionLetterCase", "[sETTINGS]\nKEY=1\n", 1},
    {"SectionNameTrimmed", "[ \t\x0b Settings \x1a]\nkey=1\n", 1},
    {"SectionLineIndented", "  \t[Settings]  \nkey=1\n", 1},
    {"SpaceInsideTheSectionName", "[Set tings]\nkey=1\n", -1},
    {"TextAfterTheBracket", "[Settings] ; main\nkey=1\n", 1},
    {"TheLastBracketCloses", "[Settings] ;]\nkey=1\n", -1},
    {"UnclosedHeaderIsAKey", S + "[Other\nkey=1\n", 1},
    {"KeyAfterTheHeaderOnItsLine", "[Settings]key=1\n", -1},
    {"SpacesAroundEquals", S + " \tkey \t= \t1 \t\n", 1},
    {"SpaceInsideTheKey", S + "k ey=1\n", -1},
    {"OnlyThisWhiteSpace", S + "\x01key=1\n", -1},
    {"NoBreakSpaceIsNoSpace", S + "\xA0key=1\n", -1},
    {"CtrlZIsSpace", S + "\x1akey=1\x1a\n", 1},
    {"OnlyAsciiLettersFold", "\xEF\xBB\xBF[Sett\xC4\xB0ngs]\nkey=1\n", -1},
    {"KelvinSignIsNoK", "\xEF\xBB\xBF" + S + "\xE2\x84\xAA" + "ey=1\n", -1},
    {"KeysOutsideTheSection", "key=1\n[Settings]\n[Other]\nkey=2\n", -1},
    {"OnlyTheFirstSectionOfTheName", S + "other=1\n[Settings]\nkey=5\n", -1},
    {"TheFirstKeyDecides", S + "KEY=1\nkey=2\n", 1},
    {"AKeyWithoutEqualsHidesALaterOne", S + "key\nkey=2\n", -1},
    {"CommentLinesAreJustOtherKeys", S + ";key=1\n#key=2\nkey=3\n", 3},
    {"ACommentIsAKeyToo", S + ";key=1\n", 1, "Settings", ";key"},
    {"EmptySectionNameIsTheTopOfTheFile", " key=4\n[]\nkey=3\n", 4, " "},
    // Values.
    {"EmptyValue", S + "key=\n", -1},
    {"BlankValue", S + "key=  \t\n", -1},
    {"Zero", S + "key=0\n", 0},
    {"TrailingText", S + "key=12;comment\n", 12},
    {"Words", S + "key=true\n", 0},
    {"Signs", S + "key=-2\n", -2},
    {"TwoSigns", S + "key=+-1\n", 0},
    {"Hex", S + "key=0x1fA\n", 506},
    {"HexPrefixIsLowerCaseOnly", S + "key=0X1f\n", 0},
    {"Binary", S + "key=0b101\n", 5},
    {"OctalPrefix", S + "key=0o17\n", 15},
    {"LeadingZeroIsStillDecimal", S + "key=010\n", 10},
    {"WrapsAround", S + "key=4294967297\n", 1},
    {"NegativeWraps", S + "key=-2147483649\n", 2147483647},
    {"ControlCharactersBeforeTheNumber", S + "key=\x01\x02\x1f 1\n", 1},
    {"TwentyNineCharactersCount", S + "key=" + std::string(28, '0') + "1\n", 1},
    {"TheThirtiethDoesNot", S + "key=" + std::string(29, '0') + "1\n", 0},
    {"LongRunOfDigits", S + "key=" + std::string(100000, '1') + "\n", 1729917383},
    {"DoubleQuotes", S + "key=\" -1 \"\n", -1},
    {"SingleQuotes", S + "key='1'\n", 1},
    {"OpeningQuoteOnly", S + "key=\"1\n", 0},
    {"EmptyQuotes", S + "key=''\n", -1},
    {"QuotedThirtyCharacters", S + "key=\"" + std::string(27, '0') + "1\"\n", 1},
    {"QuotedThirtyOneCharactersLoseTheLastDigit", S + "key=\"" + std::string(28, '0') + "1\"\n", 0},
    // NUL bytes end a name or a value.
    {"NulEndsTheKey", S + "key\0junk=1\n"s, 1},
    {"NulBeforeTheKey", S + "\0key=1\n"s, -1},
    {"NulEndsTheValue",
     S + "key=1\0"
         "2\n"s,
     1},
    {"NulStartsTheValue",
     S + "key=\0"
         "1\n"s,
     -1},
    {"NulEndsTheSectionName", "[Settings\0x]\nkey=1\n"s, 1},
    {"SpaceBeforeANulStays", "[Settings \0]\nkey=1\n"s, -1},
    {"QuotesBeforeANul", S + "key=\"1\"\0x\n"s, 1},
    // Encodings.
    {"Utf8Mark", "\xEF\xBB\xBF" + S + "key=1\n", 1},
    {"Utf8MarkTwice", "\xEF\xBB\xBF\xEF\xBB\xBF" + S + "key=1\n", -1},
    {"Utf16LittleEndian", Utf16("[Settings]\r\nkey=1\r\n", false), 1},
    {"Utf16BigEndian", Utf16("[Settings]\r\nkey=1\r\n", true), 1},
    // A lone last byte of a UTF-16 file: the platform reader takes it together with
    // whatever byte follows the file in its memory, so its answer varies from run to
    // run (0, 1 or 17 below). Ours is steady: the byte is an ordinary character.
    {"Utf16OddLastByteIsACharacter", Utf16("[Settings]\r\nkey=", false) + "7", 0},
    {"Utf16OddLastByteAfterTheNumber", Utf16("[Settings]\r\nkey=1", false) + "7", 1},
    {"FfFeMakesAnyFileUtf16", "\xFF\xFE" + S + "key=1\n", -1},
    {"NonAsciiIsNoSpace",
     "\xEF\xBB\xBF" + S +
         "key=\xE3\x80\x80"
         "1\n",
     0},
    {"BrokenUtf8KeepsTheLineEnd", "\xEF\xBB\xBF" + S + "x=\xE3\x80\nkey=1\n", 1},
    {"OverlongEqualsIsNoEquals",
     S + "key\xC0\xBD"
         "1\n",
     -1},
};

class Reader : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(Reader, ReadsAsThePlatformDoes) {
    const ReaderCase& c = GetParam();
    EXPECT_EQ(Parse(c.bytes, c.section, c.key), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Profile, Reader, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ReaderCase>& param) { return param.param.name; });

// Files on disk go through the same reading in chunks.
class ReaderFile : public ::testing::Test {
  protected:
    void SetUp() override {
        path = std::filesystem::temp_directory_path() /
               ("velmarin-reader-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".ini");
    }
    void TearDown() override { std::filesystem::remove_all(path); }

    int32_t ReadBack(const std::string& bytes, const char* key = "key") {
        std::ofstream(path, std::ios::binary) << bytes;
        return ReadProfileInt(path.c_str(), "Settings", key, -1);
    }

    std::filesystem::path path;
};

TEST_F(ReaderFile, AMissingFileGivesTheFallback) {
    EXPECT_EQ(ReadProfileInt(path.c_str(), "Settings", "key", 42), 42);
}

TEST_F(ReaderFile, ADirectoryGivesTheFallback) {
    std::filesystem::create_directory(path);
    EXPECT_EQ(ReadProfileInt(path.c_str(), "Settings", "key", -1), -1);
}

// Wherever the reads split the file, the answer is that of the whole file.
TEST_F(ReaderFile, AValueAcrossEveryChunkBoundaryReadsTheSame) {
    for (size_t pad = 4060; pad < 4110; ++pad) {
        const std::string bytes = S + std::string(pad - S.size(), ';') + "\nkey = \"0x7fff\"\n";
        EXPECT_EQ(ReadBack(bytes), 32767) << "pad " << pad;
    }
}

TEST_F(ReaderFile, LongLinesAndABigFileAreReadSafely) {
    const std::string bytes = std::string(8 << 20, 'x') + "\n" + S + "other=" + std::string(3 << 20, '\0') +
                              "\nkey" + std::string(1 << 20, ' ') + "=" + std::string(1 << 20, '\t') + "9\n";
    EXPECT_EQ(ReadBack(bytes), 9);
}

// Any bytes at all, as small random files built from the characters the syntax
// cares about: reading the file gives the same as reading the bytes at once, and
// both agree for every one of the plug-in's keys.
TEST_F(ReaderFile, RandomFilesReadTheSameFromDiskAsFromMemory) {
    std::mt19937 random(20240601);
    const char alphabet[] = "[]=\"' \t\r\n\x1a\x0b;#+-0123456789xobSettingskeyKEY\xEF\xBB\xBF\xFF\xFE";
    std::uniform_int_distribution<size_t> pick(0, sizeof alphabet - 1); // the terminator is a NUL byte
    std::uniform_int_distribution<size_t> length(0, 9000);
    for (int n = 0; n < 200; ++n) {
        std::string bytes;
        for (size_t i = length(random); i > 0; --i) {
            bytes += alphabet[pick(random)];
        }
        if (n % 2 == 0) {
            bytes = S + bytes;
        }
        EXPECT_EQ(ReadBack(bytes), Parse(bytes)) << "file " << n;
    }
}

} // namespace
