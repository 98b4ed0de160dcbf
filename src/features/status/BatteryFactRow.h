#pragma once

#include "flyout/FlyoutRows.h"

#include <QColor>
#include <QString>

#include <optional>

namespace pellorin {

// A fact in a flyout: its title on the left and its value in the figure face on the right, on
// a plain row card 40 points high (at the regular size). The value takes the secondary tone, or
// `tint` when one is given.
class BatteryFactRow : public FlyoutRowCard {
    Q_OBJECT

public:
    BatteryFactRow(const QString& title, const QString& value, QWidget* parent = nullptr);

    QString title() const { return title_; }
    QString value() const { return value_; }
    void setValue(const QString& value);
    const std::optional<QColor>& tint() const { return tint_; }
    void setTint(std::optional<QColor> tint);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString title_;
    QString value_;
    std::optional<QColor> tint_;
};

} // namespace pellorin
