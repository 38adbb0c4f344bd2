/*
 * Serves a list box's lines to Qt's views, either from kept strings or by calling a source for
 * each text asked for. Each change of the line count is wrapped in Qt's begin and end calls, which
 * the attached views need to stay in step.
 */
#include "platform/list_lines.h"

#include "platform/core_state.h"

namespace plat::internal {

QVariant ListLines::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count()) return {};
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole) return {};
    return text(index.row());
}

Qt::ItemFlags ListLines::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

QString ListLines::text(std::int32_t line) const {
    // A source is called anew each time; nothing is cached.
    return source_ ? toQt(source_(line)) : lines_[std::size_t(line)];
}

void ListLines::insert(std::int32_t line, const QString& text) {
    beginInsertRows({}, line, line);
    lines_.insert(lines_.begin() + line, text);
    endInsertRows();
}

void ListLines::remove(std::int32_t line) {
    beginRemoveRows({}, line, line);
    // With a source just the count drops; the program's own numbering must follow.
    if (source_) --sourceCount_;
    else lines_.erase(lines_.begin() + line);
    endRemoveRows();
}

void ListLines::clear() {
    beginResetModel();
    lines_.clear();
    source_ = nullptr;
    sourceCount_ = 0;
    endResetModel();
}

void ListLines::setSource(Source source, std::int32_t count) {
    beginResetModel();
    lines_.clear();
    source_ = std::move(source);
    sourceCount_ = count;
    endResetModel();
}

void ListLines::setSourceCount(std::int32_t count) {
    if (count > sourceCount_) {
        // Qt's row ranges include both ends: growing from 3 to 5 announces rows 3 to 4.
        beginInsertRows({}, sourceCount_, count - 1);
        sourceCount_ = count;
        endInsertRows();
    } else if (count < sourceCount_) {
        beginRemoveRows({}, count, sourceCount_ - 1);
        sourceCount_ = count;
        endRemoveRows();
    }
}

}  // namespace plat::internal
