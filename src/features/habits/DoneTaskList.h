#pragma once

#include "flyout/EnvironmentSized.h"

#include <QString>
#include <QUuid>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <vector>

namespace pellorin {

// The tasks finished on a day, one row each: a check mark, the title on one line and the
// task's length at the end when it has one. Rows are drawn in one pass, 20 points high and 2
// apart at the regular size.
class DoneTaskList final : public kit::EnvironmentSized<QWidget> {
    Q_OBJECT

public:
    struct Row {
        QUuid id;
        QString title;
        std::optional<std::int64_t> durationSeconds;
        bool operator==(const Row&) const = default;
    };

    explicit DoneTaskList(QWidget* parent = nullptr);

    const std::vector<Row>& rows() const { return rows_; }
    void setRows(std::vector<Row> rows);

    double rowHeight() const;
    double rowSpacing() const;
    // The height of `count` rows.
    double heightFor(std::size_t count) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<Row> rows_;
};

} // namespace pellorin
