// Inside the platform layer: controls whose text would be cut, as laid out for English
// in another language, grow; nothing changes where every text fits.
#pragma once

#include <vector>

class QLabel;
class QWidget;

namespace plat::internal {

// A dialog's controls as made from its template, `width` its client width in pixels.
// Each control whose text is cut grows to the right into the free room beside it (up
// to the next control, the group box around it or the dialog's edge); when that is not
// enough, the whole dialog is widened, every position and width in proportion, until
// the widest need is met. A label too low for its script grows about its middle.
// Returns the dialog's client width.
int fitDialogTexts(const std::vector<QWidget*>& controls, int width);

// A label whose text is cut widens to the right over the start of the control it
// labels (its buddy, to its right), which keeps its right edge and at least half its
// width.
void fitLabelBeforeBuddy(QLabel* label);

}  // namespace plat::internal
