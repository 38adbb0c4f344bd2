#include "catalog/import.h"

#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <vector>

#include "catalog/catalog_files.h"
#include "catalog/damaged_catalog.h"
#include "catalog/disc_lookup.h"
#include "catalog/record.h"
#include "catalog/working_copy.h"
#include "panel/dialog_runner.h"
#include "panel/resources/strings.h"
#include "panel/texts.h"
#include "platform/control.h"
#include "platform/dialog.h"
#include "platform/filedialog.h"
#include "platform/message.h"
#include "platform/timer.h"
#include "platform/msgbox.h"
#include "platform/resource.h"
#include "platform/window.h"
#include "player/app_state.h"
#include "store/errors.h"
#include "store/isamv3.h"

std::string importSource;
std::int32_t importCount = 0;
std::int32_t importBatchRecords = 1000;

namespace {

namespace insertId {
// The two radio buttons need neighbouring ids: checkRadioButton is given them as the first and
// last of its group.
constexpr std::uint16_t allRecords = 1028;
constexpr std::uint16_t selected = 1029;
constexpr std::uint16_t text = 1027;
}  // namespace insertId

// "%s : %s"-style questions with the artist and title of `record`.
std::string recordQuestion(std::uint32_t number, const std::uint8_t* record) {
    return formatArtistTitle(text(number), record);
}

int ask(const std::string& question) {
    return plat::messageBox(appState.mainWindow, question, text(str::importCatalog),
                            plat::MessageBoxButtons::yesNoCancel, plat::MessageBoxIcon::question);
}

// A set opened for one batch. Another program's operation holding it ends within moments
// (the store waits a second for it); should it still hold the set (13), it is asked again.
IsamFd* openWaiting(const std::string& base) {
    for (int attempt = 0;; ++attempt) {
        IsamFd* h = bt3Open(base.c_str(), catalogOpenMode);
        if (h != nullptr || storeError.code != kErrFileLock || attempt >= 600) return h;
        ::usleep(5000);
    }
}

using Record = std::vector<char>;

// The destination, held only while a batch of records is added: its adds are one
// transaction, and between two batches the catalog is free for others.
class Destination {
public:
    explicit Destination(char* walk) : walk_(walk) {}
    ~Destination() { release(); }

    // The destination open (and, for adds, a batch begun). False after the store's message.
    bool hold() {
        if (h_ == nullptr && (h_ = openWaiting(appState.catalogBase)) == nullptr) {
            showStoreError();
            return false;
        }
        return true;
    }
    IsamFd* handle() const { return h_; }

    // Adds `record` to the batch under way when its disc is not in the destination yet.
    // False when it is there, or the add failed: the batch's other records are then
    // added one by one, and `record` is left to the caller's way for one record.
    bool addInBatch(const Record& record) {
        if (!bt3InBatch(h_) && bt3BatchBegin(h_) < 0) return false;
        std::memcpy(walk_, record.data(), record.size());
        if (bt3Check(h_, 0, walk_ + rec::discKey) != 0) return false;
        if (bt3VlAdd(h_, walk_, std::int16_t(record.size())) > 0) {
            pending_.push_back(&record);
            return true;
        }
        // The failed add dropped the batch.
        for (const Record* earlier : pending_) {
            std::memcpy(walk_, earlier->data(), earlier->size());
            if (bt3VlAdd(h_, walk_, std::int16_t(earlier->size())) <= 0) showStoreError();
        }
        pending_.clear();
        return false;
    }

    // Commits the batch under way. False after the store's message: none of it was kept.
    bool commit() {
        pending_.clear();
        if (h_ == nullptr || !bt3InBatch(h_) || bt3BatchCommit(h_) == 0) return true;
        showStoreError();
        return false;
    }

    // Commits and closes: nothing held. False when the commit failed.
    bool release() {
        const bool committed = commit();
        if (h_ != nullptr) bt3Close(h_);
        h_ = nullptr;
        return committed;
    }

private:
    char* walk_;
    IsamFd* h_ = nullptr;
    std::vector<const Record*> pending_;
};

// One source being imported: its records are read a batch at a time (the source open only
// meanwhile), each batch added to the destination as one transaction.
class ImportWalk {
public:
    ImportWalk(char* walk, char* copy, bool confirm) : walk_(walk), copy_(copy), confirm_(confirm), destination_(walk) {}

