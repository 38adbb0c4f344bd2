// The open and save file dialogs: results in the buffer, multiple selection with
// blanks in names, refusals, the hook.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/filedialog.h"
#include "platform/message.h"
#include "platform/msgbox.h"
#include "platform/paint.h"
#include "platform/testing.h"
#include "platform/testscript.h"
#include "platform/window.h"
#include "platform/window_internal.h"

namespace {

using plat::FileDialogRequest;
using plat::testing::ModalKind;
using plat::testing::Script;

// "Catalog-Files (*.st)\0*.st\0All Files (*.*)\0*.*\0\0", as the program builds it.
const char kFilter[] = "Catalog-Files (*.st)\0*.st\0All Files (*.*)\0*.*\0";

// What the hook saw during one test, copied out because the file dialog is gone by the time the
// test checks it. The defaults differ from the values expected later, so a hook that was not
// called shows up as a failure.
struct HookSeen {
    bool init = false;
    // Only compared with the address of the request, not dereferenced.
    const void* initParam = nullptr;
    std::vector<int> colourKinds;
    QString directory;
    QStringList filters;
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    bool nonNative = false;
};
// A global for the same reason as in any plain callback: commonHook has no access to the fixture.
// SetUp replaces it with a fresh one.
HookSeen hookSeen;

// Takes two messages: InitDialog, where it copies the state of the Qt dialog, and CtlColor, where
// it picks colours. Any other message gets 0.
plat::LResult commonHook(plat::WindowHandle dialog, std::uint32_t message, plat::WParam wParam, plat::LParam lParam) {
    if (message == plat::msg::InitDialog) {
        hookSeen.init = true;
        // For InitDialog, lParam carries the address of the caller's request.
        hookSeen.initParam = reinterpret_cast<const void*>(lParam);
        // The cast gives null when the widget is not a QFileDialog; the fields then keep their
        // defaults and the checks on them fail.
        if (auto* fd = qobject_cast<QFileDialog*>(plat::internal::widgetOf(dialog))) {
            hookSeen.directory = fd->directory().absolutePath();
            hookSeen.filters = fd->nameFilters();
            hookSeen.mode = fd->fileMode();
            hookSeen.nonNative = fd->testOption(QFileDialog::DontUseNativeDialog);
        }
        return 1;
    }
    if (message != plat::msg::CtlColor) return 0;
    // The program's grey rule: dialogs, buttons and texts grey; edits and lists their own.
    const int kind = plat::ctlColorKind(lParam);
    // Recorded before the choice, so kinds that keep their own colours are listed as well.
    hookSeen.colourKinds.push_back(kind);
    if (kind != plat::ctlColor::dialog && kind != plat::ctlColor::button && kind != plat::ctlColor::staticText)
        return 0;
    plat::setBkColor(plat::DcHandle(wParam), plat::rgb(192, 192, 192));
    return plat::LResult(plat::stockObject(plat::Stock::lightGrayBrush));
}

// Each test works in its own temporary directory with three small files and has a script choosing
// in place of the user. Requests point into the fixture's buffer and directory string, so results
// are read from buffer after the call.
class FileDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::testing::resetPlatform();
        hookSeen = HookSeen{};
        // mkdtemp writes the unique name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/filedialog_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        // Each temporary stream closes at the end of its statement, so the files are complete
        // before a test starts. Two names contain blanks on purpose, to show that blanks do not
        // act as separators.
        for (const char* name : {"a b.st", "c d.st", "notes.txt"}) std::ofstream(dir + "/" + name) << "x";
        script = std::make_unique<Script>();
        script->onFailure([this](const std::string& m) { failures.push_back(m); });
    }
    void TearDown() override {
        script.reset();
        plat::testing::resetPlatform();
        std::filesystem::remove_all(dir);
    }

    // The request borrows its strings: dir and buffer belong to the fixture, and title must
    // outlive the call. enableHook is added to the flags each time, so every request built here
    // goes through commonHook.
    FileDialogRequest request(std::uint32_t flags, const char* title = "Open catalog") {
        FileDialogRequest r;
        r.filter = kFilter;
        r.file = buffer;
        // buffer is an array member, so sizeof gives its full 300 bytes.
        r.fileSize = sizeof buffer;
        r.initialDir = dir.c_str();
        r.title = title;
        r.flags = flags | plat::ofn::enableHook;
        r.hook = commonHook;
        return r;
    }
    // Takes an explicit length because results contain NULs; building the string from the pointer
    // alone would stop at the first one.
    std::string result(std::size_t length) const { return std::string(buffer, length); }

    std::string dir;
    char buffer[300] = {};
    std::unique_ptr<Script> script;
    std::vector<std::string> failures;
};

