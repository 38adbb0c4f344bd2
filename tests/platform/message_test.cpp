/*
 * Exercises sending, posting, the message loop, key translation, the message hook, clicks and
 * paints. The simpler tests pump the queue and then read what their handler or the fixture's
 * seen() collected. The key tests share one path: pressKey queues a key-down, runProgramLoop
 * fetches it, the installed hook sees it, and it is then translated, unless it is a navigation
 * key, and dispatched. The hooks are free functions, so they share state with the tests through
 * namespace variables, which a test sets or clears before it installs the hook.
 */
#include <QKeyEvent>
#include <QLineEdit>

#include "platform/paint.h"
#include "platform/window_internal.h"
#include "tests/platform/window_fixture.h"

namespace plat::test {
namespace {

using MessageTest = PlatformTest;

constexpr std::uint32_t kA = msg::User + 1, kB = msg::User + 2, kC = msg::User + 3;

TEST_F(MessageTest, SendRunsAtOncePostWaitsForTheLoop) {
    const WindowHandle w = makeWindow();
    std::vector<std::uint32_t> order;
    handler() = [&](WindowHandle h, std::uint32_t m, WParam wp, LParam lp) -> LResult {
        if (m == kA) {
            // Posted before kB is sent, yet recorded last: the post only queues kC, while the send
            // below runs this same handler again, nested, before kA is recorded.
            postMessage(h, kC);
            EXPECT_EQ(sendMessage(h, kB, 7), 14);
            order.push_back(kA);
        } else if (m == kB) {
            order.push_back(kB);
            return LResult(wp * 2);
        } else if (m == kC) {
            order.push_back(kC);
        }
        return defWindowProc(h, m, wp, lp);
    };
    sendMessage(w, kA);
    EXPECT_EQ(order, (std::vector<std::uint32_t>{kB, kA}));
    EXPECT_EQ(testing::pumpMessages() >= 1, true);
    EXPECT_EQ(order, (std::vector<std::uint32_t>{kB, kA, kC}));
    // 12345 stands for a handle of no window: a send then answers 0 and a post reports false.
    EXPECT_EQ(sendMessage(12345, kA), 0);
    EXPECT_FALSE(postMessage(12345, kA));
}

TEST_F(MessageTest, LoopEndsAtQuitWithItsExitCode) {
    const WindowHandle w = makeWindow();
    postMessage(w, kA);
    postQuitMessage(3);
    // Queued behind the quit, so the loop must end without dispatching it; only kA, posted before
    // the quit, arrives.
    postMessage(w, kB);
    Message m;
    std::vector<std::uint32_t> dispatched;
    while (getMessage(&m)) {
        translateMessage(&m);
        dispatchMessage(&m);
        // Making the window may leave messages of its own in the queue, so only the test's ids,
        // which lie above msg::User, are counted.
        if (m.window == w && m.id >= msg::User) dispatched.push_back(m.id);
    }
    EXPECT_EQ(m.id, msg::Quit);
    EXPECT_EQ(m.wParam, 3u);
    EXPECT_EQ(dispatched, (std::vector<std::uint32_t>{kA}));
}

// The hook and the loop of the program: key-down messages of the five navigation keys
// are dispatched but never translated.
std::vector<Message> hooked;
// Runs parallel to `hooked`: entry i is the Shift state at the moment the hook saw message i. A
// test must clear both together.
std::vector<bool> shiftInHook;
LResult recordingHook(std::int16_t code, WParam, Message* m) {
    if (code >= 0) {
        hooked.push_back(*m);
        shiftInHook.push_back(isKeyDown(vk::shift));
    }
    return 0;
}

bool untranslated(const Message& m) {
    return m.id == msg::KeyDown && (m.wParam == vk::tab || m.wParam == vk::pageUp || m.wParam == vk::pageDown ||
                                    m.wParam == vk::end || m.wParam == vk::home);
}

// The quit is posted first so that the loop ends once the waiting input is handled instead of
// waiting for more. A Char that translateMessage makes meanwhile must still be fetched before that
// quit, or the Letter case would never type its X.
void runProgramLoop() {
    postQuitMessage(0);
    Message m;
    while (getMessage(&m)) {
        if (!untranslated(m)) translateMessage(&m);
        dispatchMessage(&m);
    }
}

struct KeyCase {
    const char* name;
    WParam vk;
    bool shift;
    std::string text;
    std::string editAfter;  // the edit field's text after the key ("ab" before)
};
std::ostream& operator<<(std::ostream& out, const KeyCase& c) { return out << c.name; }

class HookKeyTest : public PlatformTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(HookKeyTest, HookSeesTheKeyBeforeDispatchAndOnlyTypingKeysMakeCharacters) {
    const KeyCase& c = GetParam();
    const WindowHandle w = makeWindow();
    const WindowHandle edit = makeControl(w, "edit", style::border | style::tabStop, 100, "ab");
    // A second tab stop, so that Tab would have somewhere to go if Qt handled the key itself.
    const WindowHandle next = makeControl(w, "edit", style::border | style::tabStop, 101, "", {10, 40, 110, 64});
    showWindow(w, Show::normal);
    testing::processQtEvents();
    setFocus(edit);
    // The records outlive a test, so what an earlier key case left must go before the hook is set.
    hooked.clear();
    shiftInHook.clear();
    const HookHandle hook = setMessageHook(recordingHook);
    ASSERT_NE(hook, 0u);
    EXPECT_EQ(setMessageHook(recordingHook), 0u);  // only one hook

