// sonavel-catalog run as the user runs it: verify's exit code and its list, dump and
// export in UTF-8, repair with its copy and its list of what was left out.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "catalog/record.h"
#include "store/isamv3.h"
#include "store/lock.h"

namespace {

// One disc as makeCatalog writes it. The text members hold raw stored bytes, either code page 1252
// or UTF-8, so a test decides which form the tool has to read.
struct Disc {
    std::int32_t length;
    std::int16_t tracks;
    std::string artist, title;  // bytes as the player stores them
    // May hold fewer titles than tracks says; makeCatalog stores an empty title for each one that
    // is absent and ignores those past the count.
    std::vector<std::string> trackTitles;
};

struct ToolRun {
    // -1 when the tool could not be started or did not exit normally, so it matches none of the
    // codes 0, 1 and 2 the tests expect.
    int exitCode;
    std::string out;  // standard output and standard error
};

// Gives each test its own temporary directory and a catalog base path in it. The tests build a
// catalog through the store library, damage its files byte by byte where needed, then judge the
// tool only by its output, its exit code and the files it leaves.
class CatalogTool : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/catalog-tool-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
        // Holds for this test process only: the tool runs as a child process and chooses its own
        // id file.
        lockSetIdFile((dir_ + "/proc.id").c_str());
        base_ = dir_ + "/cddat";
    }
    void TearDown() override {
        lockSetIdFile(nullptr);
        std::filesystem::remove_all(dir_);
    }

    // Builds the catalog from scratch and adds the discs in the order given, which the tests count
    // on as record numbers 1, 2, 3. A failed ASSERT leaves this helper only; the calling test goes
    // on.
    void makeCatalog(const std::vector<Disc>& discs) {
        ASSERT_EQ(bt3VlCreate(base_.c_str(), catalogKeys, catalogMinRecord, catalogMaxRecord, catalogGranule), 0);
        IsamFd* h = bt3Open(base_.c_str(), 0x4001);
        ASSERT_NE(h, nullptr) << bt3ErrText();
        auto* record = reinterpret_cast<std::uint8_t*>(bt3GetBuff(h, 0));
        for (const Disc& d : discs) {
            // The one buffer serves all discs, so without this the bytes of a longer earlier text
            // would stay behind a shorter one.
            std::memset(record, 0, catalogMaxRecord);
            writeLe16(record, 100);
            // Each disc is given the same three track lengths. The dump test expects those past
            // the track count as 0: a disc of two tracks shows 1000, 2000, 0.
            writeDiscKey(record, d.length, d.tracks, 1000, 2000, 3000);
            writeTextField(record, rec::artist, d.artist.c_str());
            writeTextField(record, rec::title, d.title.c_str());
            // Track titles are packed one after the other, each with its ending zero byte, and the
            // final position is the record's length. "One" and "Two, too" take 4 + 9 = 13 bytes,
            // so that record is rec::trackTitles + 13 bytes long.
            std::size_t at = rec::trackTitles;
            for (int t = 0; t < d.tracks; ++t) {
                const std::string title = t < int(d.trackTitles.size()) ? d.trackTitles[std::size_t(t)] : "";
                std::memcpy(record + at, title.c_str(), title.size() + 1);
                at += title.size() + 1;
            }
            ASSERT_GT(bt3VlAdd(h, reinterpret_cast<char*>(record), std::int16_t(at)), 0) << bt3ErrText();
        }
        bt3FreeBuff(reinterpret_cast<char*>(record));
        ASSERT_EQ(bt3Close(h), 0);
    }

    // Runs the tool through the shell, with the arguments pasted in unquoted: a space separates
    // arguments, and a path must hold no character special to the shell. Both output streams share
    // one pipe, and their relative order can differ from the order of writing because standard
    // output is buffered there.
    static ToolRun tool(const std::string& arguments) {
        const std::string command = std::string(SONAVEL_CATALOG_TOOL) + " " + arguments + " 2>&1";
        std::FILE* pipe = ::popen(command.c_str(), "r");
        ToolRun run{-1, ""};
        if (pipe == nullptr) return run;
        char chunk[4096];
        for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) run.out.append(chunk, n);
        // pclose returns a wait status, not the exit code; on Linux exit code 1 arrives as 256,
        // hence the macros.
        const int status = ::pclose(pipe);
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return run;
    }

    // A file that cannot be opened gives an empty vector and no error, so code that indexes into
    // the result needs the file to exist.
    std::vector<std::uint8_t> bytesOf(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    std::string dir_, base_;
};