// A single choice arrives as one full path, several as the directory followed by bare names, each
// ended by a NUL, with one more NUL closing the list. One file chosen under allowMultiSelect still
// has the single form.
TEST_F(FileDialogTest, ChosenFilesArriveInTheBufferNulSeparated) {
    using namespace plat::ofn;
    struct Case {
        const char* name;
        bool save;
        std::uint32_t flags;
        std::vector<std::string> chosen;
        std::string expected;
    };
    // The NULs are added through std::string(n, '\0'), because appending a "\0" literal would add
    // nothing.
    const Case cases[] = {
        {"one file", false, hideReadOnly | fileMustExist, {"a b.st"}, dir + "/a b.st" + std::string(2, '\0')},
        {"two files with blanks", false, hideReadOnly | fileMustExist | allowMultiSelect, {"a b.st", "c d.st"},
         dir + std::string(1, '\0') + "a b.st" + std::string(1, '\0') + "c d.st" + std::string(2, '\0')},
        {"one file of a multiple selection", false, allowMultiSelect, {"c d.st"},
         dir + "/c d.st" + std::string(2, '\0')},
        {"save as a new name", true, hideReadOnly, {"new one.st"}, dir + "/new one.st" + std::string(2, '\0')},
        {"save over an existing file, no question", true, hideReadOnly, {"a b.st"},
         dir + "/a b.st" + std::string(2, '\0')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Filling with 'x' proves that the closing NULs were written by the call and not left
        // over. The first byte is then cleared, so the dialog starts with an empty name.
        std::memset(buffer, 'x', sizeof buffer);
        buffer[0] = '\0';
        std::vector<std::string> paths;
        for (const std::string& n : c.chosen) paths.push_back(dir + "/" + n);
        script->chooseFiles("", paths);
        FileDialogRequest r = request(c.flags);
        ASSERT_TRUE(c.save ? plat::getSaveFileName(r) : plat::getOpenFileName(r));
        // The comparison includes the closing NULs. With the 22-character directory, "a b.st"
        // takes 22 + 1 + 6 + 2 = 31 bytes.
        EXPECT_EQ(result(c.expected.size()), c.expected);
        EXPECT_EQ(plat::lastFileDialogError(), plat::FileDialogError::none);
    }
    // One entry per case also shows that saving over an existing file raised no message box.
    ASSERT_EQ(script->shown().size(), std::size(cases));
    EXPECT_EQ(script->shown()[0].kind, ModalKind::openFile);
    EXPECT_EQ(script->shown()[3].kind, ModalKind::saveFile);
    EXPECT_EQ(script->shown()[0].name, "Open catalog");
    EXPECT_TRUE(failures.empty()) << failures.front();
}

TEST_F(FileDialogTest, CancelLeavesTheBufferAlone) {
    // A recognisable starting value, to show that cancelling does not even clear the buffer.
    std::strcpy(buffer, "cddat");
    script->cancelFileDialog("Save catalog as");
    FileDialogRequest r = request(plat::ofn::hideReadOnly, "Save catalog as");
    EXPECT_FALSE(plat::getSaveFileName(r));
    EXPECT_EQ(plat::lastFileDialogError(), plat::FileDialogError::cancelled);
    EXPECT_STREQ(buffer, "cddat");
    EXPECT_TRUE(failures.empty()) << failures.front();
}

// A missing file where one must exist, and names too long for the buffer, are
// refused while the dialog stays open: the user is told and chooses again.
TEST_F(FileDialogTest, RefusedChoicesKeepTheDialogOpen) {
    struct Case {
        const char* name;
        std::uint32_t flags;
        std::size_t bufferSize;
        std::vector<std::string> chosen;
        const char* told;
    };
    using namespace plat::ofn;
    const Case cases[] = {
        {"missing file", fileMustExist, 300, {"missing.st"}, "File not found"},
        // room for one full path, not for the directory and two names
        {"too long for the buffer", allowMultiSelect | fileMustExist, 0, {"a b.st", "c d.st"}, "fewer files"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The failure list is cleared for each case, while the script's record of shown dialogs
        // keeps growing.
        failures.clear();
        std::strcpy(buffer, "");
        std::vector<std::string> paths;
        for (const std::string& n : c.chosen) paths.push_back(dir + "/" + n);
        // Three answers are queued for one call: the choice to be refused, OK for the box that
        // explains it, and a choice that fits. The call succeeds only if the dialog stays open
        // through the refusal.
        script->chooseFiles("Import catalog", paths);
        script->answerMessageBox(plat::answer::ok);
        script->chooseFiles("Import catalog", {dir + "/a b.st"});
        FileDialogRequest r = request(c.flags, "Import catalog");
        // A size of 0 in the table means computed here from the directory's length. With 22
        // characters that is 34 bytes: one path needs 31 and fits, two names need 22 + 1 + 6 + 1 +
        // 6 + 2 = 38 and do not.
        r.fileSize = c.bufferSize ? c.bufferSize : dir.size() + 12;
        ASSERT_TRUE(plat::getOpenFileName(r));
        // "/a b.st" has 7 characters, so this compares the path without its closing NULs.
        EXPECT_EQ(result(dir.size() + 7), dir + "/a b.st");
        const auto boxes = script->shownOf(ModalKind::messageBox);
        ASSERT_FALSE(boxes.empty());
        // back() is this case's box, since the record also holds boxes from earlier cases.
        EXPECT_NE(boxes.back().text.find(c.told), std::string::npos) << boxes.back().text;
        EXPECT_EQ(boxes.back().name, "Import catalog");
        EXPECT_TRUE(failures.empty()) << failures.front();
    }
}

TEST_F(FileDialogTest, HookSeesTheRequestAndChoosesColours) {
    script->cancelFileDialog();
    // Filled by the timer below while getOpenFileName is still running; capturing them by
    // reference works because this function waits for that call.
    QColor dialogColour, editColour;
    QTimer::singleShot(0, [&] {  // runs while the dialog is open
        auto* fd = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(fd, nullptr);
        dialogColour = fd->palette().color(QPalette::Window);
        editColour = fd->findChild<QLineEdit*>()->palette().color(QPalette::Base);
    });
    FileDialogRequest r = request(plat::ofn::hideReadOnly | plat::ofn::fileMustExist);
    // The result is not needed: the script cancels, and the test looks only at what the hook and
    // the timer saw.
    plat::getOpenFileName(r);
    EXPECT_EQ(dialogColour, QColor(192, 192, 192));
    EXPECT_NE(editColour, QColor(192, 192, 192));
    EXPECT_TRUE(hookSeen.init);
    // The hook must receive the caller's own request, not a copy, so the addresses are compared.
    EXPECT_EQ(hookSeen.initParam, &r);
    EXPECT_TRUE(hookSeen.nonNative);
    EXPECT_EQ(hookSeen.directory, QString::fromLocal8Bit(dir.c_str()));
    // fileMustExist without allowMultiSelect must map to Qt's mode for one existing file.
    EXPECT_EQ(hookSeen.mode, QFileDialog::ExistingFile);
    ASSERT_EQ(hookSeen.filters.size(), 2);
    EXPECT_TRUE(hookSeen.filters[0].startsWith(QStringLiteral("Catalog-Files (*.st)")))
        << hookSeen.filters[0].toStdString();
    EXPECT_TRUE(hookSeen.filters[1].endsWith(QStringLiteral("(*)"))) << "*.* means every file";
    // Edits and lists must be asked about too, although the hook declines to colour them.
    for (int kind : {plat::ctlColor::dialog, plat::ctlColor::button, plat::ctlColor::staticText, plat::ctlColor::edit,
                     plat::ctlColor::listBox})
        EXPECT_NE(std::find(hookSeen.colourKinds.begin(), hookSeen.colourKinds.end(), kind), hookSeen.colourKinds.end())
            << kind;
}

// Without a buffer there is nowhere to put the result, so the call must fail before a dialog is
// shown, and with badRequest so that callers can tell it from a cancel.
TEST_F(FileDialogTest, UnusableRequestsFailWithoutOpening) {
    FileDialogRequest r = request(0);
    r.file = nullptr;
    EXPECT_FALSE(plat::getOpenFileName(r));
    EXPECT_EQ(plat::lastFileDialogError(), plat::FileDialogError::badRequest);
    EXPECT_TRUE(script->shown().empty());
}

}  // namespace
