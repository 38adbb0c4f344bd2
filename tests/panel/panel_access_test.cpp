// The front panel and the title fields as a screen reader gets them from the running
// program, read through Qt's accessibility interfaces; presses go through the
// interfaces' actions, as a screen reader's would.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QWidget>

#include <string>

#include "panel/dialog_runner.h"
#include "panel/display.h"
#include "panel/main_window.h"
#include "panel/panel_access.h"
#include "platform/dialog.h"
#include "platform/message.h"
#include "platform/testscript.h"
#include "platform/testing.h"
#include "platform/window.h"
#include "platform/window_internal.h"
#include "player/lifecycle.h"
#include "player/transport.h"
#include "tests/support/program/program_fixture.h"

using namespace sonavel_test;

namespace {

// Fixture that reads the panel as an accessibility client does. area() gives the interface of the
// client widget, whose children are the painted controls and the fields; named() finds one by its
// name and press() triggers its press action. The tests look children up again after a change,
// because names move with the page and with +10.
class PanelAccess : public ProgramFixture {
protected:
    QAccessibleInterface* area() {
        return QAccessible::queryAccessibleInterface(plat::internal::clientWidgetOf(mainWindow()));
    }
    // The child named `name` (a painted control or a field).
    QAccessibleInterface* named(const std::string& name) {
        // Only direct children are searched, and the first match wins. A missing name is recorded
        // as a failure and gives nullptr, which press() checks before it uses the result.
        QAccessibleInterface* parent = area();
        for (int i = 0; parent && i < parent->childCount(); ++i)
            if (QAccessibleInterface* c = parent->child(i); c && c->text(QAccessible::Name).toStdString() == name) return c;
        ADD_FAILURE() << "nothing named " << name;
        return nullptr;
    }
    // The LCD is child 0, and its name is the text it shows, such as "No disc".
    std::string lcd() { return area()->child(0)->text(QAccessible::Name).toStdString(); }
    void press(const std::string& name) {
        QAccessibleInterface* control = named(name);
        ASSERT_NE(control, nullptr);
        ASSERT_NE(control->actionInterface(), nullptr) << name;
        control->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // Messages posted by the press are handled here, so a test sees their effect once press()
        // returns.
        plat::testing::pumpMessages();
    }
};

TEST_F(PanelAccess, EveryControlIsNamedInReadingOrderAndTheLcdComesFirst) {
    startProgram(discOfTracks(15, 50));
    tick(2);
    QAccessibleInterface* panel = area();
    ASSERT_NE(panel, nullptr);
    // 15 tracks of 50 seconds make 750 seconds, shown as 12:30. The list gives the first 13
    // children in order and ends with the first track cell.
    const char* order[] = {"15 tracks, 12:30", "Remaining time", "Shuffle", "Program", "Rewind", "Fast forward",
                           "Previous track", "Next track", "Play", "Pause", "Stop", "Eject", "Track 1"};
    for (int i = 0; i < int(std::size(order)); ++i) {
        SCOPED_TRACE(order[i]);
        EXPECT_EQ(panel->child(i)->text(QAccessible::Name).toStdString(), order[i]);
        EXPECT_EQ(panel->child(i)->role(), i == 0 ? QAccessible::StaticText : QAccessible::Button);
    }
    // Track 1 is child 12, so track n is child 11 + n and track 19 is child 30. Cells exist beyond
    // the 15 tracks of the disc; one without a track, such as 16, is disabled.
    EXPECT_EQ(panel->child(30)->text(QAccessible::Name).toStdString(), "Track 19");
    for (const char* last : {"Track 10 after +10", "+10", "Repeat", "Small window"}) EXPECT_NE(named(last), nullptr);
    EXPECT_TRUE(named("Track 15")->state().disabled == false);
    EXPECT_TRUE(named("Track 16")->state().disabled);
    EXPECT_TRUE(named("Pause")->state().disabled) << "nothing plays";
}

// Each press runs what the click there runs; the names and states follow.
TEST_F(PanelAccess, PressesRunTheClicksAndStatesAndTheLcdFollow) {
    startProgram(discOfTracks(15, 50));
    tick(2);
    clearCommands();
    press("Play");
    EXPECT_EQ(playCommands(), std::vector<std::string>{"play cdrom"});
    tick(2);
    // rfind with position 0 tests for a prefix. The last digit of the elapsed time is left open,
    // so the check does not depend on the exact second the ticks reach.
    EXPECT_EQ(lcd().rfind("Track 1, 0:0", 0), 0u) << lcd();
    // " of 0:50" has 8 characters, so finding it at size() - 8 means that the text ends with it.
    EXPECT_EQ(lcd().find(" of 0:50"), lcd().size() - 8) << lcd();
    EXPECT_FALSE(named("Pause")->state().disabled);

    press("Remaining time");
    EXPECT_TRUE(named("Remaining time")->state().checked);
    EXPECT_NE(lcd().find(" left of 0:50"), std::string::npos) << lcd();

    press("Shuffle");
    EXPECT_TRUE(named("Shuffle")->state().checked);
    EXPECT_TRUE(named("Shuffle")->state().checkable);
    EXPECT_NE(lcd().find(", shuffle"), std::string::npos) << lcd();
    press("Repeat");
    EXPECT_TRUE(named("Repeat")->state().checked);
    // The expected ending has 17 characters, 9 for shuffle and 8 for repeat with their commas and
    // spaces.
    EXPECT_EQ(lcd().substr(lcd().size() - 17), ", shuffle, repeat") << lcd();

    press("Pause");
    tick();
    EXPECT_NE(lcd().find(", paused"), std::string::npos) << lcd();

    // +10, then a cell: the cells stand for 11 and up, and the cell plays its track.
    press("+10");
    EXPECT_EQ(lcd().rfind("Choose track 10 to 15", 0), 0u) << lcd();
    EXPECT_NE(named("Track 12"), nullptr);
    EXPECT_FALSE(named("Track 10")->state().disabled) << "the tens cell";
    clearCommands();
    press("Track 12");
    // Track 12 starts after eleven tracks of 50 seconds: 2000 + 11 * 50000 = 552000.
    EXPECT_EQ(playCommands(), std::vector<std::string>{"play cdrom from 552000"});
    EXPECT_FALSE(named("Shuffle")->state().checked) << "a cell ends shuffle";

    press("Small window");
    // The leading :: names the global variable, which the fixture's mainWindow() hides inside a
    // test.
    EXPECT_EQ(::mainWindow.fullSize, 0);
    EXPECT_TRUE(named("Small window")->state().checked);
}

TEST_F(PanelAccess, NoDiscAndTheFieldsNamedByTheirTrackAsThePageMoves) {
    startProgram();
    tick();
    EXPECT_EQ(lcd(), "No disc");
    EXPECT_TRUE(named("Play")->state().disabled);
    EXPECT_FALSE(named("Remaining time")->state().disabled) << "LAP/REM works at any time";
    for (const char* field : {"Artist", "Title", "Track 1 title", "Track 10 title"})
        EXPECT_EQ(named(field)->role(), QAccessible::EditableText) << field;
    EXPECT_EQ(named("Pages of track titles")->role(), QAccessible::ScrollBar);

    insert(discOfTracks(14, 30));
    tick(2);
    plat::sendMessage(mainWindow(), plat::msg::VScroll, plat::scroll::lineDown, 0);
    // The fields stay in place and are renamed: after one line down the widget that held track 1
    // answers to track 3, and the tenth to track 12.
    EXPECT_EQ(named("Track 3 title")->object(),
              plat::internal::widgetOf(plat::dialogItem(mainWindow(), ctl::firstTrackField)));
    EXPECT_NE(named("Track 12 title"), nullptr);
}

// The panel's switches that have no menu item have keys: Ctrl+L for LAP/REM, Ctrl+M
// for the small window; the keyboard leaves a field that folds away and comes back.
TEST_F(PanelAccess, CtrlLAndCtrlMSwitchTheTimesAndFoldTheWindowWithoutAMouse) {
    startProgram(discOfTracks(3, 50));
    tick(2);
    auto key = [](plat::WParam vk) {
        plat::testing::pressKey(vk, false, true, "", 0);
        plat::postQuitMessage(0);
        runMessageLoop();
    };
    const plat::WindowHandle artist = plat::dialogItem(mainWindow(), ctl::artist);
    // The focus starts in a title field, so the keys have to work from there, and the field is one
    // that the small window folds away.
    plat::setFocus(artist);
    key('L');
    EXPECT_EQ(display.lapMode, 0) << "remaining times";
    EXPECT_TRUE(named("Remaining time")->state().checked);
    key('L');
    EXPECT_EQ(display.lapMode, 1);

    key('M');
    EXPECT_EQ(::mainWindow.fullSize, 0);
    EXPECT_FALSE(plat::testing::hasQtFocus(artist)) << "no typing into a field out of sight";
    key('M');
    EXPECT_EQ(::mainWindow.fullSize, 1);
    EXPECT_TRUE(plat::testing::hasQtFocus(artist));
}

// A minimal dialog procedure, used in place of the program's own: it ends the dialog on the cancel
// command, which is how Escape arrives, and does no setup on InitDialog, so the names tested come
// from the layout alone.
plat::LResult endOnEscape(plat::WindowHandle dialog, std::uint32_t message, plat::WParam wParam, plat::LParam) {
    if (message == plat::msg::Command && plat::lowWord(wParam) == plat::dialogId::cancel) plat::endDialog(dialog, 2);
    return message == plat::msg::InitDialog ? 1 : 0;
}

// The program's dialogs as laid out: their fields, lists and arrows are named by the
// texts beside or above them.
TEST_F(PanelAccess, TheDialogsFieldsListsAndArrowsAreNamedByTheirTexts) {
    startProgram();
    struct Case {
        const char* dialog;
        std::uint16_t id;
        const char* name;
    };
    const Case cases[] = {
        {"OPTIONS", 1016, "FF/REW-interval (mm:ss)"}, {"OPTIONS", 1022, "FF/REW-interval (mm:ss)"},
        {"OPTIONS", 1050, "Volume (%)"},              {"OPTIONS", 1056, "ALSA"},
        {"DLG_PROGRAM", 1001, "Tracks"},              {"DLG_PROGRAM", 1000, "Current program"},
        {"DLG_CATALOG_VIEW", 1000, "Artist, Title"},  {"DLG_LOOKUP_CHOOSER", 1000, "Artist, Title, Year, Country, Tracks"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.dialog) + " " + std::to_string(c.id));
        script_->answerDialog(c.dialog, [&](plat::testing::DialogDriver& d) {
            // The check runs inside the answer because the control exists only while its dialog is
            // open; the Escape at the end lets runDialog() return.
            QAccessibleInterface* control =
                QAccessible::queryAccessibleInterface(plat::internal::widgetOf(plat::dialogItem(d.dialog(), c.id)));
            ASSERT_NE(control, nullptr);
            EXPECT_EQ(control->text(QAccessible::Name).toStdString(), c.name);
            d.pressEscape();
        });
        runDialog(c.dialog, mainWindow(), endOnEscape);
    }
}

}  // namespace
