// Fuzz target: a catalog's three files (.nx, .mp, .st) as the input gives them,
// checked, then opened and worked on as the player and the tool do: finds, walks
// both ways on every index, adds, rewrites, deletes, closes and opens again.
//
// Operations (catalog_files_input.h; a byte, operands after some):
//   op % 8  0 select the index operand % 4 (3 is out of range)
//           1 walk forward from the first record to the end
//           2 walk backward from the last record to the start
//           3 find a record seen on a walk (or the operand's key)
//           4 add a record made from the next operand bytes
//           5 rewrite the current record with another length
//           6 delete the current record
//           7 close, then open again
// The first operation byte's low bit chooses the open mode: exclusive (as the
// player opens) or shared.
//
// What counts as a fault besides the sanitizers' findings: a walk that does not
// end (every step moves to another entry, so a walk takes at most as many steps
// as the index file has items), and a file descriptor left open.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "catalog/catalog_check.h"
#include "catalog/record.h"
#include "store/isamv3.h"
#include "store/lock.h"
#include "tests/fuzz/catalog_files_input.h"

namespace {

constexpr int maxOperations = 48;
constexpr int bufferBytes = 5100;
constexpr std::size_t poolSize = 8;

std::string workDir;
std::string base;

void setUp() {
    if (!workDir.empty()) return;
    std::string parent = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : (std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp");
    std::string pattern = parent + "/sonavel-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    workDir = pattern;
    base = workDir + "/cat";
    lockSetIdFile((workDir + "/proc.id").c_str());
    lockSetWait(0);  // one process: a lock held here would only be a fault
    std::atexit([] {
        for (const char* ext : {".nx", ".mp", ".st", ".nx$", ".jn", ".rp"}) unlink((base + ext).c_str());
        unlink((workDir + "/proc.id").c_str());
        rmdir(workDir.c_str());
    });
}

int openDescriptors() {
    int n = 0;
    if (DIR* d = opendir("/proc/self/fd")) {
        while (readdir(d) != nullptr) ++n;
        closedir(d);
    }
    return n;
}

void writeFile(const char* ext, const std::vector<std::uint8_t>& bytes) {
    const std::string path = base + ext;
    unlink(path.c_str());
    if (bytes.empty()) return;
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) std::abort();
    if (write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size())) std::abort();
    close(fd);
}

class Session {
public:
    explicit Session(const std::vector<std::uint8_t>& ops) : ops_(ops) {
        mode_ = !ops_.empty() && (ops_[0] & 1) ? 0x8001 : 0x4001;
        buffer_ = bt3GetBuff(nullptr, bufferBytes);
    }
    ~Session() {
        if (h_ != nullptr) bt3Close(h_);
        bt3FreeBuff(buffer_);
    }

    void run() {
        if (buffer_ == nullptr) return;
        h_ = bt3Open(base.c_str(), mode_);
        for (int done = 0; h_ != nullptr && at_ < ops_.size() && done < maxOperations; ++done) step(next());
    }

private:
    std::uint8_t next() { return at_ < ops_.size() ? ops_[at_++] : 0; }

    void step(std::uint8_t op) {
        switch (op % 8) {
            case 0: bt3Select(h_, std::int16_t(next() % 4)); break;
            case 1: walk(true); break;
            case 2: walk(false); break;
            case 3: find(); break;
            case 4: add(); break;
            case 5: rewrite(); break;
            case 6: bt3Delete(h_); break;
            case 7:
                bt3Close(h_);
                h_ = bt3Open(base.c_str(), mode_);
                break;
        }
    }

    void keep() {
        if (pool_.size() < poolSize) pool_.emplace_back(buffer_, buffer_ + rec::trackTitles);
    }

    // Every step of a walk lands on another item of the index file: the items
    // the file can hold bound a walk.
    static std::int64_t itemBound() {
        struct stat st {};
        return ::stat((base + ".nx").c_str(), &st) == 0 ? std::int64_t(st.st_size) / 9 + 16 : 16;
    }

    void walk(bool forward) {
        const std::int64_t bound = itemBound();
        const std::int16_t end = forward ? kIsAtEnd : kIsAtStart;
        std::int16_t length = forward ? bt3Start(h_, buffer_) : bt3End(h_, buffer_);
        std::int64_t steps = 0;
        while (length > 0 && bt3Status(h_) != end) {
            keep();
            if (++steps > bound) __builtin_trap();  // the walk goes round
            length = forward ? bt3Next(h_, buffer_) : bt3Prev(h_, buffer_);
        }
    }

    void find() {
        const std::uint8_t which = next();
        if (!pool_.empty() && which < 200) {
            const std::vector<char>& r = pool_[which % pool_.size()];
            std::memcpy(buffer_, r.data(), r.size());
        } else {
            for (std::size_t i = 0; i < rec::discKeyLength; ++i) buffer_[rec::discKey + i] = char(next());
        }
        bt3Find(h_, buffer_);
    }

    // A record of 122 to 1142 bytes from the operand bytes: key, texts, titles.
    void fill(std::size_t length) {
        for (std::size_t i = 0; i < length; ++i) buffer_[i] = char(next());
        writeLe16(reinterpret_cast<std::uint8_t*>(buffer_), 100);
        buffer_[rec::artist + 50] = 0;
        buffer_[rec::title + 50] = 0;
    }

    void add() {
        const std::size_t length = rec::trackTitles + std::size_t(next()) * 4;
        fill(length);
        bt3VlAdd(h_, buffer_, std::int16_t(length));
    }

    void rewrite() {
        const std::uint8_t how = next();
        std::size_t length = rec::trackTitles + std::size_t(how) * 4;
        if (how >= 250) length = bufferBytes - 90;  // near the largest record a catalog admits, and past it
        for (std::size_t i = rec::trackTitles; i < length; ++i) buffer_[i] = char('a' + i % 26);
        if (how & 1) buffer_[rec::artist] = char(next());
        bt3VlWrite(h_, buffer_, std::int16_t(length));
    }

    const std::vector<std::uint8_t>& ops_;
    std::size_t at_ = 0;
    std::uint16_t mode_;
    IsamFd* h_ = nullptr;
    char* buffer_ = nullptr;
    std::vector<std::vector<char>> pool_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    setUp();
    const fuzzinput::CatalogFiles files = fuzzinput::unpack(data, size);
    for (const char* ext : {".nx$", ".jn", ".rp"}) unlink((base + ext).c_str());
    writeFile(".nx", files.nx);
    writeFile(".mp", files.mp);
    writeFile(".st", files.st);
    const int descriptors = openDescriptors();

    (void)verifyCatalog(base);
    {
        Session session(files.operations);
        session.run();
    }
    if (openDescriptors() != descriptors) __builtin_trap();  // a file left open
    return 0;
}
