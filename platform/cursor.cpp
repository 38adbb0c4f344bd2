/*
 * Holds one program-wide cursor state as two handles made on first use, and turns a change between
 * them into one push or one pop of Qt's override cursor.
 */
#include "platform/cursor.h"

#include <QApplication>
#include <QCursor>

#include "platform/core_state.h"

namespace plat {
namespace {

CursorHandle arrowHandle = 0;
CursorHandle waitHandle = 0;
CursorHandle current = 0;

void ensureHandles() {
    if (!arrowHandle) {
        arrowHandle = internal::newHandle();
        waitHandle = internal::newHandle();
        current = arrowHandle;
    }
}

}  // namespace

CursorHandle loadCursor(StockCursor cursor) {
    ensureHandles();
    return cursor == StockCursor::wait ? waitHandle : arrowHandle;
}

CursorHandle setCursor(CursorHandle cursor) {
    ensureHandles();
    internal::ensureApplication();
    const CursorHandle previous = current;
    const CursorHandle next = cursor == waitHandle ? waitHandle : arrowHandle;
    // Qt stacks override cursors, so asking for the hourglass twice must not push twice: a single
    // restore would leave it showing.
    if (next == current) return previous;
    if (next == waitHandle) QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else QApplication::restoreOverrideCursor();
    current = next;
    return previous;
}

CursorHandle currentCursor() {
    ensureHandles();
    return current;
}

}  // namespace plat