// Covers both stored forms and the awkward cases of the output formats: disc 1 is in 1252 with
// quotes and commas, disc 2 is in UTF-8, and disc 3 has an empty title and empty first and last
// tracks.
const std::vector<Disc> threeDiscs = {
    {200000, 2, "Bj\xF6rk", "Caf\xE9 \"Live\", \x80 5", {"One", "Two, too"}},
    {300000, 1, "\xD0\x9C\xD0\xB8\xD1\x80", "UTF-8 already", {"\xE2\x82\xAC"}},
    {400000, 3, "Plain", "", {"", "B", ""}},
};

TEST_F(CatalogTool, VerifySaysCleanOrListsEachProblemWithItsExitCode) {
    makeCatalog(threeDiscs);
    ToolRun run = tool("verify " + base_);
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_EQ(run.out, base_ + ": 3 records, no problems found\n");
    // The extension is cut off before the set is opened, so this names the same catalog as the
    // bare base.
    EXPECT_EQ(tool("verify " + base_ + ".st").exitCode, 0);
    // A catalog whose files are named in capitals, named by its ".ST" file.
    for (const char* ext : {".nx", ".mp", ".st"}) {
        // The copies are ROCK.NX, ROCK.MP and ROCK.ST. The expected message below still says ROCK,
        // without the extension.
        std::string upper = ext;
        for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
        std::filesystem::copy_file(base_ + ext, dir_ + "/ROCK" + upper);
    }
    run = tool("verify " + dir_ + "/ROCK.ST");
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_EQ(run.out, dir_ + "/ROCK: 3 records, no problems found\n");

    // The disc-key index counts a key too many, and the mapper names a dead owner.
    std::vector<std::uint8_t> nx = bytesOf(base_ + ".nx");
    // Only the count in the header changes, from 3 to 4. The tree keeps its 3 keys, so the two
    // disagree.
    nx[36] = 4;
    std::ofstream(base_ + ".nx", std::ios::binary).write(reinterpret_cast<const char*>(nx.data()), std::streamsize(nx.size()));
    std::vector<std::uint8_t> mp = bytesOf(base_ + ".mp");
    mp[50] = 9;
    std::ofstream(base_ + ".mp", std::ios::binary).write(reinterpret_cast<const char*>(mp.data()), std::streamsize(mp.size()));
    run = tool("verify " + base_);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.out.find("cddat.nx: index 0: its tree has 3 keys, the header counts 4\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("cddat.mp: the owner field names process 9, which no longer has the set open\n"), std::string::npos)
        << run.out;
    // Neither change touches a record, so all 3 can still be kept although the exit code is 1.
    EXPECT_NE(run.out.find("2 problems found; 3 records can be kept, 0 cannot"), std::string::npos) << run.out;
}

TEST_F(CatalogTool, DumpAndExportWriteEveryDiscInUtf8) {
    makeCatalog(threeDiscs);
    ToolRun run = tool("dump " + base_);
    EXPECT_EQ(run.exitCode, 0);
    // The whole output is compared, so a change in key order, escaping or spacing fails here, as
    // would any message on standard error.
    EXPECT_EQ(run.out,
              "{\"record\":1,\"version\":100,\"discLength\":200000,\"trackCount\":2,\"trackLengths\":[1000,2000,0],"
              "\"artist\":\"Bj\xC3\xB6rk\",\"title\":\"Caf\xC3\xA9 \\\"Live\\\", \xE2\x82\xAC 5\",\"tracks\":[\"One\","
              "\"Two, too\"]}\n"
              "{\"record\":2,\"version\":100,\"discLength\":300000,\"trackCount\":1,\"trackLengths\":[1000,0,0],"
              "\"artist\":\"\xD0\x9C\xD0\xB8\xD1\x80\",\"title\":\"UTF-8 already\",\"tracks\":[\"\xE2\x82\xAC\"]}\n"
              "{\"record\":3,\"version\":100,\"discLength\":400000,\"trackCount\":3,\"trackLengths\":[1000,2000,3000],"
              "\"artist\":\"Plain\",\"title\":\"\",\"tracks\":[\"\",\"B\",\"\"]}\n");

    run = tool("export " + base_ + " --csv");
    EXPECT_EQ(run.exitCode, 0);
    // The disc with the most tracks sets the number of title columns, here 3, and shorter discs
    // are padded with empty fields. A field with a comma or a quote is quoted, and its inner
    // quotes are doubled.
    EXPECT_EQ(run.out,
              "artist,title,track_count,disc_length_ms,track_1_length_ms,track_2_length_ms,track_3_length_ms,"
              "track_1,track_2,track_3\r\n"
              "Bj\xC3\xB6rk,\"Caf\xC3\xA9 \"\"Live\"\", \xE2\x82\xAC 5\",2,200000,1000,2000,0,One,\"Two, too\",\r\n"
              "\xD0\x9C\xD0\xB8\xD1\x80,UTF-8 already,1,300000,1000,0,0,\xE2\x82\xAC,,\r\n"
              "Plain,,3,400000,1000,2000,3000,,B,\r\n");
}

TEST_F(CatalogTool, RepairKeepsACopyRebuildsAndListsWhatWasLeftOut) {
    makeCatalog(threeDiscs);
    // Record 2's track count becomes 0: it no longer parses. Its slot starts at the
    // store offset its map entry (the second, at 538 + 6) names.
    const std::vector<std::uint8_t> mp = bytesOf(base_ + ".mp");
    // Three bytes, lowest first: 10 02 00 in hex would give offset 0x210, which is 528.
    const long slot = long(mp[544]) | long(mp[545]) << 8 | long(mp[546]) << 16;
    std::vector<std::uint8_t> st = bytesOf(base_ + ".st");
    // The first 6 skips the slot's head; the second skips the record's 2-byte version and 4-byte
    // disc length to reach the track count. Disc 2 has one track, so clearing the low byte makes
    // the whole count 0.
    st[std::size_t(slot + 6 + 6)] = 0;
    std::ofstream(base_ + ".st", std::ios::binary).write(reinterpret_cast<const char*>(st.data()), std::streamsize(st.size()));

    // The repair takes its process id where the player takes its own: in the user's
    // runtime directory.
    std::filesystem::create_directories(dir_ + "/run");
    ::setenv("XDG_RUNTIME_DIR", (dir_ + "/run").c_str(), 1);
    // The child process inherits the variable set just before, so it has to be set before this
    // run; it is removed afterwards so that later runs do not see it.
    ToolRun run = tool("repair " + base_);
    ::unsetenv("XDG_RUNTIME_DIR");
    EXPECT_TRUE(std::filesystem::exists(dir_ + "/run/sonavel/proc.id"));
    EXPECT_EQ(run.exitCode, 1) << run.out;  // a record left out is no success
    EXPECT_NE(run.out.find("cddat.st: record 2 does not parse: track count 0\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("record 2 left out: track count 0\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(base_ + ": repaired; 2 records kept, 1 left out\n"), std::string::npos) << run.out;
    const std::size_t kept = run.out.find("The damaged files are kept as ");
    ASSERT_NE(kept, std::string::npos);
    // The copy's name carries the date and time, so it is read from the output: 30 is the length
    // of the phrase searched for above, and the name ends before ".*".
    const std::string copy = run.out.substr(kept + 30, run.out.find(".*", kept) - kept - 30);
    // The copy must equal the damaged bytes, not the rebuilt ones, since it is the only place left
    // that holds the record left out.
    EXPECT_EQ(bytesOf(copy + ".st"), st);

    run = tool("verify " + base_);
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_EQ(run.out, base_ + ": 2 records, no problems found\n");
    // The catalog is sound by now, so repair stops after its check, with exit code 0 and no new
    // copy.
    run = tool("repair " + base_);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.out.find("nothing changed"), std::string::npos);
}

// The map lost or damaged: the records are salvaged from the slots of cddat.st, exactly
// those the catalog held (rewritten records in their last form, deleted ones not at
// all), and the catalog is rebuilt with every one of them.
struct LostMap {
    // Also becomes the test's name suffix, so letters, digits and underscores only.
    const char* name;
    std::function<void(const std::string& base)> damage;
    // 0 means the map was intact; the test then expects the summary without its note about records
    // found without the map.
    int salvaged;  // of the records kept, found without the map
};

class CatalogToolLostMap : public CatalogTool, public ::testing::WithParamInterface<LostMap> {
protected:
    // Eight discs; two of three tracks rewritten with long titles (they move to larger
    // slots, their old slots are freed), one deleted.
    void makeWornCatalog() {
        // The track counts run 1, 2, 3, 1, 2, 3, 1, 2. Discs 2 and 5 are therefore the ones with
        // three tracks, and disc 6, deleted below, has one.
        std::vector<Disc> discs;
        for (int i = 0; i < 8; ++i)
            discs.push_back({100000 + 1000 * i, std::int16_t(1 + i % 3), "Artist " + std::to_string(i), "T",
                             {"one", "two", "three"}});
        makeCatalog(discs);
        IsamFd* h = bt3Open(base_.c_str(), 0x4001);
        ASSERT_NE(h, nullptr) << bt3ErrText();
        char* record = bt3GetBuff(h, 0);
        auto* bytes = reinterpret_cast<std::uint8_t*>(record);
        for (int i : {2, 5}) {
            std::memset(record, 0, catalogMaxRecord);
            writeDiscKey(bytes, 100000 + 1000 * i, 3, 1000, 2000, 3000);
            // Makes the record with this key the current one for the write below. The artist is
            // not set again here, yet the salvage test expects "Artist 5" afterwards, so the
            // rewrite relies on the find having filled the buffer with the stored record.
            ASSERT_GT(bt3Find(h, record), 0);
            writeTextField(bytes, rec::title, std::string(50, 'L').c_str());
            // 50 letters and the ending zero make 51 bytes, so title t starts at 51 * t and the
            // titles stay packed without gaps. Together they take 153 bytes where "one", "two" and
            // "three" took 14, which is why the record outgrows its slot.
            for (int t = 0; t < 3; ++t) writeTextField(bytes, rec::trackTitles + 51 * std::size_t(t), std::string(50, char('x' + t)).c_str());
            ASSERT_GE(bt3VlWrite(h, record, std::int16_t(rec::trackTitles + 3 * 51)), 0) << bt3ErrText();
        }
        std::memset(record, 0, catalogMaxRecord);
        writeDiscKey(reinterpret_cast<std::uint8_t*>(record), 106000, 1, 1000, 2000, 3000);
        // The delete takes only the handle and acts on the record found here.
        ASSERT_GT(bt3Find(h, record), 0);
        ASSERT_EQ(bt3Delete(h), 0);
        bt3FreeBuff(record);
        ASSERT_EQ(bt3Close(h), 0);
    }

    // The discs of a dump, without their record numbers, in key order.
    static std::vector<std::string> discsOf(const std::string& dump) {
        std::vector<std::string> discs;
        std::size_t at = 0;
        for (std::size_t end; (end = dump.find('\n', at)) != std::string::npos; at = end + 1) {
            const std::string line = dump.substr(at, end - at);
            // Skips messages from standard error, which arrive mixed into the same output.
            if (line.rfind("{\"record\":", 0) == 0) discs.push_back(line.substr(line.find(',')));
        }
        std::sort(discs.begin(), discs.end());
        return discs;
    }
};

TEST_P(CatalogToolLostMap, RepairSalvagesEveryRecordFromTheStoreFile) {
    makeWornCatalog();
    // Must be taken before the damage: it is the measure for both the repaired catalog and the
    // copy.
    const std::vector<std::string> before = discsOf(tool("dump " + base_).out);
    ASSERT_EQ(before.size(), 7u);
    GetParam().damage(base_);

    ToolRun run = tool("repair " + base_);
    // A lost map or index alone is no failure: the code is 0 as long as no record is left out.
    EXPECT_EQ(run.exitCode, 0) << run.out;
    const std::string kept = base_ + ": repaired; 7 records kept" +
                             (GetParam().salvaged > 0 ? " (" + std::to_string(GetParam().salvaged) +
                                                            " of them found in cddat.st without the map)"
                                                      : std::string()) +
                             ", 0 left out\n";
    EXPECT_NE(run.out.find(kept), std::string::npos) << run.out;
    // Artist 5 is the sixth record, past the three map entries that MapCutInItsEntries leaves, so
    // it is salvaged in each case where any record is.
    if (GetParam().salvaged > 0) {
        EXPECT_NE(run.out.find("of cddat.st found without the map: Artist 5 / " + std::string(50, 'L') + "\n"),
                  std::string::npos)
            << run.out;
    }
    EXPECT_EQ(discsOf(tool("dump " + base_).out), before);
    EXPECT_EQ(tool("verify " + base_).exitCode, 0);
    // The damaged copy kept beside the catalog gives them too.
    const std::size_t copyAt = run.out.find("The damaged files are kept as ");
    ASSERT_NE(copyAt, std::string::npos);
    const std::string copy = run.out.substr(copyAt + 30, run.out.find(".*", copyAt) - copyAt - 30);
    // The copy is still damaged, so this also shows that dump finds the records by itself, without
    // a repair first.
    EXPECT_EQ(discsOf(tool("dump " + copy).out), before);
}

void cutTo(const std::string& path, std::uintmax_t length) { std::filesystem::resize_file(path, length); }

// Map entries start at byte 538 and take 6 bytes each. A cut at 300 leaves none, so all 7 records
// are salvaged; a cut at 556 leaves three, so 7 - 3 = 4 are. Without the index the map still leads
// to each record, hence 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, CatalogToolLostMap,
    ::testing::Values(LostMap{"MapCutTo300Bytes", [](const std::string& b) { cutTo(b + ".mp", 300); }, 7},
                      LostMap{"MapMissing", [](const std::string& b) { std::filesystem::remove(b + ".mp"); }, 7},
                      // The header and free-space heads remain, and the first three entries.
                      LostMap{"MapCutInItsEntries", [](const std::string& b) { cutTo(b + ".mp", 538 + 3 * 6); }, 4},
                      LostMap{"IndexMissing", [](const std::string& b) { std::filesystem::remove(b + ".nx"); }, 0},
                      LostMap{"IndexCut", [](const std::string& b) { cutTo(b + ".nx", 1000); }, 0}),
    [](const ::testing::TestParamInfo<LostMap>& info) { return std::string(info.param.name); });