    testing::pressKey(c.vk, c.shift, false, c.text);
    EXPECT_TRUE(hooked.empty());
    EXPECT_EQ(windowText(edit), "ab") << "nothing reaches the field before the loop dispatches";
    EXPECT_GT(queuedMessageCount(), 0u) << "the key press must be queued";
    runProgramLoop();

    ASSERT_GE(hooked.size(), 1u);
    EXPECT_EQ(hooked[0].id, msg::KeyDown);
    EXPECT_EQ(hooked[0].window, edit);
    EXPECT_EQ(hooked[0].wParam, c.vk);
    EXPECT_EQ(keyShift(hooked[0].lParam), c.shift);
    EXPECT_EQ(shiftInHook[0], c.shift);
    bool sawChar = false;
    for (const Message& m : hooked) sawChar = sawChar || m.id == msg::Char;
    // True for the Letter case alone, whose text becomes "Xab". The other cases leave "ab", so no
    // Char may have passed the hook.
    EXPECT_EQ(sawChar, c.editAfter != "ab" && c.vk != vk::home && c.vk != vk::end);
    EXPECT_EQ(windowText(edit), c.editAfter);
    EXPECT_TRUE(testing::hasQtFocus(edit)) << "Tab must not move the focus by itself";
    EXPECT_FALSE(testing::hasQtFocus(next));
    EXPECT_TRUE(removeMessageHook(hook));
    EXPECT_FALSE(removeMessageHook(hook));
}

INSTANTIATE_TEST_SUITE_P(Keys, HookKeyTest,
                         ::testing::Values(KeyCase{"Tab", vk::tab, false, "\t", "ab"},
                                           KeyCase{"ShiftTab", vk::tab, true, "", "ab"},
                                           KeyCase{"PageUp", vk::pageUp, false, "", "ab"},
                                           KeyCase{"PageDown", vk::pageDown, false, "", "ab"},
                                           KeyCase{"Home", vk::home, false, "", "ab"},
                                           KeyCase{"End", vk::end, false, "", "ab"},
                                           KeyCase{"Letter", 'X', true, "X", "Xab"}),  // the caret at the start of a set text
                         [](const auto& info) { return std::string(info.param.name); });

// A hook that moves the focus with Tab to the next enabled field, as the title fields' does.
WindowHandle mainWindow = 0;
// Returns 0 for whatever is not a Tab key-down in a child of mainWindow. For such a Tab it walks
// the siblings, backwards with Shift, to the first enabled one with an id from 100 to 300. If
// there is none the focus stays where it is, but the result is still 1.
LResult tabHook(std::int16_t code, WParam, Message* m) {
    if (code < 0 || m->id != msg::KeyDown || m->wParam != vk::tab || !isChild(mainWindow, m->window)) return 0;
    const bool back = isKeyDown(vk::shift);
    for (WindowHandle w = back ? previousSibling(m->window) : nextSibling(m->window); w;
         w = back ? previousSibling(w) : nextSibling(w)) {
        if (controlId(w) >= 100 && controlId(w) <= 300 && isEnabled(w)) {
            setActiveWindow(w);
            setFocus(w);
            break;
        }
    }
    return 1;
}

TEST_F(MessageTest, HookMovesTheFocusWithTabOverDisabledFieldsAndNoFurther) {
    // tabHook compares against this variable through isChild, so it has to be set before the first
    // key is pressed.
    mainWindow = makeWindow();
    const WindowHandle label = makeControl(mainWindow, "static", 0, 0, "Artist:", {0, 0, 40, 20});
    const WindowHandle artist = makeControl(mainWindow, "edit", style::border, 100, "", {50, 0, 150, 24});
    const WindowHandle title = makeControl(mainWindow, "edit", style::border, 101, "", {50, 30, 150, 54});
    const WindowHandle dark = makeControl(mainWindow, "edit", style::border | style::disabled, 200, "", {50, 60, 150, 84});
    const WindowHandle track = makeControl(mainWindow, "edit", style::border, 201, "", {50, 90, 150, 114});
    (void)label;
    (void)dark;
    showWindow(mainWindow, Show::normal);
    testing::processQtEvents();
    setFocus(artist);
    const HookHandle hook = setMessageHook(tabHook);
    struct Step {
        bool shift;
        WindowHandle focusAfter;
    };
    // Forward from artist: title, then track past the disabled field 200, then track again as
    // nothing follows. Back: title, artist, then artist again, because the label has id 0 and is
    // outside the range. Siblings are expected in the order they were made.
    for (const Step& step : {Step{false, title}, Step{false, track}, Step{false, track}, Step{true, title},
                             Step{true, artist}, Step{true, artist}}) {
        testing::pressKey(vk::tab, step.shift, false, step.shift ? "" : "\t");
        runProgramLoop();
        EXPECT_EQ(focusWindow(), step.focusAfter);
        EXPECT_TRUE(testing::hasQtFocus(step.focusAfter));
    }
    EXPECT_EQ(windowText(artist) + windowText(title) + windowText(track), "") << "no Tab character anywhere";
    removeMessageHook(hook);
}

TEST_F(MessageTest, TranslateTypesCharactersOfTheKeyOnly) {
    struct Case {
        WParam vk;
        std::uint32_t typed;
        bool makesChar;
    };
    for (const Case& c : {Case{'A', 'a', true}, Case{vk::tab, 9, true}, Case{vk::home, 0, false}, Case{vk::back, 8, true}}) {
        // The typed character travels in the key data, apart from the key code: key 'A' with 'a'
        // typed must give a Char of 'a'. Home carries 0 and gives none.
        const Message key{0, msg::KeyDown, c.vk, keyData(c.typed, false, false), 0, {}};
        EXPECT_EQ(translateMessage(&key), c.makesChar) << c.vk;
        Message out;
        if (c.makesChar) {
            ASSERT_TRUE(peekMessage(&out));
            EXPECT_EQ(out.id, msg::Char);
            EXPECT_EQ(out.wParam, c.typed);
        }
        // Holds for both kinds of key: the one Char was taken out by the peek above, and a key
        // without a character must queue nothing.
        EXPECT_EQ(queuedMessageCount(), 0u);
    }
}

TEST_F(MessageTest, ClickOnClientAreaIsPostedInClientCoordinates) {
    const WindowHandle w = makeWindow();
    showWindow(w, Show::normal);
    testing::processQtEvents();
    testing::click(w, 170, 100);
    EXPECT_TRUE(seenOf(msg::LButtonDown).empty()) << "posted, not sent";
    testing::pumpMessages();
    const auto clicks = seenOf(msg::LButtonDown);
    ASSERT_EQ(clicks.size(), 1u);
    // The position is packed into lParam, x in the low word and y in the high word, so the click
    // at 170, 100 must come back as those two numbers.
    EXPECT_EQ(lowWord(WParam(clicks[0].lParam)), 170);
    EXPECT_EQ(highWord(WParam(clicks[0].lParam)), 100);
}

TEST_F(MessageTest, InvalidWindowGetsPaintWhenTheQueueIsEmpty) {
    const WindowHandle w = makeWindow();
    testing::pumpMessages();
    ASSERT_EQ(seenOf(msg::Paint).size(), 1u) << "a new window is painted once";
    postMessage(w, kA);
    invalidateRect(w, nullptr, false);
    // Cleared after the post and the invalidation but before the pump, so that the two entries
    // expected below are just what this pump delivers.
    seen().clear();
    testing::pumpMessages();
    ASSERT_EQ(seen().size(), 2u);
    EXPECT_EQ(seen()[0].id, kA);
    EXPECT_EQ(seen()[1].id, msg::Paint);
}

}  // namespace
}  // namespace plat::test