    // One batch: read, then added. False when the walk is over.
    bool step() {
        std::vector<Record> batch;
        if (!readBatch(batch)) ended_ = true;
        for (const Record& record : batch) {
            if (!copyRecord(record)) {
                ended_ = true;
                break;
            }
            ++done_;
        }
        if (!destination_.release()) ended_ = true;
        return !ended_;
    }
    std::int32_t done() const { return done_; }

private:
    // Reads the source's next records, at most a batch of them, in the order of its disc
    // key. False when there are none. A failed read ends the walk (said why) after the
    // records read before it.
    bool readBatch(std::vector<Record>& batch) {
        if (ended_ || read_ >= importCount) return false;
        IsamFd* source = openWaiting(importSource);
        if (source == nullptr) {
            showStoreError(importSource);
            return false;
        }
        std::int16_t length = 0;
        if (last_.empty()) {
            length = bt3Start(source, walk_);
            // An empty source has no first record to test or copy.
            if (length > 0 && readLe16(reinterpret_cast<std::uint8_t*>(walk_) + rec::version) != rec::currentVersion) {
                plat::messageBox(appState.mainWindow, text(str::unsupportedVersion), text(str::importCatalog),
                                 plat::MessageBoxButtons::ok, plat::MessageBoxIcon::stop);
                length = 0;
            }
        } else {
            // After the last record read: the first with a greater disc key.
            std::memcpy(walk_, last_.data(), last_.size());
            length = bt3FindRel(source, walk_, 2);
        }
        while (length > 0) {
            batch.emplace_back(walk_, walk_ + length);
            ++read_;
            if (read_ >= importCount || std::int32_t(batch.size()) >= importBatchRecords) break;
            length = bt3Next(source, walk_);
            if (length > 0 && bt3Status(source) == kIsAtEnd) length = 0;
        }
        if (length < 0) {
            showStoreError(importSource);
            ended_ = true;
        }
        if (!batch.empty()) last_ = batch.back();
        bt3Close(source);
        return !batch.empty();
    }

    // Adds `record` (asked first when confirming), or, its disc there, asks to overwrite.
    // False ends the walk (Cancel, or the destination cannot be had).
    bool copyRecord(const Record& record) {
        if (confirm_) {
            if (!destination_.release()) return false;
            const int answer = ask(recordQuestion(str::okToAdd, reinterpret_cast<const std::uint8_t*>(record.data())));
            if (answer == plat::answer::cancel) return false;
            if (answer != plat::answer::yes) return true;
        }
        if (!destination_.hold()) return false;
        if (destination_.addInBatch(record)) return true;
        if (!destination_.commit()) return false;
        return copyAlone(record);
    }

    // One record as its own operation: added, or when its disc is there, overwritten if
    // the user says so (asked with the destination free).
    bool copyAlone(const Record& record) {
        IsamFd* destination = destination_.handle();
        const auto length = std::int16_t(record.size());
        std::memcpy(walk_, record.data(), record.size());
        if (bt3VlAdd(destination, walk_, length) > 0) return true;
        std::memcpy(copy_, record.data(), record.size());
        if (bt3Find(destination, walk_) <= 0) {
            showStoreError();
            return true;
        }
        destination_.release();
        const int answer = ask(recordQuestion(str::okToOverwrite, reinterpret_cast<std::uint8_t*>(walk_)));
        if (answer == plat::answer::cancel) return false;
        if (answer != plat::answer::yes) return true;
        if (!destination_.hold()) return false;
        destination = destination_.handle();
        std::memcpy(walk_, copy_, record.size());
        if (bt3Find(destination, walk_) <= 0 || bt3VlWrite(destination, copy_, length) < 0) showStoreError();
        return true;
    }

