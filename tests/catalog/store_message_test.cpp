// A failure of the store shown to a user: a sentence on what happened to the catalog
// and what to do, then the store's own text unchanged.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "catalog/disc_lookup.h"
#include "catalog/store_message.h"
#include "catalog/working_copy.h"
#include "panel/main_window.h"
#include "platform/control.h"
#include "platform/testing.h"
#include "platform/window.h"
#include "player/transport.h"
#include "store/errors.h"
#include "store/isamv3.h"
#include "store/vlen3.h"
#include "tests/catalog/catalog_test_util.h"
#include "tests/support/program/program_fixture.h"

using namespace sonavel_test;

// Puts an error into the store by hand, or provokes one through a real save, and compares the
// message for the user with what the store itself reports. The error is state shared by the calls:
// errSet writes it, then bt3ErrText and storeErrorMessage both read it, so it must be set before
// either runs. The second test goes the whole way, from filled fields through the save command to
// the text of the message box.
class StoreMessage : public ProgramFixture {};

TEST_F(StoreMessage, ASentenceForEachKindOfFailureLeadsTheStoresText) {
    startProgram();  // the string table
    struct Case {
        std::int16_t code;
        const char* sentence;  // its start, after "The catalog '/data/cddat' "
    };
    const Case cases[] = {
        {kErrInternal, "is damaged, so nothing was changed: open it again with File > Open, which offers to repair it"},
        {kErrLioCorrupt, "is damaged, so nothing was changed"},
        {kErrFileLock, "is in use by another program, so nothing was changed: try again in a moment"},
        {kErrOwned, "is in use by another program"},
        {kErrStoreFull, "has reached its size limit of 2 GiB of records, so nothing was changed"},
        {kErrWrite, "could not be written, so the change was not made: check that the disk has room"},
        {kErrRead, "could not be read: check the disk"},
        {kErrOpen, "could not be opened or created: check that its folder exists"},
        {kErrClose, "could not be closed properly: what was saved is kept"},
        {kErrBadArgs, "could not do what was asked: try again, and if this comes back, check it with 'sonavel-catalog verify'"},
    };
    for (const Case& c : cases) {
        errSet(kModBtreev33, 0, c.code, 269);
        const std::string store = bt3ErrText();
        const std::string message = storeErrorMessage("/data/cddat");
        SCOPED_TRACE(message);
        // Searching backward from position 0 can match only at index 0, so this is a prefix test,
        // and the table may leave out how a sentence ends.
        EXPECT_EQ(message.rfind(std::string("The catalog '/data/cddat' ") + c.sentence, 0), 0u);
        // Ends the test on a message that is too short: the unsigned subtraction below would wrap,
        // and substr would throw.
        ASSERT_GE(message.size(), store.size() + 2);
        EXPECT_EQ(message.substr(message.size() - store.size() - 2), "\n\n" + store) << "the store's text, unchanged";
        // With the full stop at index 80, the first line break must be at 81. If neither is found,
        // npos is compared with npos + 1, which is 0, and the check fails.
        EXPECT_EQ(message.find('\n'), message.find(".\n\n") + 1) << "one sentence first";
    }
    errSet(kModBtreev33, 0, kErrInternal, 269);
    EXPECT_EQ(storeErrorMessage("/data/cddat", true),
              "The catalog '/data/cddat' is damaged: repair it now (a copy of the damaged files is kept)?\n\n"
              "Error   23 (line  269, btreev33): Internal inconsistency: call Velmarind");
    // Kept out of the table because this sentence opens with the titles, not with the catalog.
    errSet(kModVlen3, 0, kErrVlTooLong, 12);
    EXPECT_EQ(storeErrorMessage("/data/cddat").rfind("The titles are longer than a record of the catalog '/data/cddat' "
                                                     "holds, so they were not saved: shorten some of them",
                                                     0),
              0u);
}

// As a user meets it: titles too long for one record, saved.
TEST_F(StoreMessage, ASaveTheStoreRefusesSaysWhatToDo) {
    startProgram(discOfTracks(99, 5));
    tick();
    plat::setDialogItemText(mainWindow(), ctl::artist, "Many");
    plat::setDialogItemText(mainWindow(), ctl::title, "Long");
    for (int t = 1; t <= 99; ++t) std::snprintf(trackTitles[t], titleSize, "%s", std::string(50, 'x').c_str());
    std::string shown;
    // Both answers are queued before the save, which opens the boxes while the command runs; the
    // first also copies its text out for the checks below.
    script_->answerMessageBox([&](const plat::testing::ModalRecord& box) {
        shown = box.text;
        return plat::answer::ok;
    });
    script_->answerMessageBox(plat::answer::ok, "Cannot write file: " + dataDir() + "cddat");
    command(cmd::save);
    EXPECT_EQ(shown.rfind("The titles are longer than a record of the catalog '" + dataDir() + "cddat' holds", 0), 0u)
        << shown;
    EXPECT_NE(shown.find("\n\nError  437 (line "), std::string::npos) << shown;
    // 26 is the length of the expected ending, so the two change together.
    EXPECT_EQ(shown.substr(shown.size() - 26), "): record length too great") << shown;
}