TEST_F(CatalogTool, SalvageTakesOneOfTwoRecordsWithOneDiscKeyAndListsWhatItCannotRead) {
    makeCatalog(threeDiscs);
    const std::vector<std::uint8_t> mp = bytesOf(base_ + ".mp");
    // Slot offset of record n, counted from 1. It reads the copy of the map in memory, so it still
    // works after the file is removed below.
    const auto slotOf = [&mp](int n) {
        const std::size_t at = 538 + 6 * std::size_t(n - 1);
        return long(mp[at]) | long(mp[at + 1]) << 8 | long(mp[at + 2]) << 16;
    };
    std::vector<std::uint8_t> st = bytesOf(base_ + ".st");
    // Record 3 gets record 1's disc key; record 2's title loses its end.
    std::copy_n(st.begin() + slotOf(1) + 6 + 2, 18, st.begin() + slotOf(3) + 6 + 2);
    // Fills the title field to its last byte, so no ending zero remains in it.
    std::fill_n(st.begin() + slotOf(2) + 6 + rec::title, 51, std::uint8_t('x'));
    std::ofstream(base_ + ".st", std::ios::binary).write(reinterpret_cast<const char*>(st.data()), std::streamsize(st.size()));
    std::filesystem::remove(base_ + ".mp");

    ToolRun run = tool("repair " + base_);
    EXPECT_EQ(run.exitCode, 1) << run.out;
    // Record numbers come from the map, so without it a record is named by its slot's offset.
    const std::string at2 = "the record at offset " + std::to_string(slotOf(2)) + " of cddat.st";
    const std::string at3 = "the record at offset " + std::to_string(slotOf(3)) + " of cddat.st";
    EXPECT_NE(run.out.find(at2 + " left out: the title has no end\n"), std::string::npos) << run.out;
    // The first added (record 1, serial 1) keeps the key; the later one is listed.
    EXPECT_NE(run.out.find(at3 + " left out: an earlier record has the same unique key\n"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find(": repaired; 1 records kept (1 of them found in cddat.st without the map), 2 left out\n"),
              std::string::npos)
        << run.out;
    // Both records carried this key, so the message about record 3 above is what shows which of
    // them stayed.
    EXPECT_NE(tool("dump " + base_).out.find("\"discLength\":200000,\"trackCount\":2"), std::string::npos);
}

TEST_F(CatalogTool, WrongUsageAndMissingFilesAreSaidSo) {
    // In turn: no command, no base, an export without --csv, an unknown command, and one base too
    // many.
    for (const char* arguments : {"", "verify", "export x", "frobnicate x", "dump a b"}) {
        const ToolRun run = tool(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments;
        EXPECT_EQ(run.out.rfind("usage: sonavel-catalog verify BASE\n", 0), 0u) << arguments;
    }
    const ToolRun run = tool("verify " + dir_ + "/none");
    // The command itself is well formed, so missing files count as damage (1), not as wrong usage
    // (2).
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.out.find("none.st: the file is missing or cannot be read"), std::string::npos) << run.out;
}

}  // namespace
