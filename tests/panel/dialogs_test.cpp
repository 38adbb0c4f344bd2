// The Options, Start options, Exit and About dialogs.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <map>
#include <set>
#include <string>

#include "panel/dialogs.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "platform/testing.h"
#include "platform/translation.h"
#include "platform/registered_texts.h"
#include "platform/window.h"
#include "platform/window_internal.h"
#include "platform/core_state.h"
#include "player/app_state.h"
#include "player/transport.h"
#include "tests/support/program/program_fixture.h"

using namespace sonavel_test;

// Opens the program's dialogs and message boxes through their commands and checks what they show,
// store and write. A box is modal, so a test hands its answer to script_ first and then gives the
// command: the answer runs while the box is open, reads and changes controls by their ids, and
// must end the box before the command returns. Results are then read from settings, the player,
// the drive or sonavel.ini. In these answers press(1) is OK and press(2) is Cancel. A second suite
// lays out the registered templates once for each language.
class Dialogs : public ProgramFixture {};

namespace {

// Lays a dialog out as its template says and ends it with OK or Cancel.
plat::LResult endOnOkOrCancel(plat::WindowHandle dialog, std::uint32_t message, plat::WParam wParam, plat::LParam) {
    if (message == plat::msg::InitDialog) return 1;
    if (message != plat::msg::Command) return 0;
    // The low word of a command carries the control's id. Ids other than OK and Cancel return 0,
    // so clicks on other controls leave the dialog open.
    const std::uint16_t id = plat::lowWord(wParam);
    if (id != plat::dialogId::ok && id != plat::dialogId::cancel) return 0;
    plat::endDialog(dialog, 1);
    return 1;
}

// The width a control needs to show its whole text (0 for controls without one).
int neededWidth(QWidget* control) {
    // Push buttons must be tested before QAbstractButton, which they derive from. Here the
    // caption's own width plus 4 pixels is enough, where the general case would ask for the full
    // size hint.
    if (auto* button = qobject_cast<QPushButton*>(control))
        return button->fontMetrics().horizontalAdvance(QString(button->text()).remove('&')) + 4;
    if (auto* box = qobject_cast<QGroupBox*>(control))
        return box->title().isEmpty() ? 0 : box->fontMetrics().horizontalAdvance(box->title());
    // Push buttons have returned by now. The size hint is used because it counts the indicator
    // beside the text, not the text alone.
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        return button->text().isEmpty() ? 0 : button->sizeHint().width();  // check box, radio button
    if (auto* label = qobject_cast<QLabel*>(control))
        return label->text().isEmpty() ? 0 : label->sizeHint().width();
    // A width of 0 lets controls without a caption pass the check against their own width.
    return 0;
}

// The letter after a single "&" (lower case), or none ("&&" is a literal "&").
QChar mnemonicOf(const std::string& stored) {
    // Decoded first, so that the key is a whole character even where a language stores it in
    // several bytes.
    const QString text = plat::internal::toQt(stored);
    // Stopping one short of the end keeps text[i + 1] in range, and a lone "&" at the very end
    // gives no letter. For "A && &B", the pair at 2 and 3 is passed over and the "&" at 5 yields
    // "b".
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&')) continue;
        if (text[i + 1] != QLatin1Char('&')) return text[i + 1].toLower();
        // Steps over the second "&" of a pair, which would otherwise be read as the start of a
        // mnemonic.
        ++i;
    }
    return QChar();
}

}  // namespace

// Every dialog in every language the program ships, English first.
class DialogsInEachLanguage : public ProgramFixture, public ::testing::WithParamInterface<const char*> {};

// Test names must not be empty in gtest, so the empty parameter is named "en".
INSTANTIATE_TEST_SUITE_P(Languages, DialogsInEachLanguage, ::testing::Values("", "de", "fr", "es", "ja"),
                         [](const auto& info) { return std::string(*info.param ? info.param : "en"); });

