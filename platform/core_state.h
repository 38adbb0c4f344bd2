// The windowing core's own records behind the handles: windows, drawing objects,
// device contexts and menus, shared by the core's modules.
#pragma once

#include <QImage>
#include <QFont>
#include <QIcon>
#include <QPointer>
#include <QRegion>
#include <QWidget>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/accessible.h"
#include "platform/control.h"
#include "platform/paint.h"
#include "platform/testing.h"
#include "platform/window_internal.h"

class QButtonGroup;
class QMenuBar;

namespace plat::internal {

Handle newHandle();

struct WindowRecord {
    WindowHandle handle = 0;
    bool topLevel = false;
    bool dialog = false;
    bool keysToQueue = true;
    bool layerOwned = false;  // registered by the layer: its widgets are not ours to delete
    bool destroying = false;
    ControlType type = ControlType::none;
    Procedure proc;
    WindowHandle parent = 0;  // controls
    WindowHandle owner = 0;   // top-level windows
    std::uint16_t id = 0;
    std::uint32_t style = 0;
    bool enabled = true;
    std::string text;
    QPointer<QWidget> widget;  // the control, or the top-level frame
    QPointer<QWidget> client;  // where children live
    std::vector<WindowHandle> children;
    std::int32_t baseCharWidth = 0;
    std::int32_t baseCharHeight = 0;

    // Top-level windows. The backing image holds backingSize pixels of the client area
    // at backingScale device pixels per pixel (the screen's device pixel ratio).
    QImage backing;
    QSize backingSize;
    qreal backingScale = 1;
    QRegion invalid;
    bool erasePending = false;
    MenuHandle menu = 0;
    BrushHandle background = 0;
    IconHandle icon = 0;
    QPointer<QMenuBar> menuBar;
    QPointer<QMenuBar> cornerBar;  // holds the popup kept at the right edge
    QButtonGroup* openRadioGroup = nullptr;  // radio buttons join it until the next group mark
    bool wasMinimized = false;
    bool shownOnce = false;  // shown on the screen at least once
    std::vector<PaintedControl> painted;  // the client area's painted parts, for screen readers
    bool paintedFixed = false;            // their number is set

    // Controls.
    FontHandle font = 0;
    std::size_t limit = 0;
    QButtonGroup* radioGroup = nullptr;
    std::vector<std::int32_t> tabStops;
    std::int32_t scrollMin = 0, scrollMax = 100, scrollPos = 0;
    bool programChange = false;  // list selection changed by the program: no notification
    bool askingColors = false;
    bool colorsApplied = false;
    ChosenColors applied;
    testing::DrawnColors drawn;
};

WindowRecord* findWindow(WindowHandle window);
WindowRecord* findWindowOf(const QWidget* widget);  // the widget itself or its nearest ancestor with a handle
std::map<WindowHandle, std::unique_ptr<WindowRecord>>& windows();
WindowRecord* addWindow(std::unique_ptr<WindowRecord> record);
// Sends Destroy to the window and destroys its children; frees the handle.
void destroyWindowRecord(WindowHandle window, bool notify);
// The window procedure call (controls answer through their built-in handling).
LResult callProcedure(WindowRecord* record, std::uint32_t message, WParam wParam, LParam lParam);

// Drawing objects.
enum class GdiKind : std::uint8_t { pen, brush, font, bitmap };
struct GdiObject {
    GdiKind kind = GdiKind::pen;
    bool stock = false;
    Color color = 0;
    std::int32_t width = 1;
    PenStyle penStyle = PenStyle::solid;
    bool nullBrush = false;
    QFont font;
    QImage image;
    // Bitmaps from resources: the drawing at twice the size (device pixel ratio 2), used
    // on screens of more than one device pixel per pixel; null when there is none, and
    // dropped once the program draws into the bitmap.
    QImage image2x;
};
std::shared_ptr<GdiObject> findGdi(Handle handle);
QFont fontOf(FontHandle font);  // the system font for 0 and unknown handles
QFont systemFont();
// The family to draw `face` with: the face itself when the machine has it; for the old
// desktop's "MS Sans Serif" a sans-serif face of about its widths where one is installed.
QString nearestFace(const std::string& face);
// Frees every drawing object and context, stock ones too (at exit).
void releaseDrawingObjects();
Handle addGdi(std::shared_ptr<GdiObject> object);

// Device contexts.
enum class DcKind : std::uint8_t { window, paint, memory, scratch };
struct DcRecord {
    DcKind kind = DcKind::scratch;
    WindowHandle window = 0;
    Handle pen = 0, brush = 0, font = 0, bitmap = 0;
    std::shared_ptr<GdiObject> penObject, brushObject, fontObject, bitmapObject;
    Color text = rgb(0, 0, 0), background = rgb(255, 255, 255);
    bool textSet = false, backgroundSet = false;
    Point position;
    bool clipped = false;
    QRegion clip;
    QRegion dirty;
};
DcRecord* findDc(DcHandle dc);
DcHandle newScratchDc();

// Shows what changed in a window's backing image.
void showBacking(WindowRecord* record, const QRegion& dirty);
// Resizes a top-level window's backing image, keeping what it shows.
void resizeBacking(WindowRecord* record, int width, int height);
// Makes the backing image follow the device pixel ratio of the window's screen; what
// it showed is kept (scaled) and the whole client area is to be painted again.
void rescaleBacking(WindowRecord* record);

QIcon qtIconOf(IconHandle icon);
QImage imageOfBitmap(BitmapHandle bitmap);

// Menus.
void attachMenuBar(WindowRecord* record, MenuHandle menu);
void destroyMenusOf(WindowRecord* record);

void resetClasses();
// Destroys every window the core made (`notify`: their procedures get Destroy), empties
// the queue and forgets hook, timers, menus, classes and resources.
void resetCore(bool notify);

// Timers of a destroyed window.
void killTimersOf(WindowHandle window);
// Drops the waiting Timer message of (window, id).
void dropTimerMessage(WindowHandle window, std::uint32_t id);
bool timerMessageWaiting(WindowHandle window, std::uint32_t id);
void resetTimers();

// Controls.
WindowHandle createControl(const std::string& className, const std::string& text, std::uint32_t style,
                           std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                           WindowRecord* parent, std::uint16_t id);
LResult controlProcedure(WindowRecord* record, std::uint32_t message, WParam wParam, LParam lParam);
void setControlText(WindowRecord* record, const std::string& text);
std::string controlText(WindowRecord* record);
// Asks the parent for a control's colours and applies them (before it draws).
void prepareControlColors(WindowRecord* record);

// Messages.
void installInputFilter();
// The next message for a loop, through the hook: false when the queue is empty (after
// waiting, with `wait`) or Quit is next (it stays queued).
bool nextLoopMessage(Message* out, bool wait);
void resetMessages();
void wakeUp();
// Delivers a key message to a control's Qt widget.
void replayKey(WindowRecord* record, std::uint32_t message, WParam wParam, LParam lParam);

// The one crossing between the program's text bytes and Qt's strings, by the code
// page rule of platform/text/codepage.h.
QString toQt(const std::string& text);
std::string fromQt(const QString& text);
// How many bytes `text` takes in its stored form.
std::size_t storedLength(const QString& text);
// "&x" as x, "&&" as "&".
QString withoutMnemonics(const std::string& text);
QString withoutMnemonics(const QString& text);

}  // namespace plat::internal