    char* walk_;
    char* copy_;
    bool confirm_;
    Destination destination_;
    Record last_;  // the last record read: the next batch starts after its key
    std::int32_t read_ = 0, done_ = 0;
    bool ended_ = false;
};

// The walk the progress dialog runs, and whether the user cancelled it.
ImportWalk* runningWalk = nullptr;

namespace progressId {
constexpr std::uint16_t text = 1001;
}  // namespace progressId
// The dialog's timer runs the batches: one a tick, with the window's own events between.
constexpr std::uint32_t batchTimer = 1;

std::string progressText(std::int32_t done) {
    const std::string format = text(str::importProgress);
    const std::string name = fileNamePart(importSource);
    std::vector<char> out(format.size() + name.size() + 48);
    std::snprintf(out.data(), out.size(), format.c_str(), name.c_str(), long(done), long(importCount));
    return out.data();
}

plat::LResult IMPORTPROGRESSPROC(plat::WindowHandle dialog, std::uint32_t message, plat::WParam wParam,
                                 plat::LParam lParam) {
    switch (message) {
    case plat::msg::InitDialog:
        plat::setDialogItemText(dialog, progressId::text, progressText(0));
        plat::setTimer(dialog, batchTimer, 1);
        return 1;
    case plat::msg::Timer:
        // A batch at a time, with the windows' events between two: they stay responsive.
        // No tick meanwhile: a question of the batch runs a loop of its own.
        plat::killTimer(dialog, batchTimer);
        if (ImportWalk* walk = runningWalk) {
            // A Cancel while a question of the batch was open has ended the dialog already.
            const bool more = walk->step() && runningWalk != nullptr;
            if (!more) {
                if (runningWalk != nullptr) plat::endDialog(dialog, 1);
            } else {
                plat::setDialogItemText(dialog, progressId::text, progressText(walk->done()));
                plat::setTimer(dialog, batchTimer, 1);
            }
        }
        return 0;
    case plat::msg::CtlColor: return greyDialogColors(wParam, lParam);
    case plat::msg::Command:
        // Cancel: what is committed stays.
        if (plat::lowWord(wParam) == plat::dialogId::cancel) {
            runningWalk = nullptr;
            plat::endDialog(dialog, 0);
        }
        return 0;
    default: return 0;
    }
}

// Walks the source and adds (or, asked, overwrites) each record in the destination: with a
// progress dialog (a count and Cancel) when it takes more than one batch.
void copyRecords(char* walk, char* copy, bool confirm) {
    ImportWalk importWalk(walk, copy, confirm);
    if (importCount <= importBatchRecords) {
        while (importWalk.step()) {
        }
        return;
    }
    runningWalk = &importWalk;
    runDialog("DLG_IMPORT_PROGRESS", appState.mainWindow, IMPORTPROGRESSPROC);
    runningWalk = nullptr;
}

// String 19 with a path and a count.
std::string containsRecordsText(const std::string& path, std::int32_t count) {
    const std::string format = text(str::containsRecords);
    // The 24 spare bytes cover the number and the NUL: a 32-bit count needs at most 11 characters,
    // as in -2147483648.
    std::vector<char> out(format.size() + path.size() + 24);
    std::snprintf(out.data(), out.size(), format.c_str(), path.c_str(), long(count));
    return out.data();
}

}  // namespace

std::string pathInMiddleToFit(const std::string& path, const std::function<bool(const std::string&)>& fits) {
    if (fits(path)) return path;
    // Cuts fall between characters, never inside one of several UTF-8 bytes.
    const auto startsCharacter = [&path](std::size_t at) {
        // UTF-8 continuation bytes have the form 10xxxxxx, so masking with 0xC0 gives 0x80 for
        // them alone. Both ends of the path count as valid cuts.
        return at == 0 || at >= path.size() || (static_cast<unsigned char>(path[at]) & 0xC0) != 0x80;
    };
    // The catalog's own name is kept whole while it fits, after as much of the start as fits.
    const std::size_t slash = path.find_last_of('/');
    if (slash != std::string::npos && slash > 0) {
        // Tries the longest start first, so the first candidate that fits keeps the most. For
        // "/home/ann/Music/rock" the slash is at 15: head 14 gives "/home/ann/Musi.../rock", and
        // head 12 gives "/home/ann/Mu.../rock".
        for (std::size_t head = slash; head-- > 0;) {
            if (!startsCharacter(head)) continue;
            const std::string candidate = path.substr(0, head) + "..." + path.substr(slash);
            if (fits(candidate)) return candidate;
        }
    }
    // A name too long for that: the end of the path keeps two thirds of what fits.
    for (std::size_t keep = path.size(); keep-- > 0;) {
        // keep is the number of path bytes retained. With keep 9, head is 3 and tail starts 6
        // bytes before the end; with keep 0 only the dots remain.
        const std::size_t head = keep / 3;
        const std::size_t tail = path.size() - (keep - head);
        if (!startsCharacter(head) || !startsCharacter(tail)) continue;
        const std::string candidate = path.substr(0, head) + "..." + path.substr(tail);
        if (fits(candidate)) return candidate;
    }
    return "...";
}