// Laid out with this desktop's fonts, no control reaches past its dialog's edge and no
// caption is cut; the letters after "&" differ within each dialog.
TEST_P(DialogsInEachLanguage, EveryControlLiesInsideItsDialogAndShowsItsWholeText) {
    // The language is set before the program starts, and a failure ends the test here, as the
    // layouts checked below would otherwise be those of another language.
    ASSERT_TRUE(plat::setLanguage(GetParam()));
    startProgram();
    // Many texts share one context, and the set reduces them to one entry for each dialog.
    // Contexts without a dialog template are left out.
    std::set<std::string> names;  // every registered template: their texts' contexts
    for (const plat::TranslatableText& t : plat::registeredTexts())
        if (plat::findDialogTemplate(t.context)) names.insert(t.context);
    // Guards the loop below: with no templates registered it would run zero times and the test
    // would pass without checking a dialog.
    EXPECT_GE(names.size(), 10u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // Counted inside the answer and read after the dialog has ended, so a dialog that showed
        // no controls fails as well.
        int controls = 0;
        script_->answerDialog(name, [&](plat::testing::DialogDriver& d) {
            QWidget* client = plat::internal::clientWidgetOf(d.dialog());
            ASSERT_NE(client, nullptr);
            // Direct children only: their geometry is relative to the client area, as the
            // comparison needs, and the inner widgets of compound controls are left out.
            for (QWidget* control : client->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                ++controls;
                const QRect at = control->geometry();
                const std::string what = std::string(control->metaObject()->className()) + " at " +
                                         std::to_string(at.x()) + "," + std::to_string(at.y());
                EXPECT_TRUE(client->rect().contains(at)) << what << " of " << at.width() << "x" << at.height()
                                                         << " in " << client->width() << "x" << client->height();
                EXPECT_LE(neededWidth(control), at.width()) << what;
                // A label asks one pixel more than the line it shows whole (English ones too).
                if (auto* label = qobject_cast<QLabel*>(control); label && !label->text().isEmpty())
                    EXPECT_LE(label->sizeHint().height(), at.height() + 1) << what << ": the text's lines are cut";
            }
            d.pressEscape();
        });
        // The plain procedure above replaces the dialog's own, so the layout is tested without the
        // program filling in fields. The call returns when the Escape in the answer has ended the
        // dialog.
        runDialog(name, mainWindow(), endOnOkOrCancel);
        EXPECT_GT(controls, 1);

        const plat::DialogTemplate shown =
            plat::internal::translatedTemplate(*plat::findDialogTemplate(name), name);
        // Maps each letter to the text that took it first. Letters are in lower case, so "&Save"
        // and "&stop" clash.
        std::map<QChar, std::string> taken;
        for (const plat::ControlTemplate& c : shown.controls) {
            const QChar key = mnemonicOf(c.text);
            if (key.isNull()) continue;
            const std::string text = plat::internal::toQt(c.text).toStdString();
            // emplace refuses a key that is present and keeps the first text, so the message can
            // name both controls.
            EXPECT_TRUE(taken.emplace(key, text).second)
                << "'" << text << "' and '" << taken[key] << "' both use &" << QString(key).toStdString();
        }
    }
}

TEST_F(Dialogs, IntervalArrowsWalkTheListFromTheEntryShownLast) {
    struct Case {
        int setting;
        const char* shown;
        std::vector<std::uint16_t> arrows;  // lineUp / lineDown clicks
        const char* after;
    };
    // One click moves one entry along the list: 90 s shows as 1:30 and goes to 2:00, and 7 s goes
    // to 0:10. The last two rows stand at the ends, 30:00 and 0:05, where a further click changes
    // nothing.
    const Case cases[] = {
        {90, "1:30", {plat::scroll::lineUp}, "2:00"},
        {7, "0:07", {plat::scroll::lineUp}, "0:10"},
        {1800, "30:00", {plat::scroll::lineUp}, "30:00"},
        {5, "0:05", {plat::scroll::lineDown}, "0:05"},
    };
    startProgram();
    for (const Case& c : cases) {
        settings.fwd_rew_speed = std::int16_t(c.setting);
        script_->answerDialog("OPTIONS", [&](plat::testing::DialogDriver& d) {
            EXPECT_EQ(d.text(1016), c.shown);
            for (std::uint16_t code : c.arrows) d.scroll(1022, code);
            EXPECT_EQ(d.text(1016), c.after) << c.setting;
            d.press(2);
        });
        command(cmd::options);
        // The clicks changed the field, yet the setting must still hold the number put in before
        // the dialog opened.
        EXPECT_EQ(settings.fwd_rew_speed, c.setting) << "Cancel keeps the setting";
    }
}

