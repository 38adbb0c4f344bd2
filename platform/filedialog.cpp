/*
 * Runs the open and save dialogs on Qt's own file dialog and hands the choice back as
 * NUL-separated names in the caller's buffer. Both public calls end in runFileDialog, which checks
 * the request, takes a test script's answer if one is active, builds a FileDialog, registers it as
 * a window so that the hook can be called, and waits until it finishes. FileDialog::accept
 * composes the result and checks its size while the dialog is still open, so the copy at the end
 * needs no further check. The outcome of the latest run stays in lastError.
 */
#include "platform/filedialog.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>

#include <cstring>
#include <optional>
#include <string>

#include "platform/app.h"
#include "platform/core_state.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "platform/testscript.h"
#include "platform/window.h"
#include "platform/window_internal.h"

namespace plat {

namespace {

// Shared by the open and save dialogs; each run overwrites it, success included.
FileDialogError lastError = FileDialogError::none;

// Qt's name filters from the NUL-separated pairs. Patterns become Qt's (blank
// separated); "*.*" means every file, as it does to the user.
QStringList nameFilters(const char* filter) {
    // Walks the pairs until an empty display text, which is the list's second NUL. A null filter
    // gives an empty list, and the dialog then keeps Qt's default filter.
    QStringList out;
    if (!filter) return out;
    for (const char* p = filter; *p;) {
        const std::string display = p;
        p += display.size() + 1;
        // A display text without a pattern ends the walk; stepping on would read past the list's
        // end.
        if (!*p) break;
        const std::string pattern = p;
        p += pattern.size() + 1;
        QStringList patterns;
        for (QString one : internal::toQt(pattern).split(u';', Qt::SkipEmptyParts)) {
            one = one.trimmed();
            patterns << (one == QLatin1String("*.*") ? QStringLiteral("*") : one);
        }
        // "Text" with "*.st;*.sty" becomes "Text (*.st *.sty)". Qt takes the patterns from the
        // last brackets, so a display text may have brackets of its own.
        out << internal::toQt(display) + QLatin1String(" (") + patterns.join(u' ') + QLatin1Char(')');
    }
    return out;
}

// The result as the buffer receives it: one full path, or the directory and the
// names; each part ends in a NUL and the whole in a second NUL.
std::string composeResult(const QStringList& files) {
    // REQUIRES: `files` is not empty, since both branches read its first entry.
    std::string out;
    if (files.size() == 1) {
        out = QFile::encodeName(QDir::cleanPath(files.front())).toStdString();
        out.push_back('\0');
    } else {
        // The directory comes from the first file alone, so all files must lie in it. "/a/x.st"
        // and "/a/y.st" give "/a", "x.st" and "y.st", each with its NUL, and the final NUL: 14
        // bytes.
        out = QFile::encodeName(QFileInfo(files.front()).absolutePath()).toStdString();
        out.push_back('\0');
        for (const QString& f : files) {
            out += QFile::encodeName(QFileInfo(f).fileName()).toStdString();
            out.push_back('\0');
        }
    }
    out.push_back('\0');
    return out;
}

// A file dialog that stays open when the choice is missing or too long for the buffer. `capacity`
// is the buffer's size in bytes, closing NULs included.
class FileDialog final : public QFileDialog {
public:
    FileDialog(QWidget* parent, std::size_t capacity, bool mustExist)
        : QFileDialog(parent), capacity_(capacity), mustExist_(mustExist) {}

    // Set once the dialog is registered as a window; the messages shown by tell() are owned by it.
    WindowHandle handle = 0;
    std::string chosen;  // the result for the buffer, once accepted
    std::string title;

    // Returning without calling the base class keeps the dialog open. `chosen` is filled just
    // before the base class accepts, so it stays empty when a choice is refused.
    void accept() override {
        const QStringList files = selectedFiles();
        if (files.isEmpty()) return;
        for (const QString& f : files) {
            const QFileInfo info(f);
            if (info.isDir()) return QFileDialog::accept();  // opens the directory
            if (mustExist_ && !info.exists()) {
                tell(internal::fromQt(info.fileName()) +
                     "\nFile not found.\nPlease verify the correct file name was given.");
                return;
            }
        }
        std::string composed = composeResult(files);
        // The composed size already counts every NUL, so a result of exactly `capacity_` bytes
        // fits.
        if (composed.size() > capacity_) {
            tell("The names of the chosen files need " + std::to_string(composed.size()) + " characters; at most " +
                 std::to_string(capacity_) + " can be taken.\nPlease choose fewer files.");
            return;
        }
        chosen = std::move(composed);
        QFileDialog::accept();
    }

private:
    void tell(const std::string& text) {
        messageBox(handle, text, title, MessageBoxButtons::ok, MessageBoxIcon::stop);
    }