std::vector<std::string> splitSelection(const char* result, std::size_t size) {
    std::vector<std::string> words;
    std::size_t at = 0;
    // An empty word ends the list, and size bounds the scan if no such word comes. The bytes "/m",
    // NUL, "a", NUL, "b", NUL, NUL give three words, which become "/m/a" and "/m/b".
    while (at < size && result[at] != '\0') {
        const std::size_t n = strnlen(result + at, size - at);
        words.emplace_back(result + at, n);
        at += n + 1;
    }
    // A single word is already a full path, and an empty result stays an empty list.
    if (words.size() <= 1) return words;
    std::string directory = words[0];
    if (directory.empty() || directory.back() != '/') directory += '/';
    std::vector<std::string> paths;
    for (std::size_t i = 1; i < words.size(); ++i) paths.push_back(directory + words[i]);
    return paths;
}

void importCatalogs() {
    const std::vector<char> chosen =
        chooseCatalogFiles(false, str::importCatalog, "", plat::ofn::allowMultiSelect | plat::ofn::fileMustExist);
    if (chosen.empty()) return;
    for (const std::string& path : splitSelection(chosen.data(), chosen.size())) importCatalog(path);
    // The disc's record may have come with the import; titles typed and not yet saved
    // are the user's, and stay until saved or dropped.
    if (!catalogDirty) showDisc();
}

namespace {

void importOne(const std::string& path);

}  // namespace

void importCatalog(const std::string& path) {
    if (!catalogWritable()) return;  // a catalog found damaged is not written
    setImportRunning(true);
    importOne(path);
    setImportRunning(false);
}

namespace {

void importOne(const std::string& path) {
    importSource = catalogBaseOf(path);
    IsamFd* destination = bt3Open(appState.catalogBase.c_str(), catalogOpenMode);
    if (destination == nullptr) {
        showStoreError();
        return;
    }
    IsamFd* source = bt3Open(importSource.c_str(), catalogOpenMode);
    if (source == nullptr) {
        showStoreError(importSource);
        bt3Close(destination);
        return;
    }
    char* walk = bt3GetBuff(nullptr, catalogReadBufferSize);
    char* copy = walk != nullptr ? bt3GetBuff(nullptr, catalogReadBufferSize) : nullptr;
    if (walk == nullptr || copy == nullptr) {
        plat::messageBox(appState.mainWindow, text(str::notEnoughMemory), text(str::error));
        if (walk != nullptr) bt3FreeBuff(walk);
        bt3Close(source);
        bt3Close(destination);
        return;
    }
    importCount = bt3Count(source);
    // Neither catalog is held while the user chooses, nor between two batches.
    bt3Close(source);
    bt3Close(destination);
    const plat::LResult choice = runDialog("INSERT_CATALOG", appState.mainWindow, INSERTCATALOGPROC);
    if (choice != -1) copyRecords(walk, copy, choice == 1);
    bt3FreeBuff(walk);
    bt3FreeBuff(copy);
}

}  // namespace

plat::LResult INSERTCATALOGPROC(plat::WindowHandle dialog, std::uint32_t message, plat::WParam wParam,
                                plat::LParam lParam) {
    switch (message) {
    case plat::msg::CtlColor: return greyDialogColors(wParam, lParam);
    case plat::msg::InitDialog: {
        const plat::WindowHandle label = plat::dialogItem(dialog, insertId::text);
        // The label spans the dialog: a blank's room is kept clear at either end.
        const std::int32_t width = plat::clientRect(label).width() - 2 * plat::controlTextWidth(label, " ");
        // The whole sentence is measured, not the path alone, because the words and the count
        // share the label's width. A width of zero or less accepts the path uncut.
        const std::string shown = pathInMiddleToFit(importSource, [&](const std::string& path) {
            const std::string line = containsRecordsText(path, importCount);
            return width <= 0 || plat::controlTextWidth(label, line) <= width;
        });
        plat::setDialogItemText(dialog, insertId::text, containsRecordsText(shown, importCount));
        plat::checkRadioButton(dialog, insertId::allRecords, insertId::selected, insertId::allRecords);
        return 1;
    }
    case plat::msg::Command: {
        const std::uint16_t id = plat::lowWord(wParam);
        if (id == plat::dialogId::ok) plat::endDialog(dialog, plat::isDialogButtonChecked(dialog, insertId::selected) ? 1 : 0);
        else if (id == plat::dialogId::cancel) plat::endDialog(dialog, -1);
        return 0;
    }
    default: return 0;
    }
}