TEST_F(Dialogs, OptionsOkStoresTheFieldsAndWritesTheSettings) {
    startProgram();
    struct Case {
        const char* typed;
        int seconds;
    };
    // A colon separates minutes from seconds: "1:05" is 60 + 5 = 65. "2:5" is 120 + 5 = 125, so a
    // single digit counts as seconds and not as tens. Text without a number gives 0.
    for (const Case c : {Case{"45", 45}, Case{"1:05", 65}, Case{"2:5", 125}, Case{"abc", 0}}) {
        script_->answerDialog("OPTIONS", [&](plat::testing::DialogDriver& d) {
            d.setText(1016, c.typed);
            d.check(1011);   // stop CD on exit
            d.check(1038);   // play new discs
            d.check(100);    // artist in the caption
            d.check(1042);   // always on top
            d.press(1);
        });
        command(cmd::options);
        EXPECT_EQ(settings.fwd_rew_speed, c.seconds) << c.typed;
    }
    EXPECT_EQ(settings.onexit, 2);
    EXPECT_EQ(settings.OnNewCD, 1);
    // Masked to the lowest bit, so other bits of the setting do not matter here.
    EXPECT_EQ(settings.ShowIconic & 1, 1);
    EXPECT_TRUE(plat::isTopmost(mainWindow()));
    // The file is read while the program is still running: OK has to write it, not the exit. The
    // window's position is written along with the options.
    const std::string ini = readFile("sonavel.ini");
    EXPECT_NE(ini.find("onexit=2"), std::string::npos);
    EXPECT_NE(ini.find("XPosition="), std::string::npos);
}

TEST_F(Dialogs, StartOptionsAutoRepeatActsAtOnce) {
    startProgram(discOf({30}));
    tick();
    script_->answerDialog("DLG_START_OPTIONS", [](plat::testing::DialogDriver& d) {
        d.check(1014);
        d.check(1010);
        d.press(1);
    });
    command(cmd::startOptions);
    // The running player repeats without a restart, and the file checked below keeps the choice
    // for the next start.
    EXPECT_EQ(player.repeatOn, 1);
    EXPECT_EQ(settings.onstart, 1);
    EXPECT_NE(readFile("sonavel.ini").find("AutoRepeat=1"), std::string::npos);
}

TEST_F(Dialogs, AboutClosesWithOkOrEscape) {
    startProgram();
    script_->answerDialog("ABOUTBOX", [](plat::testing::DialogDriver& d) { d.pressEscape(); });
    command(cmd::about);
    script_->answerDialog("ABOUTBOX", [](plat::testing::DialogDriver& d) { d.press(1); });
    command(cmd::about);
    EXPECT_EQ(script_->shownOf(plat::testing::ModalKind::dialog).size(), 2u);
    // Each About command must use up its own answer; one left over would mean that a box did not
    // open.
    EXPECT_EQ(script_->pendingAnswers(), 0u);
}

TEST_F(Dialogs, AboutAndExitNameLinux) {
    startProgram();
    for (const char* name : {"ABOUTBOX", "EXIT_CDAUDIO"}) {
        const plat::DialogTemplate* dialog = plat::findDialogTemplate(name);
        ASSERT_NE(dialog, nullptr) << name;
        std::string shown = dialog->caption;
        // Reads the templates without opening the dialogs. The newline between texts keeps the
        // searched phrases from matching across two controls.
        for (const plat::ControlTemplate& c : dialog->controls) shown += "\n" + c.text;
        EXPECT_EQ(shown.find("Windows"), std::string::npos) << shown;
        EXPECT_NE(shown.find("Sonavel for Linux"), std::string::npos) << shown;
    }
}

