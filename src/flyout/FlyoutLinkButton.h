#pragma once

#include "flyout/FlyoutButtons.h"

namespace pellorin {

// A text link in a flyout: its title in the accent colour, underlined under the
// pointer; a click runs clicked().
class FlyoutLinkButton final : public FlyoutButtonBase {
    Q_OBJECT
public:
    explicit FlyoutLinkButton(const QString& title, QWidget* parent = nullptr);

    QString title() const { return title_; }
    void setTitle(const QString& title);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont titleFont() const;

    QString title_;
};

} // namespace pellorin
