#pragma once

#include "flyout/EnvironmentSized.h"

#include <QWidget>

namespace pellorin {

// The title line that opens a flyout: its name on the left and a short secondary text in the
// figure face on the right, on one baseline. Both texts are shown as given.
class FlyoutHeader final : public kit::EnvironmentSized<QWidget> {
    Q_OBJECT
public:
    FlyoutHeader(const QString& title, const QString& trailing = {}, QWidget* parent = nullptr);

    QString title() const { return title_; }
    void setTitle(const QString& title);
    QString trailing() const { return trailing_; }
    void setTrailing(const QString& trailing);

    QFont titleFont() const;
    QFont trailingFont() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString title_;
    QString trailing_;
};

} // namespace pellorin