TEST_F(Dialogs, ExitDialogOnlyWhenConfirming) {
    writeSettings("onexit=3\n");
    startProgram(discOf({30}));
    tick();
    // Drops what starting and reading the disc have sent, so the first command seen afterwards
    // belongs to the closing.
    clearCommands();
    plat::testing::requestClose(mainWindow());
    plat::testing::pumpMessages();
    EXPECT_TRUE(script_->shownOf(plat::testing::ModalKind::dialog).empty());
    EXPECT_EQ(commands().front(), "set cdrom door open");  // eject on the way out
}

TEST_F(Dialogs, OptionsSetTheSoundAndTheScale) {
    writeSettings("Volume=333\n");
    startProgram();
    script_->answerDialog("OPTIONS", [](plat::testing::DialogDriver& d) {
        EXPECT_EQ(d.text(1050), "33");
        EXPECT_TRUE(d.isChecked(1053)) << "the default output";
        EXPECT_TRUE(d.isChecked(1057)) << "the screen's scale";
        d.press(1);  // the volume untouched
    });
    command(cmd::options);
    // Volume counts in thousandths and the field in percent: 333 shows as 33. Storing the
    // untouched field would give 330 and lose the fraction.
    EXPECT_EQ(drive_->volumeLevel(), 333) << "an untouched field keeps a volume finer than a percent";

    script_->answerDialog("OPTIONS", [](plat::testing::DialogDriver& d) {
        d.scroll(1051, plat::scroll::lineUp);
        EXPECT_EQ(d.text(1050), "38");
        d.check(1052);
        d.check(1054);
        d.setText(1056, " plughw:1 ");
        d.check(1059);
        d.press(1);
    });
    command(cmd::options);
    // One arrow click adds 5 percent: 33 becomes 38, stored as 380. The output name loses the
    // spaces typed around it.
    EXPECT_EQ(drive_->volumeLevel(), 380);
    EXPECT_TRUE(drive_->muted());
    EXPECT_EQ(drive_->output(), "plughw:1");
    EXPECT_EQ(settings.Scale, 150);
    const std::string ini = readFile("sonavel.ini");
    for (const char* line : {"Volume=380\n", "Mute=1\n", "SoundOutput=plughw:1\n", "Scale=150\n"})
        EXPECT_NE(ini.find(line), std::string::npos) << line << "in\n" << ini;

    struct Arrow {
        const char* typed;
        std::uint16_t code;
        const char* after;
    };
    // Steps of 5 are held between 0 and 100. 3 less 5 would be -2 and becomes 0. 250 is first
    // brought down to 100 and then lowered, which gives 95 and not 245.
    for (const Arrow a : {Arrow{"100", plat::scroll::lineUp, "100"}, Arrow{"3", plat::scroll::lineDown, "0"},
                          Arrow{"250", plat::scroll::lineDown, "95"}}) {
        script_->answerDialog("OPTIONS", [&](plat::testing::DialogDriver& d) {
            // The dialog opens again with what the OK before stored, here the output and the
            // scale.
            EXPECT_TRUE(d.isChecked(1054));
            EXPECT_EQ(d.text(1056), "plughw:1");
            EXPECT_TRUE(d.isChecked(1059));
            d.setText(1050, a.typed);
            d.scroll(1051, a.code);
            EXPECT_EQ(d.text(1050), a.after) << a.typed;
            d.press(2);
        });
        command(cmd::options);
    }
    EXPECT_EQ(drive_->volumeLevel(), 380) << "Cancel keeps the volume";

    settings.Scale = 125;  // written into the file by hand
    script_->answerDialog("OPTIONS", [](plat::testing::DialogDriver& d) {
        // 125 matches none of the four scale choices, so none is checked. OK must then leave the
        // number alone rather than replace it with a choice.
        for (std::uint16_t id = 1057; id <= 1060; ++id) EXPECT_FALSE(d.isChecked(id)) << id;
        d.press(1);
    });
    command(cmd::options);
    EXPECT_EQ(settings.Scale, 125);
}

