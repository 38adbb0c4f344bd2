// A fresh platform per test and a window procedure that records what it gets.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/app.h"
#include "platform/clock.h"
#include "platform/message.h"
#include "platform/paint.h"
#include "platform/testing.h"
#include "platform/testscript.h"
#include "platform/types.h"
#include "platform/window.h"

namespace plat::test {

// One message as recordingProc got it. The parameters are kept as bare values: if one carries a
// pointer, what it points to may be gone when a test reads the log.
struct Seen {
    WindowHandle window;
    std::uint32_t id;
    WParam wParam;
    LParam lParam;
};

// What the test window's procedure does; unset messages go to the default procedure.
inline std::function<LResult(WindowHandle, std::uint32_t, WParam, LParam)>& handler() {
    // A static inside an inline function is one object for the whole program, so the fixture, the
    // window procedure and the tests all share it.
    static std::function<LResult(WindowHandle, std::uint32_t, WParam, LParam)> h;
    return h;
}
inline std::vector<Seen>& seen() {
    static std::vector<Seen> log;
    return log;
}
// Logs before it handles, so a message sent from inside a handler comes after the one that caused
// it. Messages a window gets while it is created are logged too; a test that counts messages
// clears seen() first.
inline LResult recordingProc(WindowHandle w, std::uint32_t m, WParam wp, LParam lp) {
    seen().push_back({w, m, wp, lp});
    if (handler()) return handler()(w, m, wp, lp);
    return defWindowProc(w, m, wp, lp);
}
// Returns copies, which stay valid when the log later grows or is cleared.
inline std::vector<Seen> seenOf(std::uint32_t id) {
    std::vector<Seen> out;
    for (const Seen& s : seen()) {
        if (s.id == id) out.push_back(s);
    }
    return out;
}

// When every test has run, the platform is torn down (with Qt), so nothing is left over.
class PlatformShutdown final : public ::testing::Environment {
public:
    void TearDown() override { shutdownPlatform(); }
};
// Being inline, it registers the environment once however many files include this header.
// GoogleTest owns and deletes the object.
inline ::testing::Environment* const platformShutdown = ::testing::AddGlobalTestEnvironment(new PlatformShutdown);

class PlatformTest : public ::testing::Test {
protected:
    // The log is cleared after the reset, so nothing recorded during the reset shows up in the
    // test.
    void SetUp() override {
        testing::resetPlatform();
        testing::setAbortWhenNobodyAnswers(true);
        seen().clear();
        handler() = nullptr;
    }
    void TearDown() override {
        // Must come before the reset: a handler often captures locals of the test body, which are
        // gone by now, and a message sent during the reset would still reach it.
        handler() = nullptr;
        testing::resetPlatform();
        setCurrentClock(nullptr);
        seen().clear();
    }
    // A top-level window whose client area is width x height.
    WindowHandle makeWindow(std::int32_t width = 600, std::int32_t height = 378, const std::string& menu = "",
                            std::uint32_t extraStyle = 0) {
        WindowClass wc;
        // The menu is part of the class name because it belongs to the class: windows with
        // different menus need different classes.
        wc.name = "TestWindow" + menu;
        wc.proc = recordingProc;
        wc.menuName = menu;
        wc.background = stockObject(Stock::lightGrayBrush);
        registerClass(wc);
        // createWindow takes the outer size, so the frame, the caption and, if there is one, the
        // menu bar are added to the client size asked for.
        const std::int32_t outerWidth = width + systemMetric(Metric::borderWidth);
        const std::int32_t outerHeight = height + systemMetric(Metric::captionHeight) + systemMetric(Metric::borderHeight) +
                                         (menu.empty() ? 0 : systemMetric(Metric::menuHeight));
        return createWindow(wc.name, "Test", style::caption | style::systemMenu | style::minimizeBox | extraStyle, 10,
                            20, outerWidth, outerHeight, 0);
    }
    // The rectangle is given by its edges: the default is a control 100 wide and 24 high at 10, 10
    // in its parent.
    WindowHandle makeControl(WindowHandle parent, const char* cls, std::uint32_t s, std::uint16_t id,
                             const std::string& text = "", Rect r = {10, 10, 110, 34}) {
        return createWindow(cls, text, style::child | style::visible | s, r.left, r.top, r.width(), r.height(), parent, id);
    }
};

}  // namespace plat::test