    std::size_t capacity_;
    bool mustExist_;
};

template <class W>
QList<QWidget*> widgetsIn(QWidget& parent) {
    // Qt returns a list of the exact widget type; copying it into a list of QWidget pointers lets
    // lists of different kinds be joined with "+".
    QList<QWidget*> out;
    for (W* w : parent.findChildren<W*>()) out << w;
    return out;
}

// The hook chooses the colours of the dialog and of each kind of control in it.
void colourByHook(FileDialog& dialog) {
    // The hook is asked once for each kind, and its answer goes to every widget of that kind. The
    // dialog's handle must be registered before this runs.
    auto apply = [&](int kind, const QList<QWidget*>& widgets) {
        const internal::ChosenColors colors = internal::askColors(dialog.handle, 0, kind);
        for (QWidget* w : widgets) internal::applyColors(w, colors);
    };
    dialog_internal::setDialogBackground(&dialog, internal::askColors(dialog.handle, 0, ctlColor::dialog).brush);
    apply(ctlColor::button, widgetsIn<QAbstractButton>(dialog));
    apply(ctlColor::staticText, widgetsIn<QLabel>(dialog));
    apply(ctlColor::edit, widgetsIn<QLineEdit>(dialog) + widgetsIn<QComboBox>(dialog));
    apply(ctlColor::listBox, widgetsIn<QAbstractItemView>(dialog));
    apply(ctlColor::scrollBar, widgetsIn<QScrollBar>(dialog));
}

// The scripted user types the chosen names and presses the accepting button.
void chooseScripted(FileDialog& dialog, const std::vector<std::string>& paths, testing::Script& script) {
    if (paths.empty()) return script.fail("file dialog '" + dialog.title + "': an answer without files");
    const QString dir = QFileInfo(QFile::decodeName(paths.front().c_str())).absolutePath();
    QStringList names;
    for (const std::string& p : paths) {
        const QFileInfo info(QFile::decodeName(p.c_str()));
        // The name field takes plain names within one directory, so an answer that spans several
        // cannot be typed.
        if (info.absolutePath() != dir)
            return script.fail("file dialog '" + dialog.title + "': the chosen files lie in different directories");
        names << info.fileName();
    }
    dialog.setDirectory(dir);
    // Drops any selection left from the initial file, so that the typed names are what gets
    // chosen.
    for (QAbstractItemView* view : dialog.findChildren<QAbstractItemView*>()) view->clearSelection();
    // "fileNameEdit" is the object name inside Qt's own dialog, so this depends on
    // DontUseNativeDialog.
    QLineEdit* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!name) return script.fail("file dialog '" + dialog.title + "': no file name field");
    name->setFocus();
    if (names.size() == 1) {
        name->setText(names.front());
    } else {
        // Several names are quoted so that one with blanks stays whole: "a b.st" "c.st" is two
        // files.
        QStringList quoted;
        for (const QString& n : names) quoted << QLatin1Char('"') + n + QLatin1Char('"');
        name->setText(quoted.join(u' '));
    }
    // Goes through the override, so a scripted choice meets the same checks as a user's and may
    // leave the dialog open.
    dialog.accept();
}

bool runFileDialog(FileDialogRequest& request, bool save) {
    initializePlatform();
    // Assumed until the request has passed its check; each later exit sets its own value.
    lastError = FileDialogError::badRequest;
    // Even the shortest result ends in two NULs, so a smaller buffer could hold none.
    if (!request.file || request.fileSize < 2) return false;
    // An owner that is no longer a window counts as none.
    WindowHandle owner = request.owner && isWindow(request.owner) ? request.owner : 0;
    const bool multi = !save && (request.flags & ofn::allowMultiSelect);
    // Choosing several files implies that they exist, even without fileMustExist; saving ignores
    // both flags.
    const bool mustExist = !save && (multi || (request.flags & ofn::fileMustExist));

    testing::ModalRecord rec;
    rec.kind = save ? testing::ModalKind::saveFile : testing::ModalKind::openFile;
    rec.owner = owner;
    rec.name = request.title ? request.title : (save ? "Save As" : "Open");
    testing::Script* script = testing::Script::active();
    std::optional<testing::Script::Answer> scripted;
    if (script) {
        script->record(rec);
        scripted = script->take(rec);
        // Without an answer the dialog is never built, and the buffer keeps its contents.
        if (!scripted) {
            lastError = FileDialogError::cancelled;
            return false;
        }
    } else if (testing::nobodyCanAnswer(rec, "cancelled")) {
        lastError = FileDialogError::cancelled;
        return false;
    }

    if (owner) internal::showOwnerForModal(owner);
    QWidget* ownerWidget = owner ? internal::widgetOf(owner) : nullptr;
    FileDialog dialog(ownerWidget ? ownerWidget->window() : nullptr, request.fileSize, mustExist);
    dialog.title = rec.name;
    // The widget dialog is needed because the colouring and the scripted typing both reach into
    // its child widgets.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    dialog.setWindowTitle(internal::toQt(rec.name));
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(multi       ? QFileDialog::ExistingFiles
                       : mustExist ? QFileDialog::ExistingFile
                                   : QFileDialog::AnyFile);
    const QStringList filters = nameFilters(request.filter);
    if (!filters.isEmpty()) dialog.setNameFilters(filters);
    if (request.initialDir && *request.initialDir) dialog.setDirectory(QFile::decodeName(request.initialDir));
    // Reads no further than the buffer's size, should the initial name lack a NUL.
    const std::string initialName(request.file, strnlen(request.file, request.fileSize));
    if (!initialName.empty()) dialog.selectFile(QFile::decodeName(initialName.c_str()));

    internal::TopLevelOptions options;
    options.frame = &dialog;
    options.client = &dialog;
    options.owner = owner;
    options.isDialog = true;
    options.keysToQueue = false;
    DialogProc hook = (request.flags & ofn::enableHook) ? request.hook : nullptr;
    // The hook is captured by value; without one each message is answered with 0.
    options.proc = [hook](WindowHandle w, std::uint32_t m, WParam wp, LParam lp) -> LResult {
        return hook ? hook(w, m, wp, lp) : 0;
    };
    dialog.handle = internal::registerTopLevel(options);
    if (hook) {
        // InitDialog comes before the colour questions, so the hook can prepare its brushes there,
        // and both come before the dialog is shown.
        hook(dialog.handle, msg::InitDialog, 0, reinterpret_cast<LParam>(&request));
        colourByHook(dialog);
    }

    bool finished = false;
    QObject::connect(&dialog, &QDialog::finished, &dialog, [&finished](int) { finished = true; });
    dialog.show();
    if (scripted) {
        // An answer may be refused or may just open a directory, which leaves the dialog open. The
        // script is then asked again for the same dialog, and when it has nothing more the dialog
        // is cancelled.
        for (;;) {
            testing::pumpModal();
            if (scripted->cancel) dialog.reject();
            else chooseScripted(dialog, scripted->paths, *script);
            testing::pumpModal();
            if (finished) break;
            scripted = script->take(rec, true);
            if (!scripted) {
                dialog.reject();
                break;
            }
        }
    } else if (!internal::runModalLoop([&finished] { return finished; })) {
        dialog.reject();
    }
    // Acceptance alone is not enough: accept() can reach the base class for a directory without
    // filling `chosen`.
    const bool chosen = dialog.result() == QDialog::Accepted && !dialog.chosen.empty();
    dialog.hide();
    if (dialog.handle) internal::unregisterTopLevel(dialog.handle);
    if (!chosen) {
        lastError = FileDialogError::cancelled;
        return false;
    }
    // Fits because accept() compared this size with request.fileSize; both closing NULs are part
    // of the data.
    std::memcpy(request.file, dialog.chosen.data(), dialog.chosen.size());
    lastError = FileDialogError::none;
    return true;
}

}  // namespace

bool getOpenFileName(FileDialogRequest& request) { return runFileDialog(request, false); }
bool getSaveFileName(FileDialogRequest& request) { return runFileDialog(request, true); }
FileDialogError lastFileDialogError() { return lastError; }

}  // namespace plat
