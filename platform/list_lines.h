// The lines of a list box as a Qt item model: texts the list keeps, or, for a list whose
// lines the program gives (a line source), texts the program makes for a line when it
// is drawn or asked for, so that a list of a million lines costs only the lines shown.
// Every line is one row of the same height (the view's uniform item sizes).
#pragma once

#include <QAbstractListModel>
#include <QString>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace plat::internal {

class ListLines final : public QAbstractListModel {
public:
    using Source = std::function<std::string(std::int32_t line)>;

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : count(); }
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    std::int32_t count() const { return source_ ? sourceCount_ : std::int32_t(lines_.size()); }
    bool hasSource() const { return bool(source_); }
    // Line `line`'s text (REQUIRES: 0 <= line < count()).
    QString text(std::int32_t line) const;

    // Kept texts (REQUIRES: no source).
    void insert(std::int32_t line, const QString& text);
    // Either kind: the lines after `line` move up (a source's lines as its program says).
    void remove(std::int32_t line);
    // No lines, and no source.
    void clear();
    // The lines from now on come from `source`, `count` of them.
    void setSource(Source source, std::int32_t count);
    // A source's line count changed: lines added at the end, or the last ones gone.
    void setSourceCount(std::int32_t count);

private:
    std::vector<QString> lines_;
    Source source_;
    std::int32_t sourceCount_ = 0;
};

}  // namespace plat::internal