TEST_F(Dialogs, MessageBoxesAreOneEvenColourBehindTheirTextAndIcon) {
    startProgram();
    script_->answerMessageBox([](const plat::testing::ModalRecord& box) {
        const std::vector<plat::testing::ColourCount> colours = plat::testing::shownColours(box.window);
        std::int32_t all = 0;
        for (const auto& c : colours) all += c.pixels;
        // Multiplies before dividing so that whole numbers lose little. In a box of 40,000 pixels
        // the ground needs more than 30,000, and the next colour must stay below 2,000.
        EXPECT_GT(colours.at(0).pixels, all * 3 / 4) << "the box's ground";
        // No second ground behind the text or the icon: every other colour is ink.
        EXPECT_LT(colours.at(1).pixels, all / 20) << std::hex << colours[1].colour;
        return plat::answer::ok;
    });
    plat::messageBox(mainWindow(), "Error   13 (line  599, flen3): file lock failed", "Error!",
                     plat::MessageBoxButtons::ok, plat::MessageBoxIcon::information);
    EXPECT_EQ(script_->shown().size(), 1u);
}

// Every dialog and every message box, whoever owns it, shows one ground: the dialogs'
// light grey.
TEST_F(Dialogs, BoxesAndDialogsShareOneGround) {
    startProgram(discOfTracks(3, 60));
    tick(2);
    const plat::Color dialogGrey = plat::rgb(192, 192, 192);
    // A corner that no control covers.
    auto groundOf = [](plat::WindowHandle window) { return plat::testing::shownPixel(window, 2, 2); };
    for (const std::uint16_t command : {cmd::options, cmd::startOptions, cmd::viewCatalog, cmd::about}) {
        SCOPED_TRACE(command);
        script_->answerDialog("", [&](plat::testing::DialogDriver& d) {
            EXPECT_EQ(groundOf(d.dialog()), dialogGrey) << std::hex << groundOf(d.dialog());
            d.pressEscape();
        });
        // The loop variable hides the fixture's method of the same name, hence this->.
        this->command(command);
    }
    script_->answerMessageBox([&](const plat::testing::ModalRecord& box) {
        EXPECT_EQ(groundOf(box.window), dialogGrey) << std::hex << groundOf(box.window);
        return plat::answer::ok;
    });
    plat::messageBox(mainWindow(), "No sound: cannot open sound device plughw:9: No such device.", "Warning!",
                     plat::MessageBoxButtons::ok, plat::MessageBoxIcon::information);
    // Four dialogs and one message box: a box that failed to open would have skipped its colour
    // check unseen.
    EXPECT_EQ(script_->shown().size(), 5u);
}

TEST_F(Dialogs, StartOptionsCheckBoxesShowAWhiteBoxOnTheGreyGround) {
    startProgram();
    script_->answerDialog("DLG_START_OPTIONS", [](plat::testing::DialogDriver& d) {
        for (const std::uint16_t id : {1012, 1014, 1018}) {
            const plat::Rect r = plat::windowRect(plat::dialogItem(d.dialog(), id));
            // The control's rectangle is in screen coordinates, while pixels are read in those of
            // the dialog. A control at x 10 and 100 wide is probed at 16, inside the white box,
            // and at 108, on the ground near its right edge.
            const plat::Point at = plat::screenToClient(d.dialog(), {r.left, r.top});
            const int middle = at.y + r.height() / 2;
            EXPECT_EQ(plat::testing::shownPixel(d.dialog(), at.x + 6, middle), plat::rgb(255, 255, 255)) << id;
            EXPECT_EQ(plat::testing::shownPixel(d.dialog(), at.x + r.width() - 2, middle), plat::rgb(192, 192, 192)) << id;
        }
        d.press(2);
    });
    command(cmd::startOptions);
}
